// The house both chapters are played in: its shell is what its plan writes, the walkable mesh
// joins every room over the doorways and the stairs, and a player walks up the stairs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/game_registry.h"
#include "app/game_scenes.h"
#include "engine/backends.h"
#include "engine/loader/loader.h"
#include "engine/sim/runner.h"
#include "platform/navigation.h"
#include "shell.h"

namespace nh::test {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The shell prefabs in the repository are exactly what nh_house_shell writes from the plan, and
// there are no others.
TEST(HouseShell, TheFilesAreWhatThePlanWrites) {
  const fs::path assets = NH_ASSET_DIR;
  const auto plan = nlohmann::ordered_json::parse(readFile(assets / "../tools/house/plan.json"));
  const auto files = house::shellPrefabs(plan);
  for (const auto& [name, text] : files)
    EXPECT_EQ(readFile(assets / "prefabs" / name), text)
        << name << " differs from the plan: run build/release/tools/house/nh_house_shell "
        << "tools/house/plan.json assets";
  for (const auto& e : fs::directory_iterator(assets / "prefabs/house/shell"))
    EXPECT_TRUE(files.count("house/shell/" + e.path().filename().string()))
        << e.path() << " is not written from the plan";
}

// A plan the tool cannot build from is an error that names what is wrong, never a shell with
// a doorway or a window's glass quietly left out.
TEST(HouseShell, ABadPlanIsNamed) {
  const auto good =
      nlohmann::ordered_json::parse(readFile(fs::path(NH_ASSET_DIR) / "../tools/house/plan.json"));
  struct Case {
    const char* pointer;
    nlohmann::ordered_json value;
    const char* error;
  } cases[] = {
      {"/rooms/0/x", {2, -2}, "room 'Hall': 'x' must be [from, to] with from < to"},
      {"/rooms/0/walls", "purple", "no material \"purple\" in 'materials'"},
      {"/doorways/1/wallX", -3,
       "doorway 'Living Room Doorway' (storey 0, wall x = -3, at -3) is in no wall of a room of "
       "its storey, or runs past the wall's end"},
      {"/doorways/1/z", -5.7,
       "doorway 'Living Room Doorway' (storey 0, wall x = -2, at -5.7) is in no wall of a room of "
       "its storey, or runs past the wall's end"},
      {"/windows/0", {{"storey", 0}, {"wallX", -2}, {"z", 1}},
       "window 'Window' (storey 0, wall x = -2, at 1) is not in an outer wall, where its glass goes"},
  };
  for (const Case& c : cases) {
    auto plan = good;
    plan[nlohmann::ordered_json::json_pointer(c.pointer)] = c.value;
    try {
      house::shellPrefabs(plan);
      ADD_FAILURE() << c.pointer << ": written without a word";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.error) << c.pointer;
    }
  }
}

class HouseNavigation : public ::testing::Test {
 protected:
  void SetUp() override {
    services.log = [](std::string_view) {};
    SceneLoader loader(gameRegistry(), NH_ASSET_DIR);
    scene = loader.load(std::string(NH_ASSET_DIR) + "/scenes/test_house.json", services);
    ASSERT_TRUE(scene);
    installBackends(*scene);
    ASSERT_TRUE(scene->navigation().hasMesh());
  }
  Services services;
  std::unique_ptr<Scene> scene;
};

// From the hall by the front door a complete path reaches every room; those upstairs go over
// the stairs, climbing to the upper floor at 3.2.
TEST_F(HouseNavigation, EveryRoomIsReachedFromTheHall) {
  struct Case {
    const char* room;
    glm::vec3 point;
    bool upstairs;
  } cases[] = {
      {"Porch", {0, 0, -7.2}, false},       {"Living Room", {-6, 0, -4}, false},
      {"Kitchen", {-6, 0, 4}, false},       {"Study", {6, 0, -2}, false},
      {"Store Room", {4, 0, 4}, false},     {"Earth Patch", {6, 0, 4}, false},
      {"Landing", {-1, 3.2f, -4}, true},    {"Bedroom", {-6, 3.2f, 3}, true},
      {"Nursery", {6, 3.2f, -4}, true},
  };
  const glm::vec3 hall{0, 0, -4.5f};
  for (const Case& c : cases) {
    NavPath path;
    EXPECT_EQ(scene->navigation().calculatePath(hall, c.point, path), NavPathStatus::Complete) << c.room;
    ASSERT_FALSE(path.corners.empty()) << c.room;
    EXPECT_NEAR(path.corners.back().y, c.point.y, 0.05) << c.room;
    float top = 0;
    for (const glm::vec3& p : path.corners) top = std::max(top, p.y);
    if (!c.upstairs) {
      EXPECT_LT(top, 0.3f) << c.room << " is reached on the ground floor";
    } else {
      // Up the flight: the path passes its foot, in the hall's east side, before it climbs.
      bool foot = false;
      for (const glm::vec3& p : path.corners)
        if (p.y < 0.5f && p.x > 0.6f && p.x < 1.9f && p.z > -2.5f && p.z < -1) foot = true;
      EXPECT_TRUE(foot) << c.room << " is reached over the stairs";
    }
  }
  for (const std::string& w : scene->warnings()) ADD_FAILURE() << w;
}

// The player, put at the foot of the stairs and pushing the stick forward, walks up them onto
// the landing, standing still on the way without sliding back, and walks down again.
TEST(HouseStairs, ThePlayerWalksUpAndDown) {
  SimOptions o;
  o.scene = "Test House";
  o.seconds = 17.5;
  const auto lines = simulate(gameSceneFactory(NH_ASSET_DIR), o, R"([
      {"t": 0.5, "do": "move", "path": "Player", "position": [1.25, 0, -2.6]},
      {"t": 1, "do": "joystick", "y": 1},
      {"t": 2.5, "do": "joystick", "y": 0},
      {"t": 3, "do": "dump", "path": "Player"},
      {"t": 5, "do": "dump", "path": "Player"},
      {"t": 5, "do": "joystick", "y": 1},
      {"t": 9, "do": "joystick", "y": 0},
      {"t": 9.5, "do": "dump", "path": "Player"},
      {"t": 10, "do": "joystick", "y": -1},
      {"t": 16.5, "do": "joystick", "y": 0},
      {"t": 17, "do": "dump", "path": "Player"}])");
  std::vector<glm::vec3> at;
  for (const std::string& l : lines) {
    const auto j = nlohmann::json::parse(l);
    if (j["ev"] == "dump") at.push_back({j["position"][0], j["position"][1], j["position"][2]});
  }
  ASSERT_EQ(at.size(), 4u);
  EXPECT_GT(at[0].y, 0.5f) << "part way up";
  EXPECT_NEAR(glm::distance(at[0], at[1]), 0, 0.01f) << "standing on the flight for 2 s";
  EXPECT_NEAR(at[2].y, 3.2f, 0.05f) << "on the landing";
  EXPECT_GT(at[2].z, 4.0f);
  EXPECT_NEAR(at[3].y, 0, 0.05f) << "back in the hall";
  EXPECT_LT(at[3].z, -2.0f);
}

}  // namespace
}  // namespace nh::test
