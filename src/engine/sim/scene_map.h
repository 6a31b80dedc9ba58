#pragma once
// The scenes a scenario's loads use instead of the game's index: a scene run from a file can
// say which file "Chapter 1" or "Main Menu" is ({"do": "scenes"} in docs/scenarios.md).
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nh {

class SceneMap {
 public:
  // From now on loads use these names and files; relative files are read from `folder`.
  void set(const std::vector<std::pair<std::string, std::string>>& files,
           const std::string& folder);
  // Reads an index file ({"scenes": {"Scene Name": "file.json", ...}}, its files beside it).
  // False, with `why`, when it cannot be read; the map is then left as it was.
  bool readIndex(const std::string& file, const std::string& folder, std::string& why);

  // Whether a scenario named its scenes; until then loads use the game's own index.
  bool named() const { return named_; }
  // The file of a scene name. Throws SceneLoadError for a name the scenario did not give.
  std::string fileOf(const std::string& name) const;

 private:
  std::map<std::string, std::string> files_;
  bool named_ = false;
};

}  // namespace nh
