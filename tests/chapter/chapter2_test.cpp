// "Chapter 2", the doll hunt in the house: the pieces that must name the same objects do, every
// place a doll may wait can be walked to and seen within reach, and the walkthrough plays the
// chapter from the main menu's buttons to its end panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <fstream>
#include <set>
#include <optional>
#include <sstream>
#include <tuple>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "app/game_registry.h"
#include "app/game_scenes.h"
#include "enemy/catch.h"
#include "engine/backends.h"
#include "engine/loader/loader.h"
#include "engine/sim/runner.h"
#include "interaction/dolls.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "support/sim_trace.h"

namespace nh {
namespace {

using test::first;
using test::Json;

// A store whose only value is the captions setting.
std::string captionsOn() {
  const auto dir = std::filesystem::temp_directory_path() / "nh_chapter2_captions";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "store.json") << R"({"nighthouse-store": 1, "values": {"captions": {"int": 1}}})";
  return dir.string();
}

std::vector<Json> play(const std::string& scene, double seconds, const std::string& scriptFile,
                       const std::string& store = "") {
  SimOptions o;
  o.scene = scene;
  o.seconds = seconds;
  o.storeFolder = store;
  return test::playTrace(o, test::script(scriptFile));
}

// How many dolls the trace shows being placed at their spawn points.
int placed(const std::vector<Json>& trace, double from, double to) {
  int n = 0;
  for (const Json& l : trace)
    if (l["ev"] == "active" && l["value"] == true && l.value("obj", "").rfind("Dolls/", 0) == 0 &&
        l["t"].get<double>() >= from - 1e-9 && l["t"].get<double>() <= to + 1e-9)
      ++n;
  return n;
}

std::unique_ptr<Scene> loadChapter(Services& services) {
  services.log = [](std::string_view) {};
  SceneLoader loader(gameRegistry(), NH_ASSET_DIR);
  std::unique_ptr<Scene> scene =
      loader.load(std::string(NH_ASSET_DIR) + "/scenes/chapter_2.json", services);
  if (scene) installBackends(*scene);
  return scene;
}

TEST(Chapter2, TheDollHuntsPiecesNameTheSameDolls) {
  Services services;
  auto scene = loadChapter(services);
  ASSERT_TRUE(scene);
  GameObject* player = scene->findPath("Player");
  GameObject* enemy = scene->findPath("Enemy");
  GameObject* dolls = scene->findPath("Dolls");
  ASSERT_TRUE(player && enemy && dolls);
  auto* take = player->getComponent<game::PICKUP28>();
  auto* lay = player->getComponent<game::PICKUP29>();
  auto* spawner = dolls->getComponent<game::dollSpwan>();
  auto* takeBack = enemy->getComponent<game::chase1>();
  ASSERT_TRUE(take && lay && spawner && takeBack);

  // The spawner places exactly the dolls the taking clears, so no doll stays behind.
  ASSERT_EQ(spawner->point.size(), take->spawned.size());
  for (std::size_t i = 0; i < take->spawned.size(); ++i) {
    EXPECT_EQ(spawner->point[i].get(), take->spawned[i].get()) << game::PICKUP28::kSpawnNames[i];
    EXPECT_TRUE(take->spawned[i]->compareTag("doll")) << i;
    EXPECT_FALSE(take->spawned[i]->activeSelf()) << "hidden until placed: " << i;
  }
  // One carried doll: taken, laid down and taken back are the same object.
  EXPECT_EQ(take->doll1.get(), lay->doll1.get());
  EXPECT_EQ(take->doll1.get(), takeBack->doll.get());
  EXPECT_EQ(takeBack->dolls.get(), dolls);
  EXPECT_TRUE(scene->warnings().empty()) << scene->warnings().front();
}

// A doll that waits inside a wall, under a floor or out of the enemy's and the player's way
// cannot be taken: every spawn point has a walkable spot near it from the player's start, and
// from eye height there the look ray meets the doll first, within its 3 m reach.
TEST(Chapter2, EveryPlaceADollMayWaitCanBeWalkedToAndSeen) {
  Services services;
  auto scene = loadChapter(services);
  ASSERT_TRUE(scene);
  ASSERT_TRUE(scene->navigation().hasMesh());
  auto* take = scene->findPath("Player")->getComponent<game::PICKUP28>();
  for (auto& d : take->spawned) d->setActive(true);
  scene->frame(1.0f / 60);
  const glm::vec3 start = scene->findPath("Player")->transform().position();
  const std::uint32_t seen = ~(1u << 8);  // what the look ray sees: all but the player

  for (std::size_t i = 0; i < take->spawned.size(); ++i) {
    GameObject& doll = *take->spawned[i];
    const glm::vec3 at = doll.transform().position();
    SCOPED_TRACE(doll.name());
    glm::vec3 stand;
    ASSERT_TRUE(scene->navigation().samplePosition(at, 1.5f, stand)) << "nowhere to stand near it";
    NavPath path;
    EXPECT_EQ(scene->navigation().calculatePath(start, stand, path), NavPathStatus::Complete);
    const glm::vec3 eye = stand + glm::vec3(0, 1.5f, 0);
    const glm::vec3 toDoll = at - eye;
    ASSERT_LT(glm::length(toDoll), 3.0f) << "out of reach from the nearest spot";
    RaycastHit hit;
    ASSERT_TRUE(scene->physics().raycast(eye, glm::normalize(toDoll), 3.0f, seen, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &doll) << "the ray meets " << hit.collider->gameObject().name();
  }
}

// The walkthrough plays from the title screen's buttons (the chapter opened by the rewarded
// video) through the hunt of five dolls by walking, looking and tapping only, out onto the
// porch and through the closing to the end panel, and back to the title screen.
// Which dolls appear follows the seeded draws, which the house's sounds share: when a change
// moves them, `python3 tools/stage/chapter2_walkthrough.py` writes the script again.
TEST(Chapter2, TheWalkthroughPlaysFromTheMenuToTheEndPanel) {
  SimOptions o;
  o.scene = "Main Menu";
  const std::vector<Json> trace = test::playTrace(o, test::script("chapter2_walkthrough.json"));

  std::vector<std::string> scenes;
  std::vector<double> laid, counted;
  int taken = 0;
  for (const Json& l : trace) {
    if (l["ev"] == "scene") scenes.push_back(l["scene"].get<std::string>());
    if (l["ev"] == "click" && l["obj"] == "Canvas/Controls/Prompts/Take Doll") ++taken;
    if (l["ev"] == "click" && l["obj"] == "Canvas/Controls/Prompts/Lay Doll") laid.push_back(l["t"].get<double>());
    if (l["ev"] == "text" && l["obj"] == "Canvas/Controls/Hud/Doll Count/Count")
      counted.push_back(l["t"].get<double>());
    if (l["ev"] == "bot" && l["state"] == "gaveUp") ADD_FAILURE() << l.dump();
    if (l["ev"] == "refused") ADD_FAILURE() << l.dump();
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"Main Menu", "Main Menu 1", "Chapter 2", "Main Menu"}));
  // The opening: the view of play and walking at 9.5 s, the stick and the rest of the interface
  // (the count, the Light button, the hints) at 10 s.
  double loaded = 0;
  for (const Json& l : trace)
    if (l["ev"] == "scene" && l["scene"] == "Chapter 2") loaded = l["t"].get<double>();
  EXPECT_NEAR(*first(trace, "active", "Main Camera", true, loaded) - loaded, 9.5, 0.02);
  EXPECT_NEAR(*first(trace, "enabled", "Player", true, loaded) - loaded, 9.5, 0.02);
  EXPECT_NEAR(*first(trace, "active", "Canvas/Controls/Joystick", true, loaded) - loaded, 10, 0.02);
  EXPECT_NEAR(*first(trace, "active", "Canvas/Controls/Hud", true, loaded) - loaded, 10, 0.02);
  // At 12:00 (the clock starts at 11:00) the thing comes up from the cellar, mid-hunt.
  const auto entrance = first(trace, "active", "Entrance/Camera", true);
  ASSERT_TRUE(entrance);
  EXPECT_NEAR(*entrance - loaded, 60, 0.05);
  EXPECT_NEAR(*first(trace, "active", "Enemy", true) - *entrance, 1, 0.02) << "not in the house before";
  EXPECT_NEAR(*first(trace, "active", "Entrance/Camera", false, *entrance) - *entrance, 6.5, 0.02);
  EXPECT_EQ(first(trace, "active", "Canvas/Controls", false, loaded), entrance) << "no stick over it";
  EXPECT_EQ(taken, 5);
  ASSERT_EQ(laid.size(), 5u);
  ASSERT_EQ(counted.size(), 5u) << "the count shows 1 to 5";
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(counted[i] - laid[i], 3, 0.02) << i;
  EXPECT_LT(laid[2], *entrance) << "the fourth doll is carried while it comes in";
  EXPECT_GT(laid[3], *entrance);
  EXPECT_EQ(placed(trace, laid[4], 1e9), 0) << "the fifth doll is the last: none waits after it";
  EXPECT_FALSE(first(trace, "active", "Enemy/Scream", true)) << "never caught";

  // The doll ending 1 s after the fifth counts: the thing is gone, the way out opens.
  const auto seal = first(trace, "active", "Doll Hunt/Seal", false);
  ASSERT_TRUE(seal);
  EXPECT_NEAR(*seal - counted[4], 1, 0.05);
  EXPECT_NEAR(*first(trace, "destroyed", "Enemy") - *seal, 5.1, 0.02);
  EXPECT_NEAR(*first(trace, "active", "Way Out", true) - *seal, 10.1, 0.02);
  // Out on the porch: the closing, then the end panel.
  const auto porch = first(trace, "active", "Canvas/Chapter Card", true);
  ASSERT_TRUE(porch) << "the player reached the end volume";
  EXPECT_GT(*porch, *seal + 10.1);
  EXPECT_EQ(first(trace, "active", "Way Out/Word/Go Out", false), porch) << "told where to go until there";
  EXPECT_EQ(first(trace, "active", "Closing/Porch Camera", true), porch);
  EXPECT_NEAR(*first(trace, "active", "Closing/Garden Camera", true) - *porch, 3, 0.05);
  EXPECT_NEAR(*first(trace, "active", "End/Panel", true) - *porch, 31.82, 0.1);
}

// With a doll in hand its touch takes the doll back and places another; it stands off, so the
// player gets away; with empty hands the same touch is the catch and the game-over panel.
TEST(Chapter2, TheEnemyTakesACarriedDollBackAndCatchesEmptyHands) {
  const auto trace = play("Chapter 2", 90.6, "chapter2_catch.json");
  EXPECT_EQ(placed(trace, 0, 0), 1) << "one doll waits from the start";
  // In from the cellar at 12:00, one minute of the clock (61 s with the pause).
  EXPECT_NEAR(*first(trace, "active", "Enemy", true), 62, 0.05);
  const auto taken = first(trace, "active", "Main Camera/Held Doll", false);
  ASSERT_TRUE(taken);
  EXPECT_NEAR(*taken, 70, 1e-3);
  EXPECT_EQ(first(trace, "active", "Enemy/Taken Doll", true), taken);
  EXPECT_NEAR(*first(trace, "active", "Enemy/Taken Doll", false) - *taken, 10, 0.02);
  EXPECT_EQ(placed(trace, *taken, *taken), 1) << "a new doll somewhere";
  // Not killed for it, not even by a second touch: the scream comes only with the
  // empty-handed touch at 82 s.
  const auto scream = first(trace, "active", "Enemy/Scream", true);
  ASSERT_TRUE(scream);
  EXPECT_NEAR(*scream, 82, 1e-3);
  EXPECT_NEAR(*first(trace, "active", "Game Over/Panel", true) - *scream, 8, 0.02);
  for (const Json& l : trace) EXPECT_NE(l["ev"], "caption") << "captions are off unless set";
}

// The panels of play, tapped as a player would: the pause holds the game still, the hint shows
// while play goes on, and the game-over panel's Try Again opens this chapter again.
TEST(Chapter2, ThePauseHintAndGameOverPanelsWork) {
  const auto trace = play("Chapter 2", 90.6, "chapter2_catch.json");
  double paused = -1, resumed = -1;
  for (const Json& l : trace)
    if (l["ev"] == "timeScale") (l["value"] == 0 ? paused : resumed) = l["t"].get<double>();
  EXPECT_NEAR(paused, 3, 1e-3);
  EXPECT_NEAR(resumed, 4, 1e-3);
  EXPECT_EQ(first(trace, "active", "Pause/Panel", true), paused);
  EXPECT_EQ(first(trace, "active", "Pause/Panel", false), resumed);
  EXPECT_NEAR(*first(trace, "active", "Hint/Panel", true), 5, 1e-3);
  EXPECT_NEAR(*first(trace, "active", "Hint/Panel", false), 6, 1e-3);
  // The opening waited out the pause: walking comes at 10.5 s.
  EXPECT_NEAR(*first(trace, "enabled", "Player", true), 10.5, 0.02);
  bool reloaded = false;
  for (const Json& l : trace)
    if (l["ev"] == "load" && l["scene"] == "Chapter 2") reloaded = std::abs(l["t"].get<double>() - 90.5) < 1e-3;
  EXPECT_TRUE(reloaded) << "Try Again";
}

// With the captions setting on, what matters is told: the thing's steps and scream, its
// entrance, the thunder, the laugh in the nursery, the front door.
TEST(Chapter2, TheSoundsThatMatterAreToldWithCaptionsOn) {
  const auto trace = play("Chapter 2", 90.6, "chapter2_catch.json", captionsOn());
  std::set<std::string> told;
  for (const Json& l : trace)
    if (l["ev"] == "caption") told.insert(l["text"].get<std::string>());
  // The doors of the way out, in the walkthrough: opened by the doll ending, slammed behind you.
  for (const Json& l : play("Main Menu", 160, "chapter2_walkthrough.json", captionsOn()))
    if (l["ev"] == "caption") told.insert(l["text"].get<std::string>());
  for (const char* text : {"[slow, dragging steps]", "[a scream, right in your face]", "[thunder]",
                           "[a child laughs in the nursery]", "[the front door creaks open]",
                           "[something creaks behind the cellar door]", "[a scream from the cellar]",
                           "[the cellar door creaks open]",
                           "[the front door slams behind you]"})
    EXPECT_TRUE(told.count(text)) << text;
}

// 900 s after the entrance the late night takes over: the child in the nursery falls silent,
// the red glow comes, and the second closing and way out stand ready in place of the first.
TEST(Chapter2, TheLateNightComesNineHundredSecondsAfterTheEntrance) {
  SimOptions o;
  o.scene = "Chapter 2";
  o.seconds = 962;
  const auto trace = test::playTrace(o);
  const auto entrance = first(trace, "active", "Entrance/Camera", true);
  ASSERT_TRUE(entrance);
  const auto late = first(trace, "active", "Late Night", true);
  ASSERT_TRUE(late);
  EXPECT_NEAR(*late - *entrance, 900, 0.5);
  EXPECT_EQ(first(trace, "destroyed", "Nursery/Laughter"), late);
  for (const auto& [obj, component, on] :
       {std::tuple{"Player", "endmenu1", true}, std::tuple{"Player", "endmenu", false},
        std::tuple{"Director", "end2", true}, std::tuple{"Director", "end", false}}) {
    std::optional<double> at;
    for (const Json& l : trace)
      if (!at && l["ev"] == "enabled" && l["obj"] == obj && l["component"] == component &&
          l["value"] == on)
        at = l["t"].get<double>();
    EXPECT_EQ(at, late) << obj << " " << component;
  }
}

}  // namespace
}  // namespace nh
