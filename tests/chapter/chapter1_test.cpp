// "Chapter 1" as shipped: it validates clean, a broken copy of it fails as a whole naming
// every problem, the sounds that matter are told on the caption line, and the walkthrough
// plays it from the title screen's buttons to the end panel.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/game_registry.h"
#include "app/game_scenes.h"
#include "engine/backends.h"
#include "engine/loader/loader.h"
#include "engine/sim/runner.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "support/sim_trace.h"

namespace nh {
namespace {

namespace fs = std::filesystem;
using test::first;
using test::Json;
using test::readFile;

const std::string kChapter = std::string(NH_ASSET_DIR) + "/scenes/chapter_1.json";

void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// The line and column of the first occurrence of `text` in `file`, as the loader counts them.
std::string placeOf(const std::string& file, const std::string& text) {
  const std::string s = readFile(file);
  const std::size_t at = s.find(text);
  if (at == std::string::npos) return "(not found)";
  const std::size_t line = std::count(s.begin(), s.begin() + at, '\n') + 1;
  const std::size_t lineStart = s.rfind('\n', at) == std::string::npos ? 0 : s.rfind('\n', at) + 1;
  return file + ":" + std::to_string(line) + ":" + std::to_string(at - lineStart + 1);
}

TEST(ChapterOne, ValidatesWithNoErrorAndNoWarning) {
  std::ostringstream out;
  const int status = validateFiles({kChapter}, out, gameRegistry(), NH_ASSET_DIR, [](Scene& s) {
    BackendOptions backends;
    backends.assetDir = NH_ASSET_DIR;
    installBackends(s, backends);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out.str(), kChapter + ": ok\n");
}

// The full-screen views and the Backs that close them lie on the screen apart from each
// other, at 16:9 (the narrowest phone) and at 20:9: no Back is drawn over the map's edge or
// the keypad.
TEST(ChapterOne, TheViewsAndTheirBacksDoNotOverlap) {
  Services services;
  services.log = [](std::string_view) {};
  SceneLoader loader(gameRegistry(), NH_ASSET_DIR);
  std::unique_ptr<Scene> scene = loader.load(kChapter, services);
  ASSERT_TRUE(scene);
  const char* views[] = {"Views/Map View", "Views/Photo Girl", "Views/Photo House", "Views/Keypad"};
  const char* backs[] = {"Views/Map Back", "Views/Photo Girl Back", "Views/Keypad Back"};
  auto apart = [](const ScreenRect& a, const ScreenRect& b) {
    return a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y;
  };
  auto rect = [&](const char* path, glm::vec2 screen) {
    const GameObject* o = scene->findPath(path);
    EXPECT_TRUE(o) << path;
    const ScreenRect r = o ? screenRect(*o, screen) : ScreenRect{};
    EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= screen.x && r.max.y <= screen.y)
        << path << " off the screen at " << screen.x << "x" << screen.y;
    return r;
  };
  for (glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(2400, 1080)})
    for (const char* view : views)
      for (const char* back : backs)
        EXPECT_TRUE(apart(rect(view, screen), rect(back, screen)))
            << view << " and " << back << " at " << screen.x << "x" << screen.y;
}

// A copy of the chapter with a reference that names no object, a prefab that does not exist
// and a binding to an operation that is not there: nothing of it is built, and each problem
// is named with its place and its object (the references into the missing prefab's objects
// are named too).
TEST(ChapterOne, ABrokenCopyFailsAsAWholeNamingEveryProblem) {
  struct Break {
    std::string from, to, says;
  };
  const std::vector<Break> breaks = {
      {R"("door": "Hall/Study Door")", R"("door": "Hall/Study Dor")",
       "error: Player: PICKUP5 'door': path 'Hall/Study Dor' names no object: 'Hall' has no child "
       "'Study Dor'"},
      {R"("prefab": "chapter/hearth")", R"("prefab": "chapter/heart")",
       "error: unknown prefab 'chapter/heart'"},
      {R"("operation": "torchOn")", R"("operation": "torchon")",
       "Lamp_KIT has no operation 'torchon'"},
  };
  std::string text = readFile(kChapter);
  for (const Break& b : breaks) {
    const std::size_t at = text.find(b.from);
    ASSERT_NE(at, std::string::npos) << b.from;
    text.replace(at, b.from.size(), b.to);
  }
  const fs::path dir = fs::path(testing::TempDir()) / "broken_chapter" / "scenes";
  const fs::path file = dir / "chapter_1.json";
  writeFile(file, text);

  SceneLoader loader(gameRegistry(), NH_ASSET_DIR);
  Services services;
  Problems problems;
  EXPECT_EQ(loader.loadFile(file.string(), services, problems), nullptr);
  const std::string said = problems.errorText();
  for (const Break& b : breaks) {
    EXPECT_THAT(said, ::testing::HasSubstr(b.says)) << said;
    const std::string place = placeOf(file.string(), b.to);
    EXPECT_THAT(said, ::testing::HasSubstr(place.substr(0, place.rfind(':')))) << b.to;
  }
  // Besides the three, only what the missing prefab would have held: each path into it.
  for (const Problem& p : problems.all())
    if (p.message.find("Living Room/Hearth/") != std::string::npos) {
      EXPECT_THAT(p.message,
                  ::testing::HasSubstr("names no object: 'Living Room/Hearth' has no child"));
    }
  int intoTheHearth = 0;
  for (const Problem& p : problems.all())
    intoTheHearth += p.message.find("'Living Room/Hearth' has no child") != std::string::npos;
  EXPECT_EQ(problems.errors(), static_cast<int>(breaks.size()) + intoTheHearth) << said;
}

// From the title screen's buttons to the end panel and back, by walking, looking and tapping
// only: each stage of the chapter shows in the trace, in the order the chapter asks for it.
TEST(ChapterOne, TheWalkthroughPlaysFromTheTitleScreenToTheEndPanel) {
  SimOptions o;
  o.scene = "Main Menu";
  o.seconds = 162;
  const auto trace = test::playTrace(o, test::script("chapter1_walkthrough.json"));
  struct Stage {
    const char* what;
    std::string ev, obj;
    Json value;
  };
  const std::vector<Stage> stages = {
      {"the chapter loads from the chapter choice", "scene", "", "Chapter 1"},
      {"the opening hands over the view", "active", "Main Camera", true},
      {"and the stick", "active", "Canvas/Controls/Joystick", true},
      {"the torch is taken", "active", "Torch Mount/Held Torch", true},
      {"the key from the kitchen drawer", "active", "Canvas/Controls/Inventory/Key", true},
      {"the torch is lit with the battery", "active", "Torch Mount/Held Torch/Lights", true},
      {"the map is taken and shown", "active", "Views/Map View", true},
      {"the nursery door slams at the top of the stairs", "animator", "Nursery Door", true},
      {"the chest opens on its code", "active", "Bedroom/Chest/Bangle", true},
      {"the locked door opens with the key", "animator", "Hall/Study Door", true},
      {"the book shows the hidden door", "active", "Study/Hidden Door", true},
      {"the necklace is dug up", "active", "Canvas/Controls/Inventory/Necklace", true},
      {"the fire is lit", "active", "Living Room/Hearth/Flames", true},
      {"the necklace burns and the curse goes", "active", "Story/Curse", false},
      {"the way out opens", "active", "Way Out Camera", true},
      {"the porch: the closing begins", "active", "Closing/Porch Camera", true},
      {"the end panel", "active", "End/Panel", true},
      {"back on the title screen", "scene", "", "Main Menu"},
  };
  double at = 2;  // the chapter choice loads at 1 s
  for (const Stage& s : stages) {
    std::optional<double> t;
    for (const Json& l : trace) {
      if (l["t"].get<double>() < at - 1e-9 || l["ev"] != s.ev) continue;
      if (s.ev == "scene" ? l["scene"] == s.value
                          : l.value("obj", "") == s.obj && l.value("value", Json()) == s.value) {
        t = l["t"].get<double>();
        break;
      }
    }
    ASSERT_TRUE(t) << s.what << " (after " << at << " s)";
    at = *t;
  }
  // The clock starts at 11:00 with the chapter (loaded at 2 s): the enemy comes in at 12:00
  // whatever the player is doing.
  const auto entrance = first(trace, "active", "Entrance/Camera", true);
  ASSERT_TRUE(entrance);
  EXPECT_NEAR(*entrance, 2 + 60, 0.1);
  EXPECT_NEAR(*first(trace, "active", "Enemy", true) - *entrance, 1, 1e-3);
  EXPECT_FALSE(first(trace, "animator", "Enemy", Json()) &&
               std::any_of(trace.begin(), trace.end(),
                           [](const Json& l) { return l.value("flag", "") == "attack"; }))
      << "the enemy never catches the walkthrough";
  bool unlocked = false;
  for (const Json& l : trace)
    if (l["ev"] == "store" && l.value("key", "") == "Levels" && l.value("value", 0) == 1)
      unlocked = true;
  EXPECT_TRUE(unlocked) << "the end panel unlocks Chapter 2";
  // While a view covers the screen (the map, a photo, the keypad) no look-ray prompt and no
  // control is drawn beside it, as each frame ends: the chest opening behind its keypad
  // offers its prompts again within the frame.
  const std::set<std::string> views = {"Views/Map View", "Views/Photo Girl", "Views/Photo House",
                                       "Views/Keypad"};
  std::map<std::string, bool> shown = {{"Canvas/Prompts", true}, {"Canvas/Controls", true}};
  std::set<std::string> up;
  int covered = 0;  // frames that ended with a view up
  auto frameEnds = [&](const Json& l) {
    if (up.empty()) return;
    ++covered;
    for (const auto& [what, on] : shown)
      if (on) ADD_FAILURE() << what << " shown over " << *up.begin() << " at " << l["t"];
  };
  for (std::size_t i = 0; i < trace.size(); ++i) {
    const Json& l = trace[i];
    if (l["ev"] == "scene") {
      up.clear();
      for (auto& entry : shown) entry.second = true;
    }
    if (l["ev"] == "active") {
      const std::string obj = l.value("obj", "");
      if (views.count(obj)) l["value"].get<bool>() ? void(up.insert(obj)) : void(up.erase(obj));
      if (shown.count(obj)) shown[obj] = l["value"].get<bool>();
    }
    if (i + 1 == trace.size() || trace[i + 1]["f"] != l["f"]) frameEnds(l);
  }
  EXPECT_GT(covered, 0) << "the walkthrough opens the map, the photos and the keypad";
  // Every step of the walk arrives the first time it is asked for: no walk, look or tap
  // gives up, no action is refused.
  for (const Json& l : trace)
    if ((l["ev"] == "bot" && l.value("state", "") == "gaveUp") || l["ev"] == "refused")
      ADD_FAILURE() << l.dump();
}

// With the player's captions on, what matters is told: the thunder, the laugh upstairs, and
// at 12:00 the cellar door, the scream and the enemy's steps.
TEST(ChapterOne, TheSoundsThatMatterAreToldOnTheCaptionLine) {
  const fs::path store = fs::path(testing::TempDir()) / "chapter1_captions";
  writeFile(store / "store.json", R"({"nighthouse-store": 1, "values": {"captions": {"int": 1}}})");
  SimOptions o;
  o.scene = "Chapter 1";
  o.seconds = 66;
  o.storeFolder = store.string();
  std::set<std::string> told;
  for (const Json& l : test::playTrace(o))
    if (l["ev"] == "caption") told.insert(l.value("text", ""));
  for (const char* c :
       {"[thunder]", "[a laugh somewhere upstairs]", "[the cellar door creaks open]",
        "[a scream from the cellar]", "[slow heavy steps]"})
    EXPECT_TRUE(told.count(c)) << c;

  o.storeFolder.clear();  // captions off: nothing is told
  for (const Json& l : test::playTrace(o)) EXPECT_NE(l["ev"], "caption") << l.dump();
}

// 900 s after the enemy's entrance the chapter turns to its second set of endings: `end2` and
// the second closing take over, the early night's ticking goes and the red glow comes.
TEST(ChapterOne, NineHundredSecondsAfterTheEntranceTheSecondEndingsTakeOver) {
  SimOptions o;
  o.scene = "Chapter 1";
  o.seconds = 965;
  const auto trace = test::playTrace(o);
  const auto enabled = [&](const std::string& obj, const std::string& component) {
    for (const Json& l : trace)
      if (l["ev"] == "enabled" && l["obj"] == obj && l["component"] == component &&
          l["value"] == true)
        return std::optional<double>(l["t"].get<double>());
    return std::optional<double>();
  };
  const auto entrance = first(trace, "active", "Entrance/Camera", true);
  ASSERT_TRUE(entrance);
  const auto end2 = enabled("Director", "end2");
  ASSERT_TRUE(end2);
  // `enem` counts from the entrance in a float, frame by frame: 900 s come a few frames late.
  EXPECT_NEAR(*end2 - *entrance, 900, 0.5);
  EXPECT_EQ(enabled("Player", "endmenu1"), end2);
  EXPECT_EQ(first(trace, "active", "Late Night", true), end2);
  EXPECT_TRUE(first(trace, "destroyed", "Early Night"));
}

}  // namespace
}  // namespace nh
