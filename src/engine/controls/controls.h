#pragma once
// Turns what the player does in the window into the scene's on-screen controls and the
// virtual input:
// - fingers, each followed by its id, so one walks on the stick while another looks; the
//   mouse's left button is one more finger;
// - keyboard: WASD or arrows walk, space jumps, E taps the prompt on screen, Tab captures the
//   mouse to look, Escape lets it go (or presses the pause button);
// - a game controller: left stick walks, right stick looks, A jumps, X takes the prompt,
//   Start pauses, B is the back key.
// Losing the focus presses the scene's pause button (a button bound to "pauseplay").
#include <map>
#include <set>

#include <glm/vec2.hpp>

#include "engine/input/virtual_input.h"
#include "engine/window/window.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace nh {

class Controls {
 public:
  // `density`: screen pixels per density-independent pixel.
  Controls(VirtualInput& input, float density) : input_(input), density_(density > 0 ? density : 1) {}

  // One event from the window, between frames. `screen` is the drawable size in pixels.
  // Returns true when the event asks to quit.
  bool handle(const WindowEvent& e, Scene& scene, glm::vec2 screen, Window* window = nullptr);
  // Before each frame: keyboard and controller stick into the virtual input, and the
  // controller's look at its rate over `dt` real seconds.
  void beforeFrame(Scene& scene, float dt);
  // A new scene: fingers on the old one are let go.
  void sceneChanged();

  // The smallest touch target, in pixels: 48 density-independent pixels.
  float minTarget() const { return 48 * density_; }
  // The element a finger at `p` takes: what the UI picks there, else the nearest button,
  // toggle or virtual button whose rectangle, grown to the smallest touch target, holds it.
  Component* targetAt(Scene& scene, glm::vec2 p, glm::vec2 screen) const;
  // The button E and the controller's X tap: of the buttons marked as prompts, the one shown
  // most recently. Other buttons (the torch's switch, menus) are never taken by a key.
  Button* visiblePrompt(Scene& scene);
  // The key that takes a prompt, shown as a key cap beside it where a keyboard is the rule.
  static constexpr const char* kPromptKey = "E";
  // The prompt that wears the key cap: the one E takes, on a desktop; none on a phone, where
  // prompts are tapped.
  Button* keyCapPrompt(Scene& scene) { return scene.isAndroid() ? nullptr : visiblePrompt(scene); }
  // The scene's pause button, when it is reachable.
  static Button* pauseButton(Scene& scene);

 private:
  struct Touch {
    Ref<Component> target;
    glm::vec2 start{0}, last{0};
  };
  void fingerDown(long long id, glm::vec2 p, Scene& scene, glm::vec2 screen);
  void fingerMove(long long id, glm::vec2 p, glm::vec2 delta, Scene& scene, glm::vec2 screen);
  void fingerUp(long long id, glm::vec2 p, Scene& scene, glm::vec2 screen);
  void updateStick(const Joystick& j, glm::vec2 p, glm::vec2 screen);
  // What moves the view: its drags are scaled by the player's sensitivity for it.
  enum class Looker { Finger, MouseDrag, CapturedMouse };
  // A look drag (x right, y up) with the player's sensitivity and invert Y: the mouse has a
  // sensitivity of its own, fingers and the controller share one.
  static glm::vec2 playerLook(glm::vec2 up, const Scene& scene, Looker by);
  void lookBy(glm::vec2 pixelsDown, const Scene& scene, Looker by);
  int slotOf(long long id);

  VirtualInput& input_;
  float density_;
  std::map<long long, Touch> touches_;
  std::map<long long, int> slots_;
  std::set<int> keys_;
  glm::vec2 pad_{0}, padLook_{0};
  bool stickFromFinger_ = false;
  bool mouseLook_ = false;
  bool padLooking_ = false;
  // When each button was first seen reachable (a count of the buttons seen coming), to tell
  // which prompt is newest.
  std::map<const Button*, long long> shown_;
  long long seen_ = 0;
};

}  // namespace nh
