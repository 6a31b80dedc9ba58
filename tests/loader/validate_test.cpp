// `validate` over files, and every scene the game ships.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game_registry.h"
#include "engine/backends.h"
#include "engine/loader/loader.h"
#include "engine/loader/writer.h"
#include "probe.h"

namespace nh::test {
namespace {

TEST(Validate, ReportsErrorsAndUnassignedReferences) {
  const std::string good = writeScene("good.json", R"({"name": "x", "objects": [
    {"name": "A", "behaviours": [{"behaviour": "Probe"}]}
  ]})");
  const std::string bad = writeScene("bad_layer.json", R"({"name": "x", "objects": [
    {"name": "A", "layer": 99}
  ]})");
  std::ostringstream out;
  EXPECT_EQ(validateFiles({good}, out, testRegistry()), 0);
  // A required reference left unassigned is a warning, not an error.
  EXPECT_NE(out.str().find(good + ":2:34: warning: A: Probe 'target' is not assigned"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find(good + ": 0 errors, 1 warning"), std::string::npos) << out.str();

  std::ostringstream both;
  EXPECT_EQ(validateFiles({good, bad, "no_such_file.json"}, both, testRegistry()), 1);
  EXPECT_NE(both.str().find(bad + ":2:28: error: A: 'layer'"), std::string::npos) << both.str();
  EXPECT_NE(both.str().find("no_such_file.json: error: cannot read the file: no such file"), std::string::npos)
      << both.str();
}

// Every scene under assets/scenes/ validates with the game's registry, without warnings,
// and the index names each by the name its file gives.
TEST(Validate, EverySceneOfTheGameIsClean) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(fs::path(NH_ASSET_DIR) / "scenes"))
    if (e.path().extension() == ".json" && e.path().filename() != "index.json")
      files.push_back(e.path().string());
  ASSERT_FALSE(files.empty());
  std::ostringstream out;
  EXPECT_EQ(validateFiles(files, out, gameRegistry(), NH_ASSET_DIR), 0) << out.str();
  EXPECT_EQ(out.str().find("warning"), std::string::npos) << out.str();

  std::ostringstream index;
  EXPECT_EQ(validateFiles({std::string(NH_ASSET_DIR) + "/scenes/index.json"}, index, gameRegistry()), 0)
      << index.str();
}

TEST(Validate, TheIndexNamesFilesThatCarryThoseNames) {
  const std::string room = writeScene("room.json", R"({"name": "Room"})");
  const std::string index = writeScene("index.json", R"({"scenes": {
    "Room": "room.json",
    "Hall": "room.json",
    "Attic": "attic.json"
  }})");
  std::ostringstream out;
  EXPECT_EQ(validateFiles({index}, out, gameRegistry()), 1);
  EXPECT_EQ(out.str().find("'Room'"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find(index + ":3:13: error: scene 'Hall': "), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("calls itself the string \"Room\""), std::string::npos) << out.str();
  EXPECT_NE(out.str().find(index + ":4:14: error: scene 'Attic': "), std::string::npos)
      << out.str();
}

// Every prefab the game ships builds on its own (its references to the scene are the
// instance's to give, so warnings are expected); validate checks a prefab file that way.
TEST(Validate, EveryPrefabOfTheGameBuilds) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(NH_ASSET_DIR) / "prefabs"))
    if (e.path().extension() == ".json") files.push_back(e.path().string());
  ASSERT_FALSE(files.empty());
  std::ostringstream out;
  EXPECT_EQ(validateFiles(files, out, gameRegistry(), NH_ASSET_DIR), 0) << out.str();

  const std::string bad = std::string(NH_TEST_DIR) + "/prefabs/bad_lamp.json";
  std::ostringstream badOut;
  EXPECT_EQ(validateFiles({bad}, badOut, testRegistry()), 1);
  EXPECT_NE(badOut.str().find(bad + ":1:73: error: Bad Lamp: Light 'intensity'"), std::string::npos)
      << badOut.str();
}

// The scene format document names every component and behaviour a scene may use, and its
// complete example is a scene that loads cleanly.
TEST(Validate, TheFormatDocumentNamesEveryComponentAndItsExampleLoads) {
  std::ifstream in(std::string(NH_ASSET_DIR) + "/../docs/scene-format.md");
  ASSERT_TRUE(in) << "docs/scene-format.md is missing";
  std::stringstream doc;
  doc << in.rdbuf();
  const std::size_t start = doc.str().find("```json\n") + 8;
  const std::string example = doc.str().substr(start, doc.str().find("```", start) - start);
  std::ostringstream out;
  EXPECT_EQ(validateFiles({writeScene("doc_example.json", example)}, out, gameRegistry(),
                          NH_ASSET_DIR),
            0)
      << out.str();
  EXPECT_EQ(out.str().find("warning"), std::string::npos) << out.str();

  for (const std::string& name : gameRegistry().names())
    EXPECT_NE(doc.str().find("`" + name + "`"), std::string::npos)
        << name << " is not in docs/scene-format.md; regenerate its table with "
        << "build/<dir>/nh_scene_format";
}

}  // namespace
}  // namespace nh::test

namespace nh::test {
namespace {

TEST(Validate, NamesWhatTheBackendsFindWrongInAScene) {
  const std::string file = writeScene("flat_box.json", R"({"name": "x", "objects": [
    {"name": "Crate", "components": [{"component": "BoxCollider", "size": [0, 1, 1]}]}
  ]})");
  std::ostringstream out;
  EXPECT_EQ(validateFiles({file}, out, gameRegistry(), NH_ASSET_DIR,
                          [](Scene& scene) { installBackends(scene); }),
            0);
  EXPECT_NE(out.str().find(file + ": warning: "), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Crate"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace nh::test
