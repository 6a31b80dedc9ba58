/*
 * Turns scene names and files into built scenes and collects what is wrong on the way. A name goes
 * through resolve() and the index to a path; loadFile() parses that file, and build() checks its
 * top-level keys, has a Planner expand the objects and hands the plan to buildScene().
 * loadPrefab() reaches the same build() with a small scene made up around the prefab. Problems
 * gather in the caller's Problems while the work goes on, whereas load(), index() and resolve()
 * throw SceneLoadError. No parsed file is kept between calls, so the index is read again for each
 * lookup by name.
 */
#include "engine/loader/loader.h"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "engine/loader/build.h"
#include "engine/loader/plan.h"
#include "engine/loader/suggest.h"
#include "engine/loader/values.h"
#include "engine/user_text.h"

namespace nh {
namespace fs = std::filesystem;

namespace {

// The keys build() accepts at the top level of a scene; "comment" is allowed but not read. A new
// key must be added here and to the text of the message in build().
constexpr std::string_view kSceneKeys[] = {"name", "layers", "captions", "objects", "comment"};

// A '/' is enough to make a path: "scenes/demo" and "demo.json" are paths, "Chapter 1" is a name.
// A scene called "Part 1/2" could therefore not be found by name through resolve().
bool looksLikePath(const std::string& s) {
  return s.find('/') != std::string::npos || fs::path(s).extension() == ".json";
}

// The scene's layer names; "Default" is layer 0 unless the scene says otherwise.
LayerTable readLayers(const JsonDoc& doc, Problems& problems) {
  LayerTable layers{{"Default", 0}};
  auto it = doc.root().find("layers");
  if (it == doc.root().end()) return layers;
  if (!it->is_object()) {
    problems.error(doc, *it, "",
                   "'layers' expects an object of layer names to numbers 0-31, found " +
                       describe(*it));
    return layers;
  }
  for (auto l = it->begin(); l != it->end(); ++l) {
    // readValue() answers with an empty string on success, so the range test matters only for a
    // number that was read. A refused layer is skipped and the loop goes on, so one run reports
    // every bad entry.
    int n = -1;
    if (!readValue(*l, n).empty() || n < 0 || n > 31) {
      problems.error(doc, *l, "",
                     fmt::format("layer '{}' expects a number 0-31, found {}", l.key(), describe(*l)));
      continue;
    }
    // Assigning, rather than inserting, lets a file move "Default" away from 0: {"Default": 3,
    // "Water": 4} gives Default 3 and Water 4. Two names may share a number.
    layers[l.key()] = n;
  }
  return layers;
}

}  // namespace

// The registry is kept by reference and must outlive the loader.
SceneLoader::SceneLoader(const Registry& registry, std::string assetDir)
    : registry_(registry), assetDir_(std::move(assetDir)) {}

// Stops at the first fault, unlike checkIndex(), which goes on through the entries. The files
// named are not opened here, so an entry for a missing file fails only when that scene is loaded.
// With the asset folder "assets", the entry "Chapter 1": "ch1.json" yields
// "assets/scenes/ch1.json".
std::map<std::string, std::string> SceneLoader::index() const {
  const std::string file = (fs::path(assetDir_) / "scenes" / "index.json").string();
  JsonDoc doc;
  // The line stays 0 when the file could not be read at all; there is no position to print then.
  if (!doc.load(file))
    throw SceneLoadError(doc.errorAt().line > 0
                             ? fmt::format("{}:{}:{}: error: malformed JSON: {}", file,
                                           doc.errorAt().line, doc.errorAt().column, doc.error())
                             : fmt::format("{}: error: {}", file, doc.error()));
  // find() gives end() on a value that is not an object, so it may run before the is_object()
  // test. `scenes` is dereferenced only once both earlier tests have passed.
  auto scenes = doc.root().find("scenes");
  if (!doc.root().is_object() || scenes == doc.root().end() || !scenes->is_object())
    throw SceneLoadError(fmt::format(
        "{}: error: the index expects {{\"scenes\": {{\"Scene Name\": \"file.json\", ...}}}}", file));
  std::map<std::string, std::string> out;
  for (auto it = scenes->begin(); it != scenes->end(); ++it) {
    if (!it->is_string()) {
      const TextPos p = doc.where(*it);
      throw SceneLoadError(fmt::format("{}:{}:{}: error: scene '{}' expects a file name, found {}",
                                       file, p.line, p.column, it.key(), describe(*it)));
    }
    out[it.key()] = (fs::path(assetDir_) / "scenes" / it->get<std::string>()).string();
  }
  return out;
}

std::string SceneLoader::resolve(const std::string& nameOrPath) const {
  if (looksLikePath(nameOrPath)) return nameOrPath;
  // An empty folder would make index() look for scenes/index.json below the working directory, so
  // names are refused before that.
  if (assetDir_.empty())
    throw SceneLoadError(fmt::format("unknown scene '{}': no scene index to look it up in",
                                     clipped(nameOrPath)));
  const auto scenes = index();
  auto it = scenes.find(nameOrPath);
  if (it != scenes.end()) return it->second;
  std::string names;
  std::vector<std::string> keys;
  for (auto& [name, file] : scenes) {
    names += (names.empty() ? "" : ", ") + fmt::format("\"{}\"", name);
    keys.push_back(name);
  }
  throw SceneLoadError(fmt::format("unknown scene '{}'{} (the index has {})", clipped(nameOrPath),
                                   suggestion(nameOrPath, keys), names));
}

// The order is the order of preference, since PrefabLibrary::get() takes the first file it finds.
// For "assets/scenes/demo.json" the folder beside is "assets/prefabs", listed only if it exists.
std::vector<std::string> SceneLoader::prefabFolders(const std::string& file) const {
  std::vector<std::string> out;
  std::error_code ec;
  // The path is made absolute first, because a bare "demo.json" has no parent folders to climb.
  const fs::path beside = fs::absolute(fs::path(file), ec).parent_path().parent_path() / "prefabs";
  if (fs::is_directory(beside, ec)) out.push_back(beside.lexically_normal().string());
  if (!assetDir_.empty()) {
    const fs::path game = (fs::absolute(fs::path(assetDir_), ec) / "prefabs").lexically_normal();
    // equivalent() compares folders on disk, so one folder spelled in two ways is listed once. It
    // is false for a folder that does not exist, so a missing game folder is still listed and
    // shows up in the "looked in" text of an unknown prefab.
    if (out.empty() || !fs::equivalent(game, out.front(), ec)) out.push_back(game.string());
  }
  return out;
}

std::unique_ptr<Scene> SceneLoader::loadFile(const std::string& file, Services& services,
                                             Problems& problems, bool warnUnassigned) const {
  // The plan made inside build() points into this document, so it has to live until build()
  // returns.
  JsonDoc doc;
  if (!doc.load(file)) {
    problems.fileError(file, doc.errorAt(),
                       doc.errorAt().line > 0 ? "malformed JSON: " + doc.error() : doc.error());
    return nullptr;
  }
  return build(doc, prefabFolders(file), services, problems, warnUnassigned);
}

// Sends the prefab through the same steps as in a real scene. For
// "assets/prefabs/doors/front.json" the walk up stops at "assets/prefabs" and the name becomes
// "doors/front". With no folder called prefabs above the file, its own folder is used and the name
// is "front".
std::unique_ptr<Scene> SceneLoader::loadPrefab(const std::string& file, Services& services,
                                               Problems& problems, bool warnUnassigned) const {
  // The prefab's name is its path below the nearest folder called "prefabs".
  std::error_code ec;
  const fs::path path = fs::absolute(fs::path(file), ec).lexically_normal();
  fs::path folder = path.parent_path();
  while (folder.has_parent_path() && folder.filename() != "prefabs" && folder != folder.root_path())
    folder = folder.parent_path();
  if (folder.filename() != "prefabs") folder = path.parent_path();
  const std::string name = path.lexically_relative(folder).replace_extension().generic_string();
  // The folder the name was measured from comes first, so the lookup meets this very file before
  // one of the same name elsewhere.
  std::vector<std::string> folders{folder.string()};
  for (const std::string& f : prefabFolders(file))
    if (!fs::equivalent(f, folder, ec)) folders.push_back(f);
  // The made-up scene is dumped and parsed again because JsonDoc takes its positions from text.
  // The label stands in for a file name in problems about this wrapper; those inside the prefab
  // are reported against the prefab's own document.
  JsonDoc doc;
  doc.parse(file + " (an instance of it)",
            Json({{"name", name}, {"objects", Json::array({Json({{"prefab", name}})})}}).dump());
  return build(doc, folders, services, problems, warnUnassigned);
}

std::unique_ptr<Scene> SceneLoader::build(const JsonDoc& doc,
                                          const std::vector<std::string>& prefabFolders,
                                          Services& services, Problems& problems,
                                          bool warnUnassigned) const {
  // Only a root that is not an object ends the work here; after other problems the remaining parts
  // are still checked, so that one run lists them together.
  const Json& root = doc.root();
  if (!root.is_object()) {
    problems.error(doc, root, "",
                   "a scene file holds an object {\"name\": ..., \"objects\": [...]}, found " +
                       describe(root));
    return nullptr;
  }
  for (auto it = root.begin(); it != root.end(); ++it)
    if (std::find(std::begin(kSceneKeys), std::end(kSceneKeys), it.key()) == std::end(kSceneKeys))
      problems.errorAtKey(doc, *it, "",
                          fmt::format("unknown key '{}' in a scene{} (known: name, layers, "
                                      "captions, objects, comment)", clipped(it.key()), suggestion(it.key(), kSceneKeys)));
  std::string name;
  auto n = root.find("name");
  if (n == root.end() || !n->is_string() || n->get<std::string>().empty())
    problems.error(doc, n == root.end() ? root : *n, "",
                   "a scene needs a \"name\" (the name the index and loads use)");
  else
    name = n->get<std::string>();
  const LayerTable layers = readLayers(doc, problems);
  bool captions = false;
  if (auto c = root.find("captions"); c != root.end() && !readValue(*c, captions).empty())
    problems.error(doc, *c, "", "'captions' expects true or false, found " + describe(*c));

  // `prefabs` owns the parsed prefab files, and the nodes in `roots` point into them as well as
  // into `doc`. It must therefore stay in scope until buildScene() is done.
  PrefabLibrary prefabs(prefabFolders, problems);
  Planner planner(registry_, prefabs, problems);
  std::vector<std::unique_ptr<PlanNode>> roots;
  auto objects = root.find("objects");
  if (objects != root.end() && !objects->is_array())
    problems.error(doc, *objects, "", "'objects' expects a list of objects, found " + describe(*objects));
  else if (objects != root.end())
    for (const Json& def : *objects) roots.push_back(planner.object(doc, def, nullptr, nullptr));

  // Built even after a problem, to find the rest; dropped unless all is well.
  auto scene = std::make_unique<Scene>(name, services);
  scene->setCaptionsSwitch(captions);
  scene->setQuiet(true);
  buildScene(*scene, roots, registry_, layers, problems, warnUnassigned);
  scene->setQuiet(false);
  // The count is that of the caller's `problems`, planning errors included, which is why load()
  // and validateFiles() pass a fresh one for each file. Warnings alone do not cost the scene.
  if (problems.errors() > 0) return nullptr;
  return scene;
}

std::unique_ptr<Scene> SceneLoader::load(const std::string& nameOrPath, Services& services) const {
  const std::string file = resolve(nameOrPath);
  // Holds the errors for the exception text; warnings of a scene that did load are dropped with
  // it.
  Problems problems;
  auto scene = loadFile(file, services, problems);
  if (!scene) throw SceneLoadError(problems.errorText());
  return scene;
}

Runtime::SceneFactory sceneFactory(const Registry& registry, std::string assetDir,
                                   std::function<void(Scene&)> finish) {
  // Copies of the returned function share this loader, which refers to `registry`, so the registry
  // must outlive them all. When load() throws, `finish` is not called.
  auto loader = std::make_shared<SceneLoader>(registry, std::move(assetDir));
  return [loader, finish = std::move(finish)](const std::string& name, Services& services) {
    std::unique_ptr<Scene> scene = loader->load(name, services);
    if (finish) finish(*scene);
    return scene;
  };
}

namespace {

// The scene index: every entry names a file beside it whose scene has that name.
void checkIndex(const std::string& file, Problems& problems) {
  JsonDoc doc;
  if (!doc.load(file)) {
    problems.fileError(file, doc.errorAt(),
                       doc.errorAt().line > 0 ? "malformed JSON: " + doc.error() : doc.error());
    return;
  }
  const Json& root = doc.root();
  auto scenes = root.is_object() ? root.find("scenes") : root.end();
  if (!root.is_object() || scenes == root.end() || !scenes->is_object()) {
    problems.error(doc, root, "",
                   "the index expects {\"scenes\": {\"Scene Name\": \"file.json\", ...}}");
    return;
  }
  for (auto it = root.begin(); it != root.end(); ++it)
    if (it.key() != "scenes" && it.key() != "comment")
      problems.errorAtKey(doc, *it, "", fmt::format("unknown key '{}' in the index", it.key()));
  for (auto it = scenes->begin(); it != scenes->end(); ++it) {
    if (!it->is_string()) {
      problems.error(doc, *it, "", fmt::format("scene '{}' expects a file name, found {}",
                                               it.key(), describe(*it)));
      continue;
    }
    const fs::path scene = fs::path(file).parent_path() / it->get<std::string>();
    // The scene is parsed for its name but not built, so faults in its objects show only when that
    // file is validated itself.
    JsonDoc sceneDoc;
    if (!sceneDoc.load(scene.string())) {
      problems.error(doc, *it, "", fmt::format("scene '{}': {} cannot be read ({})", it.key(),
                                               scene.string(), sceneDoc.error()));
      continue;
    }
    // A missing name becomes end() and is reported as "nothing". Comparing the JSON value with the
    // key also refuses a name that is not a string: "name": 1 is reported as "the number 1".
    auto name = sceneDoc.root().is_object() ? sceneDoc.root().find("name") : sceneDoc.root().end();
    if (name == sceneDoc.root().end() || *name != it.key())
      problems.error(doc, *it, "",
                     fmt::format("scene '{}': {} calls itself {}", it.key(), scene.string(),
                                 name == sceneDoc.root().end() ? "nothing" : describe(*name)));
  }
}

// Compares whole folder names of the absolute path: "prefabs" counts at any depth, while
// "my_prefabs" or a file called prefabs.json does not.
bool inPrefabFolder(const std::string& file) {
  std::error_code ec;
  for (const auto& part : fs::absolute(fs::path(file), ec).parent_path())
    if (part == "prefabs") return true;
  return false;
}

}  // namespace

int validateFiles(const std::vector<std::string>& files, std::ostream& out,
                  const Registry& registry, const std::string& assetDir,
                  const std::function<void(Scene&)>& finish) {
  // One loader serves all files, but each gets its own Services and Problems, so errors of one do
  // not count against the next. index.json is tested first and is taken as an index even below a
  // prefabs folder. The scene that loadPrefab() returns is dropped at once, so `finish` does not
  // run on it.
  SceneLoader loader(registry, assetDir);
  int status = 0;
  for (const std::string& file : files) {
    Services services;
    Problems problems;
    if (fs::path(file).filename() == "index.json")
      checkIndex(file, problems);
    else if (inPrefabFolder(file))
      loader.loadPrefab(file, services, problems, true);
    else if (auto scene = loader.loadFile(file, services, problems, true); scene && finish) {
      finish(*scene);
      // Read after `finish`, so that the warnings it caused are included.
      for (const std::string& w : scene->warnings()) problems.fileWarning(file, w);
    }
    problems.print(out);
    // Warnings leave the status alone but still replace "ok": a single one prints "0 errors, 1
    // warning".
    if (problems.errors() > 0) status = 1;
    if (problems.all().empty())
      out << file << ": ok\n";
    else
      out << fmt::format("{}: {} error{}, {} warning{}\n", file, problems.errors(),
                         problems.errors() == 1 ? "" : "s", problems.warnings(),
                         problems.warnings() == 1 ? "" : "s");
  }
  return status;
}

}  // namespace nh
