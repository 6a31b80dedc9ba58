// Every button of the menu scenes, tapped by a finger through the game's controls on a
// 1280x720 window and on a 2400x1080 phone with a notch: each is at least 48 dp, inside the
// safe area, and lands where it says. The chapters are stand-ins here (empty scenes).
#include <gtest/gtest.h>

#include <functional>

#include "menu_game.h"

namespace nh {
namespace {

using test::Game;
using test::kScreens;
using test::Screen;

// One row of the table: open the scene, tap everything in before in order, tap path, then test
// lands and check. The strings are kept as bare pointers, so they must be literals or live as long
// as the table.
struct Tap {
  const char* scene;
  std::vector<const char*> before;  // taps that reveal the button
  const char* path;
  const char* lands;  // the scene after it; nullptr: the game quits
  std::function<bool(Game&)> check = nullptr;  // what it changed, where it stays
};

// Builds the table once and shares it between two tests: one taps every row, the other looks up
// each button it finds on screen. A new button in these scenes therefore needs a row here, or the
// second test reports it as never tapped.
const std::vector<Tap>& taps() {
  // Some rows first tap a neighbour so that the tap under test has something to change: Fast
  // stores difficulty 0, and Faster must then make it 1. Reading the store with a fallback of -1
  // makes a value that was never saved fail the check.
  static const std::vector<Tap> all = {
      {"Main Menu", {}, "Menu/Play", "Main Menu 1"},
      {"Main Menu", {}, "Menu/Settings", "settings"},
      {"Main Menu", {}, "Menu/About", "About"},
      {"Main Menu", {}, "Menu/Info", "info"},
      {"Main Menu", {}, "Menu/Quit", nullptr},
      {"Main Menu 1", {}, "Menu/Chapter 1/Play Chapter 1", "Chapter 1"},
      {"Main Menu 1", {}, "Menu/Chapter 2 Locked/Watch Video", "Main Menu 1",
       [](Game& g) { return g.find("Menu/Not Ready").activeSelf(); }},
      {"Main Menu 1", {}, "Menu/Back", "Main Menu"},
      {"settings", {}, "Menu/Back", "Main Menu"},
      {"settings", {"Menu/Player Tab"}, "Menu/Game Tab", "settings",
       [](Game& g) { return g.find("Menu/Pages/Game").activeSelf(); }},
      {"settings", {}, "Menu/Player Tab", "settings",
       [](Game& g) { return g.find("Menu/Pages/Player").activeSelf(); }},
      {"settings", {}, "Menu/Pages/Game/Ultra", "settings",
       [](Game& g) { return g.store.getInt("difficulty", -1) == 3; }},
      {"settings", {}, "Menu/Pages/Game/Fast", "settings",
       [](Game& g) { return g.store.getInt("difficulty", -1) == 0; }},
      {"settings", {}, "Menu/Pages/Game/Fastest", "settings",
       [](Game& g) { return g.store.getInt("difficulty", -1) == 2; }},
      {"settings", {"Menu/Pages/Game/Fast"}, "Menu/Pages/Game/Faster", "settings",
       [](Game& g) { return g.store.getInt("difficulty", -1) == 1; }},
      {"settings", {}, "Menu/Pages/Game/Low", "settings",
       [](Game& g) { return g.runtime.services().qualityLevel == 0 && g.find("Menu/Pages/Game/Low/select1").activeSelf(); }},
      {"settings", {}, "Menu/Pages/Game/High", "settings",
       [](Game& g) { return g.runtime.services().qualityLevel == 2; }},
      {"settings", {}, "Menu/Pages/Game/Ultra Quality", "settings",
       [](Game& g) { return g.runtime.services().qualityLevel == 3; }},
      {"settings", {"Menu/Pages/Game/Low"}, "Menu/Pages/Game/Medium", "settings",
       [](Game& g) { return g.runtime.services().qualityLevel == 1; }},
      {"settings", {"Menu/Player Tab"}, "Menu/Pages/Player/Invert Y", "settings",
       [](Game& g) { return g.runtime.services().settings.invertY; }},
      {"settings", {"Menu/Player Tab"}, "Menu/Pages/Player/Left Handed", "settings",
       [](Game& g) { return g.runtime.services().settings.leftHanded; }},
      {"settings", {"Menu/Player Tab"}, "Menu/Pages/Player/Captions", "settings",
       [](Game& g) { return g.runtime.services().settings.captions && g.store.getInt("captions", -1) == 1; }},
      {"About", {}, "Menu/Next Half", "About",
       [](Game& g) { return g.find("Menu/Strip").getComponent<Animator>()->getBool("swipe"); }},
      {"About", {"Menu/Next Half"}, "Menu/Prev Half", "About",
       [](Game& g) { return g.find("Menu/Strip").getComponent<Animator>()->getBool("swipe1"); }},
      {"About", {}, "Menu/Back", "Main Menu"},
      {"info", {}, "Menu/Page 1/Next", "info", [](Game& g) { return g.find("Menu/Page 2").activeSelf(); }},
      {"info", {"Menu/Page 1/Next"}, "Menu/Page 2/Next", "info",
       [](Game& g) { return g.find("Menu/Page 3").activeSelf(); }},
      {"info", {"Menu/Page 1/Next", "Menu/Page 2/Next"}, "Menu/Page 3/Done", "info",
       [](Game& g) { return !g.find("Menu/Page 3").activeSelf(); }},
      {"info", {}, "Menu/Back", "Main Menu"},
  };
  static const std::vector<Tap> withSteppers = [] {
    std::vector<Tap> out = all;
    // Each stepper's minus lowers its value from the default, its plus raises it back.
    struct Row { const char* path; float PlayerSettings::*value; };
    // Pairs each stepper's path with a pointer to the setting it changes, so one pair of checks
    // serves all the rows.
    static const Row rows[] = {
        {"Menu/Pages/Player/Look", &PlayerSettings::lookSensitivity},
        {"Menu/Pages/Player/Mouse", &PlayerSettings::mouseSensitivity},
        {"Menu/Pages/Player/Brightness", &PlayerSettings::brightness},
        {"Menu/Pages/Player/Master", &PlayerSettings::masterVolume},
        {"Menu/Pages/Player/Music", &PlayerSettings::musicVolume},
        {"Menu/Pages/Player/Effects", &PlayerSettings::effectsVolume},
        {"Menu/Pages/Player/Size", &PlayerSettings::controlSize},
        {"Menu/Pages/Player/Opacity", &PlayerSettings::controlOpacity},
    };
    // Tap keeps only the characters' address, so these built paths must be static, like the table
    // that points to them.
    static std::vector<std::string> paths;
    // Eight rows make 16 paths, well within 32. Growing past the reserve would move the strings
    // and could leave the pointers already taken dangling, so raise it if there are ever more than
    // 16 rows.
    paths.reserve(32);
    for (const Row& r : rows) {
      paths.push_back(std::string(r.path) + "/Less");
      const char* less = paths.back().c_str();
      paths.push_back(std::string(r.path) + "/More");
      const char* more = paths.back().c_str();
      auto value = r.value;
      // Compares with a freshly made PlayerSettings rather than a fixed number, so the check still
      // holds when a default changes.
      out.push_back({"settings", {"Menu/Player Tab"}, less, "settings", [value](Game& g) {
                       return g.runtime.services().settings.*value < PlayerSettings{}.*value;
                     }});
      // Less is tapped first, so More has to undo exactly one step. The small tolerance is there
      // because stepping a float down and up may not give back the very same value.
      out.push_back({"settings", {"Menu/Player Tab", less}, more, "settings", [value](Game& g) {
                       return std::abs(g.runtime.services().settings.*value - PlayerSettings{}.*value) < 1e-4f;
                     }});
    }
    return out;
  }();
  return withSteppers;
}

TEST(MenuTaps, EveryButtonLandsWhereItSaysOnBothScreens) {
  for (const Screen& s : kScreens) {
    for (const Tap& t : taps()) {
      // A new game for every row keeps stored values, quality and settings from leaking into the
      // next, so rows can stand in any order.
      Game g(s);
      g.open(t.scene);
      // A tap that throws, here or below, ends the whole test, while a failed expectation lets the
      // remaining rows run.
      for (const char* first : t.before) g.tap(first);
      g.tap(t.path);
      const std::string where = std::string(s.what) + ": " + t.scene + " / " + t.path;
      if (t.lands) {
        EXPECT_EQ(g.at(), t.lands) << where;
      } else {
        // A row without a landing scene expects a request to quit, and the current scene's name is
        // not compared.
        EXPECT_TRUE(g.runtime.quitRequested()) << where;
      }
      // An empty function counts as false, so rows without a check are judged by where they land
      // alone.
      if (t.check) {
        EXPECT_TRUE(t.check(g)) << where;
      }
    }
  }
}

TEST(MenuTaps, EveryButtonShownIsAtLeast48DpInsideTheSafeAreaAndTappedAbove) {
  const char* scenes[] = {"Main Menu", "Main Menu 1", "settings", "About", "info"};
  for (const Screen& s : kScreens) {
    for (const char* name : scenes) {
      // Each page of the settings, and the chapter choice with Chapter 2 open.
      for (const char* reveal : {"", "Menu/Player Tab"}) {
        // Only the settings have a second page to reveal, so each screen gets six visits: five
        // scenes as opened, plus the settings on the Player tab.
        if (*reveal && std::string(name) != "settings") continue;
        Game g(s);
        // Set before the scene is opened, so that it loads with Chapter 2 already unlocked.
        if (std::string(name) == "Main Menu 1" && *reveal == 0) g.store.setInt("Levels", 1);
        g.open(name);
        if (*reveal) g.tap(reveal);
        const ScreenRect safe = safeRect(s.size, s.insets);
        for (GameObject* o : g.runtime.scene().allObjects()) {
          const Component* tappable = o->getComponent<Button>();
          if (!tappable) tappable = o->getComponent<Toggle>();
          if (!tappable) tappable = o->getComponent<VirtualButton>();
          // Objects with none of the three components are skipped, and so are those that cannot be
          // reached in the present state; another visit may cover them.
          if (!tappable || !reachable(*tappable)) continue;
          const std::string where = std::string(s.what) + ": " + name + " / " + o->path();
          const ScreenRect r = screenRect(*o, s.size);
          // The shorter side decides, with half a pixel allowed for rounding: on the phone 125.5
          // pixels still passes for 126.
          EXPECT_GE(std::min(r.size().x, r.size().y) + 0.5f, 48 * s.density) << where;
          // Both rectangles are upright, so two opposite corners inside mean the whole button is
          // inside.
          EXPECT_TRUE(safe.contains(r.min) && safe.contains(r.max)) << where;
          const std::string path = o->path();
          // Turning one side into a std::string makes this compare text; two bare pointers would
          // compare addresses.
          const bool listed = std::any_of(taps().begin(), taps().end(), [&](const Tap& t) {
            return t.scene == std::string(name) && t.path == path;
          });
          // This button is the one exception because it needs a stored value before the scene
          // opens, which a row cannot give. The next test taps it.
          EXPECT_TRUE(listed || path == "Menu/Chapter 2/Play Chapter 2") << where << " is never tapped";
        }
      }
    }
  }
}

TEST(MenuTaps, AnOpenChapter2IsPlayedWithoutAVideo) {
  for (const Screen& s : kScreens) {
    Game g(s);
    // With this stored, the locked panel is hidden and a single tap must reach the chapter
    // directly, where the locked row in the table stays in the menu.
    g.store.setInt("Levels", 1);
    g.open("Main Menu 1");
    EXPECT_FALSE(g.find("Menu/Chapter 2 Locked").activeSelf());
    g.tap("Menu/Chapter 2/Play Chapter 2");
    EXPECT_EQ(g.at(), "Chapter 2") << s.what;
  }
}

}  // namespace
}  // namespace nh
