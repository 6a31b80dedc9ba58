/*
 * Keeps a table from scene name to absolute file path for the scene factory in runSim, which asks
 * named() before it calls fileOf(). The table is replaced whole by set(), either directly or at
 * the end of readIndex() once an index file has passed its checks.
 */
#include "engine/sim/scene_map.h"

#include <filesystem>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/runtime.h"

namespace nh {

namespace fs = std::filesystem;

namespace {

// An absolute path, so the loader takes it as a file whatever its name looks like.
std::string fileIn(const std::string& folder, const std::string& file) {
  // An absolute `file` replaces the folder when joined. Normalising works on the text alone:
  // "/a/b" with "../c.json" gives "/a/c.json".
  return (fs::absolute(fs::path(folder) / file)).lexically_normal().string();
}

}  // namespace

void SceneMap::set(const std::vector<std::pair<std::string, std::string>>& files,
                   const std::string& folder) {
  files_.clear();
  // When a name comes twice, the later file wins.
  for (const auto& [name, file] : files) files_[name] = fileIn(folder, file);
  // Set even for an empty list, after which every lookup throws.
  named_ = true;
}

bool SceneMap::readIndex(const std::string& file, const std::string& folder, std::string& why) {
  const std::string path = fileIn(folder, file);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = fmt::format("cannot read the index {}", path);
    return false;
  }
  // With exceptions off, malformed JSON comes back as a discarded value, which is tested below.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  const auto scenes = doc.is_object() ? doc.find("scenes") : doc.end();
  // The order matters: `scenes` may be looked into only once it is known not to be the end.
  if (doc.is_discarded() || !doc.is_object() || scenes == doc.end() || !scenes->is_object()) {
    why = fmt::format("the index {} is not {{\"scenes\": {{\"Scene Name\": \"file.json\", ...}}}}",
                      path);
    return false;
  }
  // Entries are gathered here first, so a bad one halfway through leaves the current table
  // untouched.
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& [name, entry] : scenes->items()) {
    if (!entry.is_string()) {
      why = fmt::format("the index {}: scene \"{}\" needs a file name", path, name);
      return false;
    }
    files.emplace_back(name, entry.get<std::string>());
  }
  set(files, fs::path(path).parent_path().string());
  return true;
}

std::string SceneMap::fileOf(const std::string& name) const {
  auto it = files_.find(name);
  if (it != files_.end()) return it->second;
  std::string names;
  for (const auto& [known, file] : files_) names += (names.empty() ? "\"" : ", \"") + known + "\"";
  throw SceneLoadError(fmt::format("unknown scene '{}': the scenario's scenes are {}", name,
                                   names.empty() ? "none" : names));
}

}  // namespace nh
