#pragma once
// Scene files into scenes. A scene is loaded all or nothing: it is built into a fresh Scene,
// and on any problem the scene is dropped and SceneLoadError lists every problem, one a line
// ("assets/scenes/demo.json:12:7: error: Room/Lamp: Light 'intensity' expects a number, ...").
// The format is documented in docs/scene-format.md.
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/loader/problems.h"
#include "engine/registry.h"
#include "engine/runtime.h"

namespace nh {

class SceneLoader {
 public:
  // `assetDir` holds scenes/index.json and prefabs/; "" for none (files by path only).
  SceneLoader(const Registry& registry, std::string assetDir);

  // The file of a scene: a name from the index ("Chapter 1"), or a path to a .json file.
  // Throws SceneLoadError for a name the index does not know.
  std::string resolve(const std::string& nameOrPath) const;
  // The index: scene names to files. Throws SceneLoadError when it is missing or malformed.
  std::map<std::string, std::string> index() const;

  // Resolves and builds a scene quietly (nothing is traced); throws SceneLoadError.
  std::unique_ptr<Scene> load(const std::string& nameOrPath, Services& services) const;
  // Builds a file, reporting every problem into `problems`; returns the scene only when there
  // was no error. With `warnUnassigned`, required references left unassigned are warned.
  std::unique_ptr<Scene> loadFile(const std::string& file, Services& services, Problems& problems,
                                  bool warnUnassigned = false) const;
  // Builds a scene holding one instance of the prefab in `file`, to check the prefab alone.
  std::unique_ptr<Scene> loadPrefab(const std::string& file, Services& services,
                                    Problems& problems, bool warnUnassigned = false) const;

 private:
  std::vector<std::string> prefabFolders(const std::string& file) const;
  std::unique_ptr<Scene> build(const JsonDoc& doc, const std::vector<std::string>& prefabFolders,
                               Services& services, Problems& problems, bool warnUnassigned) const;
  const Registry& registry_;
  std::string assetDir_;
};

// A factory for Runtime: each load resolves the name, builds the scene, then calls `finish`
// (installBackends) on it.
Runtime::SceneFactory sceneFactory(const Registry& registry, std::string assetDir,
                                   std::function<void(Scene&)> finish);

// `nighthouse validate FILE...`: loads each file, prints every error and warning, one a line,
// and a summary per file. Returns 1 when any file has an error, else 0. Prefabs are looked up
// in the prefabs folder beside the file's folder, then in `assetDir`/prefabs. A file named
// index.json is checked as the scene index: each entry's file exists and carries that name; a
// file under a folder called prefabs is checked as a prefab, by building one instance of it.
// `finish`, when given, puts the engine's backends on each scene that loaded, so what they
// find wrong in its content (a volume of zero size, no walkable floor, an agent off the mesh)
// is reported as warnings too.
int validateFiles(const std::vector<std::string>& files, std::ostream& out,
                  const Registry& registry, const std::string& assetDir = "",
                  const std::function<void(Scene&)>& finish = {});

}  // namespace nh
