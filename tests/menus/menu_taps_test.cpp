// Every button of the menu scenes, tapped by a finger through the game's controls on a
// 1280x720 window and on a 2400x1080 phone with a notch: each is at least 48 dp, inside the
// safe area, and lands where it says. The chapters are stand-ins here (empty scenes).
#include <gtest/gtest.h>

#include <functional>

#include "app/game_scenes.h"
#include "engine/ads/ad_simulation.h"
#include "engine/controls/controls.h"
#include "engine/input/virtual_input.h"
#include "engine/runtime.h"
#include "engine/store/persistent_store.h"
#include "engine/window/window.h"
#include "platform/components.h"
#include "platform/ui.h"

namespace nh {
namespace {

struct Screen {
  const char* what;
  glm::vec2 size;
  float density;
  ScreenInsets insets;
};
const Screen kScreens[] = {{"1280x720 window", {1280, 720}, 1.0f, {}},
                           {"2400x1080 phone", {2400, 1080}, 2.625f, {110, 0, 60, 40}}};

struct Game {
  PersistentStore store;
  VirtualInput input;
  Runtime runtime;
  ads::AdSimulation ads{{.gameId = "1234567"}, runtime.services()};
  Controls controls;
  Screen screen;

  explicit Game(const Screen& s)
      : runtime(factory()), controls(input, s.density), screen(s) {
    Services& sv = runtime.services();
    sv.store = &store;
    sv.input = &input;
    sv.ads = &ads;
    sv.safeArea = s.insets;
    runtime.setFrameHook([this](Scene& scene) { input.beginFrame(scene); });
    runtime.onLoadError = [](const std::string&) {};
  }
  static Runtime::SceneFactory factory() {
    auto game = gameSceneFactory(NH_ASSET_DIR);
    return [game](const std::string& name, Services& s) -> std::unique_ptr<Scene> {
      if (name == "Chapter 1" || name == "Chapter 2") return std::make_unique<Scene>(name, s);
      return game(name, s);
    };
  }
  void open(const std::string& name) {
    runtime.load(name);
    controls.sceneChanged();
    frame();
  }
  void frame() {
    const Scene* before = &runtime.scene();
    controls.beforeFrame(runtime.scene(), 1.0f / 60);
    runtime.frame(1.0f / 60);
    input.endFrame();
    if (&runtime.scene() != before) controls.sceneChanged();
  }
  std::string at() { return runtime.scene().name(); }
  GameObject& find(const std::string& path) {
    GameObject* o = runtime.scene().findPath(path);
    if (!o) throw std::runtime_error("no object " + path + " in " + at());
    return *o;
  }
  // A finger down on the element's centre, a frame, the finger up, and a frame for any load.
  void tap(const std::string& path) {
    GameObject& o = find(path);
    const ScreenRect r = screenRect(o, screen.size);
    const glm::vec2 p = (r.min + r.max) * 0.5f;
    ASSERT_EQ(controls.targetAt(runtime.scene(), p, screen.size) != nullptr, true) << path;
    WindowEvent e;
    e.finger = 1;
    e.position = p;
    e.type = WindowEvent::Type::FingerDown;
    controls.handle(e, runtime.scene(), screen.size);
    frame();
    e.type = WindowEvent::Type::FingerUp;
    controls.handle(e, runtime.scene(), screen.size);
    frame();
  }
};

struct Tap {
  const char* scene;
  std::vector<const char*> before;  // taps that reveal the button
  const char* path;
  const char* lands;  // the scene after it; nullptr: the game quits
  std::function<bool(Game&)> check = nullptr;  // what it changed, where it stays
};

const std::vector<Tap>& taps() {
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
       [](Game& g) { return !g.runtime.services().settings.captions && g.store.getInt("captions", -1) == 0; }},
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
    static std::vector<std::string> paths;
    paths.reserve(32);
    for (const Row& r : rows) {
      paths.push_back(std::string(r.path) + "/Less");
      const char* less = paths.back().c_str();
      paths.push_back(std::string(r.path) + "/More");
      const char* more = paths.back().c_str();
      auto value = r.value;
      out.push_back({"settings", {"Menu/Player Tab"}, less, "settings", [value](Game& g) {
                       return g.runtime.services().settings.*value < PlayerSettings{}.*value;
                     }});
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
      Game g(s);
      g.open(t.scene);
      for (const char* first : t.before) g.tap(first);
      g.tap(t.path);
      const std::string where = std::string(s.what) + ": " + t.scene + " / " + t.path;
      if (t.lands) {
        EXPECT_EQ(g.at(), t.lands) << where;
      } else {
        EXPECT_TRUE(g.runtime.quitRequested()) << where;
      }
      if (t.check) EXPECT_TRUE(t.check(g)) << where;
    }
  }
}

TEST(MenuTaps, EveryButtonShownIsAtLeast48DpInsideTheSafeAreaAndTappedAbove) {
  const char* scenes[] = {"Main Menu", "Main Menu 1", "settings", "About", "info"};
  for (const Screen& s : kScreens) {
    for (const char* name : scenes) {
      // Each page of the settings, and the chapter choice with Chapter 2 open.
      for (const char* reveal : {"", "Menu/Player Tab"}) {
        if (*reveal && std::string(name) != "settings") continue;
        Game g(s);
        if (std::string(name) == "Main Menu 1" && *reveal == 0) g.store.setInt("Levels", 1);
        g.open(name);
        if (*reveal) g.tap(reveal);
        const ScreenRect safe = safeRect(s.size, s.insets);
        for (GameObject* o : g.runtime.scene().allObjects()) {
          const Component* tappable = o->getComponent<Button>();
          if (!tappable) tappable = o->getComponent<Toggle>();
          if (!tappable) tappable = o->getComponent<VirtualButton>();
          if (!tappable || !reachable(*tappable)) continue;
          const std::string where = std::string(s.what) + ": " + name + " / " + o->path();
          const ScreenRect r = screenRect(*o, s.size);
          EXPECT_GE(std::min(r.size().x, r.size().y) + 0.5f, 48 * s.density) << where;
          EXPECT_TRUE(safe.contains(r.min) && safe.contains(r.max)) << where;
          const std::string path = o->path();
          const bool listed = std::any_of(taps().begin(), taps().end(), [&](const Tap& t) {
            return t.scene == std::string(name) && t.path == path;
          });
          EXPECT_TRUE(listed || path == "Menu/Chapter 2/Play Chapter 2") << where << " is never tapped";
        }
      }
    }
  }
}

TEST(MenuTaps, AnOpenChapter2IsPlayedWithoutAVideo) {
  for (const Screen& s : kScreens) {
    Game g(s);
    g.store.setInt("Levels", 1);
    g.open("Main Menu 1");
    EXPECT_FALSE(g.find("Menu/Chapter 2 Locked").activeSelf());
    g.tap("Menu/Chapter 2/Play Chapter 2");
    EXPECT_EQ(g.at(), "Chapter 2") << s.what;
  }
}

}  // namespace
}  // namespace nh
