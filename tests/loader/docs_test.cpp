// The docs and the README name only classes a scene can use: every class that an example or a table
// of docs/ names is registered in the game. The names are read from the docs themselves, so a class
// added to the game may be named there from then on.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "app/game_registry.h"

namespace nh::test {
namespace {

namespace fs = std::filesystem;

std::string stemOf(const std::string& name) {
  std::size_t end = name.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
  return name.substr(0, end);
}

TEST(Docs, EveryClassTheDocsNameIsRegistered) {
  const Registry& registry = gameRegistry();
  // Families with numbered members (PICKUP7, jumpscare3, chase2): a `STEMn` in the docs is
  // taken as a member, whether or not the game has it yet.
  std::set<std::string> families;
  for (const std::string& name : registry.names())
    if (stemOf(name) != name && !stemOf(name).empty()) families.insert(stemOf(name));
  // A component or behaviour entry, or a binding, of an example: "behaviour": "load13".
  const std::regex entry(R"re("(component|behaviour)"\s*:\s*"([^"]+)")re");
  // A name in backticks on its own: `PICKUP4`.
  const std::regex quoted("`([A-Za-z_]+[0-9]+)`");
  const fs::path root = fs::path(NH_ASSET_DIR) / "..";
  std::vector<fs::path> files{root / "README.md"};
  for (const auto& e : fs::directory_iterator(root / "docs"))
    if (e.path().extension() == ".md") files.push_back(e.path());
  for (const fs::path& path : files) {
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    const std::string file = path.filename().string();
    for (std::sregex_iterator m(doc.begin(), doc.end(), entry), end; m != end; ++m)
      EXPECT_TRUE(registry.has((*m)[2].str()))
          << file << " names " << (*m)[1] << " " << (*m)[2] << ", which scenes cannot use";
    for (std::sregex_iterator m(doc.begin(), doc.end(), quoted), end; m != end; ++m) {
      const std::string name = (*m)[1];
      // A setting in the first column of a settings table (`fire11` of fire1) names no class.
      const auto at = static_cast<std::size_t>(m->position(0));
      if (at >= 2 && doc.compare(at - 2, 2, "| ") == 0 && (at == 2 || doc[at - 3] == '\n')) continue;
      if (families.count(stemOf(name))) {
        EXPECT_TRUE(registry.has(name)) << file << " names " << name << ", which scenes cannot use";
      }
    }
  }
  EXPECT_GT(files.size(), 3u);
}

}  // namespace
}  // namespace nh::test
