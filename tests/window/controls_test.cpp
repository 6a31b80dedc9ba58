// What fingers, mouse, keys and a controller do to a scene's on-screen controls: each
// finger keeps what it went down on, small buttons still take a finger within 48 dp, and
// losing the focus presses the pause button.
#include <gtest/gtest.h>

#include "engine/controls/controls.h"
#include "engine/input/virtual_input.h"
#include "engine/window/window.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace nh {
namespace {

class Counter final : public Behaviour {
  NH_BEHAVIOUR(Counter)
 public:
  std::vector<std::string> calls;
  void operations(Operations& o) override {
    o("take", &Counter::take, this)("pauseplay", &Counter::pauseplay, this);
  }
  void take() { calls.push_back("take"); }
  void pauseplay() { calls.push_back("pause"); }
};

using T = WindowEvent::Type;
constexpr glm::vec2 kScreen{1280, 720};  // the reference screen: one pixel per reference pixel

WindowEvent finger(T type, long long id, glm::vec2 p, glm::vec2 delta = {0, 0}) {
  WindowEvent e;
  e.type = type;
  e.finger = id;
  e.position = p;
  e.delta = delta;
  return e;
}
WindowEvent key(T type, Key k) {
  WindowEvent e;
  e.type = type;
  e.key = k;
  return e;
}

// A screen of controls: stick at the lower left, look field over everything, a jump button,
// a prompt button "take" and a pause button.
struct Rig {
  Services services;
  VirtualInput input;
  Scene scene{"Controls", services};
  Controls controls;
  GameObject& canvas = scene.createObject("Canvas");
  Counter& counter = scene.createObject("Game").addComponent<Counter>();
  Joystick* stick;
  Button* take;
  Button* pause;

  explicit Rig(float density = 1.0f) : controls(input, density) {
    services.input = &input;
    canvas.addComponent<Canvas>();
    place("Look", {0, 0}, {1, 1}, {0, 0}, {0, 0}).addComponent<TouchLook>();
    stick = &place("Stick", {0, 1}, {0, 1}, {40, -240}, {240, -40}).addComponent<Joystick>();
    place("Jump", {1, 1}, {1, 1}, {-200, -200}, {-80, -80}).addComponent<VirtualButton>();
    take = &button("Take", {600, 500}, {680, 540}, "take");
    take->prompt = true;
    pause = &button("Pause", {1200, 20}, {1260, 60}, "pauseplay");
  }
  GameObject& place(const char* name, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 oMin, glm::vec2 oMax) {
    GameObject& o = scene.createObject(name, &canvas);
    Rect& r = o.addComponent<Rect>();
    r.anchorMin = aMin;
    r.anchorMax = aMax;
    r.offsetMin = oMin;
    r.offsetMax = oMax;
    return o;
  }
  Button& button(const char* name, glm::vec2 min, glm::vec2 max, const char* op) {
    Button& b = place(name, {0, 0}, {0, 0}, min, max).addComponent<Button>();
    Binding bind;
    bind.target.reset(&counter.gameObject());
    bind.behaviour = "Counter";
    bind.operation = op;
    b.onClick.push_back(bind);
    return b;
  }
  void send(const WindowEvent& e) { controls.handle(e, scene, kScreen); }
  void frame() {
    controls.beforeFrame(scene, 1.0f / 60);
    input.beginFrame(scene);
  }
  void endFrame() { input.endFrame(); }
};

TEST(Controls, ATapOnAButtonClicksItOnReleaseAndShowsItPressedMeanwhile) {
  Rig r;
  r.send(finger(T::FingerDown, 7, {640, 520}));
  EXPECT_TRUE(r.take->pressed);
  EXPECT_TRUE(r.counter.calls.empty());
  r.send(finger(T::FingerUp, 7, {642, 521}));
  EXPECT_FALSE(r.take->pressed);
  EXPECT_EQ(r.counter.calls, std::vector<std::string>{"take"});
  // Sliding off before letting go cancels the tap.
  r.send(finger(T::FingerDown, 8, {640, 520}));
  r.send(finger(T::FingerUp, 8, {300, 300}));
  EXPECT_EQ(r.counter.calls.size(), 1u);
}

TEST(Controls, ASmallButtonTakesAFingerWithin48Dp) {
  for (float density : {1.0f, 2.0f}) {
    Rig r(density);
    // The pause button is 60x40 pixels; 48 dp reach 24 dp around its centre (1230, 40).
    float reach = 24 * density - 1;
    r.send(finger(T::FingerDown, 1, {1230, 40 + reach}));
    r.send(finger(T::FingerUp, 1, {1230, 40 + reach}));
    EXPECT_EQ(r.counter.calls, std::vector<std::string>{"pause"}) << "density " << density;
    EXPECT_GE(r.controls.minTarget(), 48 * density);
  }
}

TEST(Controls, OneFingerWalksWhileAnotherLooks) {
  Rig r;
  r.send(finger(T::FingerDown, 100, {140, 580}));   // centre of the stick
  r.send(finger(T::FingerDown, 200, {900, 300}));   // the look field
  r.send(finger(T::FingerMove, 100, {140 + 80, 580}));  // full right
  r.send(finger(T::FingerMove, 200, {930, 290}, {30, -10}));
  r.frame();
  EXPECT_FLOAT_EQ(r.scene.input().axis("Horizontal"), 1.0f);
  EXPECT_NEAR(r.scene.input().axis("Vertical"), 0.0f, 1e-6);
  EXPECT_EQ(r.scene.input().lookDelta(), glm::vec2(30, 10));  // y up
  EXPECT_EQ(r.stick->finger, 0);
  r.endFrame();
  // The look finger lifts; the walking finger keeps walking.
  r.send(finger(T::FingerUp, 200, {930, 290}));
  r.frame();
  EXPECT_FLOAT_EQ(r.scene.input().axis("Horizontal"), 1.0f);
  EXPECT_EQ(r.scene.input().lookDelta(), glm::vec2(0));
  r.endFrame();
  r.send(finger(T::FingerUp, 100, {220, 580}));
  r.frame();
  EXPECT_FLOAT_EQ(r.scene.input().axis("Horizontal"), 0.0f);
  EXPECT_EQ(r.stick->finger, -1);
}

TEST(Controls, LookDragsFeelTheSameOnDenserScreens) {
  Rig r(3.0f);
  r.send(finger(T::FingerDown, 1, {900, 300}));
  r.send(finger(T::FingerMove, 1, {960, 300}, {60, 0}));
  r.frame();
  EXPECT_EQ(r.scene.input().lookDelta(), glm::vec2(20, 0));
}

// A window that only knows whether the mouse is captured (Tab).
class MouseWindow final : public Window {
 public:
  glm::ivec2 size() const override { return glm::ivec2(kScreen); }
  float density() const override { return 1; }
  bool poll(WindowEvent&) override { return false; }
  void present() override {}
  void captureMouse(bool captured) override { captured_ = captured; }
  bool mouseCaptured() const override { return captured_; }
  void setFullscreen(bool) override {}
  void makeCurrent() override {}

 private:
  bool captured_ = false;
};

// How far 100 pixels of each way of looking turn the view (in the drag the view turns by):
// a finger and the controller by the look speed, the mouse by its own; a drag with the
// mouse's button held counts 2.25 times, so a quarter turn at RotateSen 0.2 takes 200 pixels.
TEST(Controls, TheMouseLooksWithItsOwnSpeedAndADragTurnsAQuarterIn200Pixels) {
  struct Case {
    const char* how;
    long long finger;  // 0: the captured mouse
    float look, mouse;  // the player's two speeds
    float turned;
  } cases[] = {{"finger", 5, 1, 1, 100},        {"mouse drag", WindowEvent::kMouseFinger, 1, 1, 225},
               {"captured mouse", 0, 1, 1, 100}, {"finger, slow look", 5, 0.5f, 2, 50},
               {"mouse drag, fast mouse", WindowEvent::kMouseFinger, 0.5f, 2, 450},
               {"captured mouse, fast mouse", 0, 0.5f, 2, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Rig r;
    MouseWindow window;
    r.services.settings.lookSensitivity = c.look;
    r.services.settings.mouseSensitivity = c.mouse;
    if (c.finger) {
      r.send(finger(T::FingerDown, c.finger, {900, 300}));
      r.send(finger(T::FingerMove, c.finger, {1000, 300}, {100, 0}));
    } else {
      r.controls.handle(key(T::KeyDown, Key::Tab), r.scene, kScreen, &window);
      WindowEvent moved;
      moved.type = T::MouseLook;
      moved.delta = {100, 0};
      r.controls.handle(moved, r.scene, kScreen, &window);
    }
    r.frame();
    EXPECT_FLOAT_EQ(r.scene.input().lookDelta().x, c.turned);
  }
}

TEST(Controls, KeysWalkJumpAndTakeTheNewestPrompt) {
  Rig r;
  struct Case { std::vector<Key> keys; glm::vec2 stick; };
  const Case cases[] = {
      {{Key::W}, {0, 1}}, {{Key::Down}, {0, -1}}, {{Key::A}, {-1, 0}}, {{Key::Right}, {1, 0}},
      {{Key::W, Key::S}, {0, 0}}, {{Key::W, Key::D}, {0.70710677f, 0.70710677f}}};
  for (const Case& c : cases) {
    for (Key k : c.keys) r.send(key(T::KeyDown, k));
    r.frame();
    EXPECT_NEAR(r.scene.input().axis("Horizontal"), c.stick.x, 1e-5);
    EXPECT_NEAR(r.scene.input().axis("Vertical"), c.stick.y, 1e-5);
    r.endFrame();
    for (Key k : c.keys) r.send(key(T::KeyUp, k));
  }
  r.send(key(T::KeyDown, Key::Space));
  r.frame();
  EXPECT_TRUE(r.scene.input().buttonDown("Jump"));
  r.endFrame();
  r.send(key(T::KeyUp, Key::Space));
  // A second prompt appears later: E takes it, not the one shown before.
  r.take->gameObject().setActive(false);
  Button& later = r.button("Later", {100, 100}, {200, 150}, "take");
  later.prompt = true;
  later.gameObject().setActive(false);
  r.frame();
  r.endFrame();
  r.take->gameObject().setActive(true);
  r.frame();
  r.endFrame();
  later.gameObject().setActive(true);
  r.frame();
  r.endFrame();
  EXPECT_EQ(r.controls.visiblePrompt(r.scene), &later);
  r.send(key(T::KeyDown, Key::E));
  EXPECT_EQ(r.counter.calls, std::vector<std::string>{"take"});
  r.send(key(T::KeyUp, Key::E));
  // A button that is not a prompt (the torch's switch) never answers E, even when newest,
  // and with no prompt on screen E does nothing.
  Button& torch = r.button("Torch", {300, 100}, {360, 150}, "take");
  r.frame();
  r.endFrame();
  EXPECT_EQ(r.controls.visiblePrompt(r.scene), &later);
  later.gameObject().setActive(false);
  r.take->gameObject().setActive(false);
  r.frame();
  r.endFrame();
  EXPECT_TRUE(torch.canClick());
  EXPECT_EQ(r.controls.visiblePrompt(r.scene), nullptr);
  r.send(key(T::KeyDown, Key::E));
  EXPECT_EQ(r.counter.calls, std::vector<std::string>{"take"});
}

TEST(Controls, LosingTheFocusPressesThePauseButtonAndLetsEverythingGo) {
  Rig r;
  r.send(finger(T::FingerDown, 1, {140, 580}));
  r.send(finger(T::FingerMove, 1, {140, 500}));
  r.send(key(T::KeyDown, Key::W));
  WindowEvent lost;
  lost.type = T::FocusLost;
  r.send(lost);
  EXPECT_EQ(r.counter.calls, std::vector<std::string>{"pause"});
  r.frame();
  EXPECT_FLOAT_EQ(r.scene.input().axis("Vertical"), 0.0f);
  r.endFrame();
  // With the pause button hidden (the pause panel is up) nothing is pressed again.
  r.pause->gameObject().setActive(false);
  r.send(lost);
  EXPECT_EQ(r.counter.calls.size(), 1u);
}

TEST(SafeArea, ParsesFourEdgesInDpAndRefusesTheRest) {
  const ScreenInsets s = parseSafeArea("44,0,44.5,21");
  EXPECT_EQ(s.left, 44.0f);
  EXPECT_EQ(s.top, 0.0f);
  EXPECT_EQ(s.right, 44.5f);
  EXPECT_EQ(s.bottom, 21.0f);
  for (const char* bad : {"", "44", "44,0,44", "44,0,44,21,3", "44,,44,21", "-1,0,0,0", "a,0,0,0",
                          "44,0,44,21,", "nan,0,0,0", "2000,0,0,0"})
    EXPECT_THROW(parseSafeArea(bad), std::invalid_argument) << bad;
}

TEST(SafeArea, CanvasesLayTheirElementsOutClearOfTheInsetsUnlessTheyReachTheEdges) {
  Rig r;
  r.scene.services().safeArea = {60, 0, 40, 30};
  const glm::vec2 screen{1280, 720};
  // The stick sits 40 px in from the lower left of the safe area, not of the screen.
  const ScreenRect stick = screenRect(r.stick->gameObject(), screen);
  EXPECT_FLOAT_EQ(stick.min.x, 100);
  EXPECT_FLOAT_EQ(stick.max.y, 720 - 30 - 40);
  // A finger on the old place of the stick is now outside it.
  EXPECT_FALSE(stick.contains({60, 600}));
  r.canvas.getComponent<Canvas>()->safeArea = false;
  EXPECT_FLOAT_EQ(screenRect(r.stick->gameObject(), screen).min.x, 40);
  // Insets larger than the screen leave an empty rectangle, never one turned inside out.
  const ScreenRect none = safeRect(screen, {2000, 0, 2000, 0});
  EXPECT_FLOAT_EQ(none.size().x, 0);
}

TEST(WindowSize, ParsesWidthByHeightAndRefusesTheRest) {
  EXPECT_EQ(parseWindowSize("1280x720"), glm::ivec2(1280, 720));
  EXPECT_EQ(parseWindowSize("1920x1080"), glm::ivec2(1920, 1080));
  for (const char* bad : {"", "1280", "x720", "1280x", "1280x720x1", "12a0x720", "-1x720", "10x10", "99999x720"})
    EXPECT_THROW(parseWindowSize(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace nh
