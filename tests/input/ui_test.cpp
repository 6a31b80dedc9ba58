// Buttons, toggles and layout: what a tap reaches, what setting a toggle notifies, where a
// rectangle lands on screens of other sizes.
#include <gtest/gtest.h>

#include "engine/input/ui_system.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace nh {
namespace {

// A behaviour with one operation of each parameter kind, recording its calls.
class Panel final : public Behaviour {
  NH_BEHAVIOUR(Panel)
 public:
  // One entry for each call, in call order, with the argument as text, so a single comparison
  // checks which operations ran, with what and in what order.
  std::vector<std::string> calls;
  void operations(Operations& o) override {
    // The name is what a binding's operation is matched against, and the parameter type of the
    // member decides how the binding's text is read: "3" reaches level as the int 3, "0.5" reaches
    // speed as a float.
    o("play", &Panel::play, this)("choose", &Panel::choose, this)("level", &Panel::level, this)(
        "speed", &Panel::speed, this)("named", &Panel::named, this);
  }
  void play() { calls.push_back("play"); }
  void choose(bool on) { calls.push_back(on ? "choose true" : "choose false"); }
  void level(int n) { calls.push_back("level " + std::to_string(n)); }
  // std::to_string writes six decimals, so 0.5 is recorded as "speed 0.500000".
  void speed(float s) { calls.push_back("speed " + std::to_string(s)); }
  void named(std::string s) { calls.push_back("named " + s); }
};

// A canvas for the controls and, outside it, the object with the Panel they call. Keeping the two
// apart lets a test put a button out of reach without touching its target, and the other way
// round.
struct Rig {
  Services services;
  Scene scene{"Ui", services};
  GameObject& canvas = scene.createObject("Canvas");
  GameObject& target = scene.createObject("Menu");
  Panel& panel = target.addComponent<Panel>();
  Rig() { canvas.addComponent<Canvas>(); }
  // Nothing is checked here: an unknown operation or an argument that does not parse still makes a
  // binding, and only shows when the control is clicked.
  Binding bind(const char* operation, const char* argument = "") {
    Binding b;
    b.target.reset(&target);
    b.behaviour = "Panel";
    b.operation = operation;
    b.argument = argument;
    return b;
  }
  // The button is created under the canvas, so disabling the canvas takes it out of reach.
  Button& button(std::vector<Binding> bindings) {
    Button& b = scene.createObject("Button", &canvas).addComponent<Button>();
    b.onClick = std::move(bindings);
    return b;
  }
};

TEST(Button, AClickCallsEachBindingWithItsArgument) {
  Rig r;
  Button& b = r.button({r.bind("play"), r.bind("level", "3"), r.bind("speed", "0.5"),
                        r.bind("named", "Chapter 1"), r.bind("choose", "true"),
                        r.bind("level", "three"), r.bind("missing")});
  // The click counts as done although two of the seven bindings cannot be called; the result says
  // that the button was clicked, not that each binding ran.
  EXPECT_TRUE(b.click());
  // The unparsable argument and the unknown operation are skipped, the others run in order.
  EXPECT_EQ(r.panel.calls, (std::vector<std::string>{"play", "level 3", "speed 0.500000",
                                                     "named Chapter 1", "choose true"}));
}

TEST(Button, OnlyAReachableInteractableButtonClicksAndItReachesDisabledBehaviours) {
  struct Case {
    const char* what;
    void (*arrange)(Rig&, Button&);
    // The two results are separate: with an inactive target the click still succeeds, but the
    // panel is not called.
    bool clicks;
    std::size_t calls;
  };
  const Case cases[] = {
      {"plain", [](Rig&, Button&) {}, true, 1},
      {"behaviour disabled", [](Rig& r, Button&) { r.panel.setEnabled(false); }, true, 1},
      {"target object inactive", [](Rig& r, Button&) { r.target.setActive(false); }, true, 0},
      {"not interactable", [](Rig&, Button& b) { b.interactable = false; }, false, 0},
      {"button hidden", [](Rig&, Button& b) { b.gameObject().setActive(false); }, false, 0},
      {"button disabled", [](Rig&, Button& b) { b.setEnabled(false); }, false, 0},
      {"canvas disabled",
       [](Rig& r, Button&) { r.canvas.getComponent<Canvas>()->setEnabled(false); }, false, 0},
      {"target destroyed",
       [](Rig& r, Button&) {
         r.scene.destroy(&r.target);
         // destroy() takes effect at the end of a scene frame, so without this call the target
         // would still be there when the button is clicked.
         r.scene.frame(0.016f);
       },
       true, 0},
  };
  for (const Case& c : cases) {
    Rig r;
    Button& b = r.button({r.bind("play")});
    std::vector<std::string>* calls = &r.panel.calls;
    // In this row the panel is gone along with its object, so its list must not be read
    // afterwards. The row checks only that the click returns true without a target to call.
    const bool destroyed = std::string(c.what) == "target destroyed";
    c.arrange(r, b);
    EXPECT_EQ(b.click(), c.clicks) << c.what;
    if (!destroyed) {
      EXPECT_EQ(calls->size(), c.calls) << c.what;
    }
  }
}

TEST(Toggle, SettingTheStateNotifiesTheNewStateAlsoFromCode) {
  Rig r;
  Toggle& t = r.scene.createObject("Toggle", &r.canvas).addComponent<Toggle>();
  // The binding names no state; the toggle hands its new one to the bool parameter of choose.
  t.onValueChanged = {r.bind("choose")};
  t.setIsOn(true);
  t.setIsOn(true);  // no change, no notification
  t.setIsOn(false);
  // The toggle is off at this point, so the click turns it on and adds the last "choose true".
  EXPECT_TRUE(t.click());
  EXPECT_EQ(r.panel.calls,
            (std::vector<std::string>{"choose true", "choose false", "choose true"}));
  // This stops taps only; setIsOn still changes the state and notifies.
  t.interactable = false;
  EXPECT_FALSE(t.click());
  t.setIsOn(false);  // code may still set it
  EXPECT_EQ(r.panel.calls.back(), "choose false");
}

TEST(Toggle, AGroupKeepsOneOnAndTurnsTheOthersOffFirst) {
  Rig r;
  std::vector<Toggle*> toggles;
  for (const char* op : {"level", "level", "level"}) {
    Toggle& t = r.scene.createObject("T", &r.canvas).addComponent<Toggle>();
    t.group = "difficulty";
    const int n = static_cast<int>(toggles.size());
    // The first binding records which toggle notified, by its index, and the second records its
    // new state, so each change leaves a pair such as "level 2", "choose true".
    t.onValueChanged = {r.bind(op, std::to_string(n).c_str()), r.bind("choose")};
    toggles.push_back(&t);
  }
  toggles[0]->setIsOn(true);
  // Turning the first toggle on has notified too; clearing leaves only what the click causes.
  r.panel.calls.clear();
  EXPECT_TRUE(toggles[2]->click());
  // Toggle 0 reports off before toggle 2 reports on, so a listener does not hear of two being on
  // at once.
  EXPECT_EQ(r.panel.calls,
            (std::vector<std::string>{"level 0", "choose false", "level 2", "choose true"}));
  EXPECT_FALSE(toggles[0]->isOn());
  r.panel.calls.clear();
  EXPECT_TRUE(toggles[2]->click());  // the one that is on stays on
  EXPECT_TRUE(toggles[2]->isOn());
  EXPECT_TRUE(r.panel.calls.empty());
  toggles[2]->setIsOn(false);  // code can turn all of them off
  EXPECT_FALSE(toggles[0]->isOn() || toggles[1]->isOn() || toggles[2]->isOn());
}

TEST(Layout, RectsFollowTheirAnchorsOnScreensOfOtherSizes) {
  struct Case {
    // Anchors are fractions of the screen and offsets are distances at a height of 720, scaled by
    // screen height / 720. On 2560x1440 the scale is 2, so the left edge of the centred button is
    // 0.5 * 2560 - 50 * 2 = 1180. y grows downwards: an anchor of 1 with offset -240 on a height
    // of 720 gives 480.
    glm::vec2 anchorMin, anchorMax, offsetMin, offsetMax;
    glm::vec2 screen;
    ScreenRect expected;
  };
  const Case cases[] = {
      // A 100x100 button in the middle of the reference screen.
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -50}, {50, 50}, {1280, 720}, {{590, 310}, {690, 410}}},
      // The same on a screen twice as big: twice the size, still centred.
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -50}, {50, 50}, {2560, 1440}, {{1180, 620}, {1380, 820}}},
      // Bottom-left corner stick on a wide phone: stays in the corner, height decides scale.
      {{0, 1}, {0, 1}, {40, -240}, {240, -40}, {1560, 720}, {{40, 480}, {240, 680}}},
      // Bottom-right jump button on the wide phone follows the right edge.
      {{1, 1}, {1, 1}, {-160, -160}, {-40, -40}, {1560, 720}, {{1400, 560}, {1520, 680}}},
      // The right half of the screen, stretched (the look field).
      {{0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {1560, 720}, {{780, 0}, {1560, 720}}},
  };
  for (const Case& c : cases) {
    Services services;
    Scene scene("Layout", services);
    GameObject& canvas = scene.createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& o = scene.createObject("E", &canvas);
    Rect& rect = o.addComponent<Rect>();
    rect.anchorMin = c.anchorMin;
    rect.anchorMax = c.anchorMax;
    rect.offsetMin = c.offsetMin;
    rect.offsetMax = c.offsetMax;
    const ScreenRect got = screenRect(o, c.screen);
    // Exact comparison works because the anchors, offsets and scales in the table are halves and
    // whole numbers, which floats hold without rounding.
    EXPECT_EQ(got.min, c.expected.min);
    EXPECT_EQ(got.max, c.expected.max);
  }
}

TEST(Layout, PickFindsTheTopmostReachableControl) {
  Services services;
  Scene scene("Pick", services);
  auto canvas = [&](const char* name, int order) -> GameObject& {
    GameObject& c = scene.createObject(name);
    c.addComponent<Canvas>().sortOrder = order;
    return c;
  };
  // Each element is stretched over the whole screen, so the picked point lies in all of them and
  // only canvas order and reachability decide.
  auto element = [&](GameObject& parent, const char* name) -> GameObject& {
    GameObject& o = scene.createObject(name, &parent);
    Rect& r = o.addComponent<Rect>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.offsetMin = r.offsetMax = {0, 0};
    return o;
  };
  GameObject& hud = canvas("Hud", 0);
  GameObject& look = element(hud, "Look");
  look.addComponent<TouchLook>();
  GameObject& pause = canvas("Pause", 5);
  GameObject& resume = element(pause, "Resume");
  resume.addComponent<Button>();
  const glm::vec2 screen{1280, 720};
  // Both elements cover the point; Resume wins because its canvas has sortOrder 5 against 0.
  EXPECT_EQ(UiSystem::pick(scene, {600, 300}, screen), resume.getComponent<Button>());
  // Hiding the canvas object takes the button under it out of the search, and the point falls
  // through to the look field.
  pause.setActive(false);
  EXPECT_EQ(UiSystem::pick(scene, {600, 300}, screen), look.getComponent<TouchLook>());
  look.setActive(false);
  // With both controls hidden there is nothing to hit, and the result is null.
  EXPECT_EQ(UiSystem::pick(scene, {600, 300}, screen), nullptr);
}

}  // namespace
}  // namespace nh
