#pragma once
// The on-screen interface: canvases, rectangles laid out against a 1280x720 reference
// screen, images, buttons, toggles and the touch controls (joystick, look field, virtual
// buttons).
//
// Scene files set these through their fields like any component. What a finger is doing
// lives here too, so the window layer and `sim` feed the same state and the renderer draws
// it: `pressed`/`finger` on buttons and touch controls (finger -1: none). The input values
// themselves (stick, held buttons, look drag) live in the virtual input (engine/input), which
// reads these components to decide what a player can reach.
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/behaviour.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/services.h"

namespace nh {

// The size of the screen that rect offsets are written against.
inline constexpr glm::vec2 kReferenceScreen{1280.0f, 720.0f};

// The root of a piece of interface; everything under it with a Rect is laid out on it.
// A disabled canvas, or one on an inactive object, shows nothing and takes no touches.
class Canvas final : public Component {
  NH_COMPONENT(Canvas, "ui")
 public:
  int sortOrder = 0;  // higher canvases draw on top and take touches first
  // Lay the elements out inside the screen's safe area (clear of a phone's notch and rounded
  // corners). A canvas of full-screen backgrounds or fades turns it off to reach the edges.
  bool safeArea = true;
  // The player's control size, opacity and left-handed layout apply to the joystick, look
  // field and virtual buttons on this canvas. A menu of virtual buttons turns it off.
  bool playerControls = true;
  void fields(FieldVisitor& v) override {
    v("sortOrder", sortOrder)("safeArea", safeArea)("playerControls", playerControls);
  }
};

// A screen rectangle in pixels, origin at the top left, y down (as touches arrive).
struct ScreenRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 size() const { return max - min; }
  bool contains(glm::vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

// Where an element sits inside its parent's rectangle (or the whole screen under a canvas).
// Anchors are fractions of the parent (0,0 top left, 1,1 bottom right); offsets move the
// rectangle's corners away from the anchored points in reference pixels. The pivot is the
// point (a fraction of the rectangle) about which the object's scale shrinks or grows it.
class Rect final : public Component {
  NH_COMPONENT(Rect, "ui")
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 offsetMin{-50.0f, -50.0f};
  glm::vec2 offsetMax{50.0f, 50.0f};

  // Shifts both corners (the "UI offset" an animation track moves).
  void translate(glm::vec2 delta) {
    offsetMin += delta;
    offsetMax += delta;
  }
  glm::vec2 offset() const { return (offsetMin + offsetMax) * 0.5f; }
  void setOffset(glm::vec2 centre) { translate(centre - offset()); }

  // This rectangle inside `parent`, with `scale` screen pixels per reference pixel.
  ScreenRect layout(const ScreenRect& parent, float scale) const;

  void fields(FieldVisitor& v) override {
    v("anchorMin", anchorMin)("anchorMax", anchorMax)("pivot", pivot)("offsetMin", offsetMin)(
        "offsetMax", offsetMax);
  }
};

// Screen pixels per reference pixel: the reference height fills the screen's height, and
// anchors take up the difference in width (phones are wider than 16:9).
float uiScale(glm::vec2 screen);
// The screen rectangle of an element on a screen of that size: its Rect inside the Rects of
// its parents, up to the canvas, which covers the whole screen. An object with no Rect takes
// its parent's rectangle.
ScreenRect screenRect(const GameObject& object, glm::vec2 screen);
// The screen without the insets, never turned inside out by insets larger than the screen.
ScreenRect safeRect(glm::vec2 screen, const ScreenInsets& insets);
// The canvas an element belongs to (itself or the nearest parent with one), or null.
Canvas* canvasOf(const GameObject& object);
// Whether the object carries one of the player's on-screen controls (joystick, look field,
// virtual button) on a canvas whose `playerControls` is on: the player's control settings
// apply to it and to everything under it.
bool isPlayerControl(const GameObject& object);
// The player's control size on this object when it is a joystick or a virtual button on such
// a canvas, else 1 (the look field keeps its area).
float playerControlSize(const GameObject& object);
// Whether a player can see and touch the element: its object is active, it is enabled and
// its canvas, if it has one, is enabled and active.
bool reachable(const Component& element);

class Image final : public Component {
  NH_COMPONENT(Image, "ui")
 public:
  glm::vec4 color{1, 1, 1, 1};
  std::string texture;  // a file under assets/, or "" for a flat colour
  void fields(FieldVisitor& v) override { v("color", color)("texture", texture); }
};

// Calls the operation a binding names: `argument` is parsed for the operation's parameter
// type. A binding whose target is gone, inactive, or names no such operation does nothing.
// Returns whether the operation was reached.
bool callBinding(Scene& scene, const Binding& binding);
// The same with the argument given (a toggle passes its new state when the binding has none).
bool callBinding(Scene& scene, const Binding& binding, const OperationArg& argument);
// The parameter type of `behaviour`'s operation `operation` on `target` ("", "bool", "int",
// "float", "string"), or null when there is no such behaviour or operation.
const char* operationParameter(GameObject& target, std::string_view behaviour,
                               std::string_view operation);
// Reads `text` as an argument of that parameter type; false when it does not parse.
bool parseArgument(std::string_view parameter, std::string_view text, OperationArg& out);

// A tappable button. A click reaches its bindings only while the button is reachable and
// interactable, as a player could tap it.
class Button final : public Component {
  NH_COMPONENT(Button, "ui")
 public:
  bool interactable = true;
  std::vector<Binding> onClick;
  // A prompt for what the player looks at: the buttons E and the controller's X take. The
  // look ray marks the prompts it shows; a scene marks any other.
  bool prompt = false;
  bool pressed = false;  // a finger is down on it (drawn darker)
  int finger = -1;

  bool canClick() const { return interactable && reachable(*this); }
  // A player's tap: traced as "click", then every binding in order. False when refused.
  bool click();

  void fields(FieldVisitor& v) override {
    v("interactable", interactable)("onClick", onClick)("prompt", prompt)
        .state("pressed", pressed)
        .state("finger", finger);
  }
};

// An on/off switch. Setting its state, from a tap or from code, notifies the value-changed
// bindings with the new state. Toggles that share a non-empty `group` in the scene are
// exclusive: turning one on turns the others off first (each notified with false); a tap on
// the one that is on leaves it on.
class Toggle final : public Component {
  NH_COMPONENT(Toggle, "ui")
 public:
  bool interactable = true;
  std::string group;
  std::vector<Binding> onValueChanged;
  bool pressed = false;
  int finger = -1;

  bool isOn() const { return isOn_; }
  // Traced as "toggle"; nothing happens when the state is already `on`.
  void setIsOn(bool on);
  bool canClick() const { return interactable && reachable(*this); }
  // A player's tap: flips the state (see `group`). False when refused.
  bool click();

  void fields(FieldVisitor& v) override {
    v("isOn", isOn_)("interactable", interactable)("group", group)("onValueChanged", onValueChanged)
        .state("pressed", pressed)
        .state("finger", finger);
  }

 private:
  bool isOn_ = false;
};

// The on-screen stick. Its value comes from the virtual input; while the control is
// disabled or its object inactive it gives no input. `radius` is how far the knob travels,
// in reference pixels; deflections under `deadZone` (0-1) read as none.
class Joystick final : public Component {
  NH_COMPONENT(Joystick, "ui")
 public:
  float radius = 80;
  float deadZone = 0.05f;
  int finger = -1;

  // (Horizontal, Vertical) as the behaviours read them, 0 when the control gives no input.
  glm::vec2 value() const;

  void fields(FieldVisitor& v) override {
    v("radius", radius)("deadZone", deadZone).state("finger", finger);
  }
};

// The drag area the player looks around with.
class TouchLook final : public Component {
  NH_COMPONENT(TouchLook, "ui")
 public:
  int finger = -1;
  // The finger's movement since the previous frame in pixels, x right, y up; 0 while not
  // pressed or while the field is not reachable.
  glm::vec2 delta() const;
  void fields(FieldVisitor& v) override { v.state("finger", finger); }
};

// An on-screen button read through the virtual input by name ("Jump", "on", "off", "low",
// "medium", "high", "ultra"). While it is not reachable, its name reads as not pressed.
class VirtualButton final : public Component {
  NH_COMPONENT(VirtualButton, "ui")
 public:
  std::string button = "Jump";
  int finger = -1;
  bool held() const;
  void fields(FieldVisitor& v) override { v("button", button).state("finger", finger); }
};

}  // namespace nh
