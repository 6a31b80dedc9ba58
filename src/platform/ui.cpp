/*
 * Lays interface elements out in screen pixels, decides which of them a player can reach, and runs
 * what buttons and toggles are bound to. Layout recurses from an element up to its canvas, then
 * applies the Rects and the player's settings on the way back down. An accepted click is traced,
 * and bindings go in order through callBinding to Scene::invoke. The touch controls keep no values
 * of their own: they read the shared virtual input, and give nothing while unreachable.
 */
#include "platform/ui.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/input.h"
#include "platform/scene.h"

namespace nh {

// Anchors scale with the parent and offsets with the screen. The default Rect on a 1920x1080
// screen has scale 1.5, so it spans 960 ± 75 by 540 ± 75, that is (885, 465) to (1035, 615).
ScreenRect Rect::layout(const ScreenRect& parent, float scale) const {
  const glm::vec2 size = parent.size();
  ScreenRect r{parent.min + anchorMin * size + offsetMin * scale,
               parent.min + anchorMax * size + offsetMax * scale};
  const glm::vec3 s = transform().localScale();
  // Children are laid out in the scaled rectangle, so their anchors follow this scale but their
  // offsets do not.
  if (s.x != 1.0f || s.y != 1.0f) {
    const glm::vec2 p = r.min + pivot * r.size();
    r.min = p + (r.min - p) * glm::vec2(s.x, s.y);
    r.max = p + (r.max - p) * glm::vec2(s.x, s.y);
  }
  return r;
}

float uiScale(glm::vec2 screen) {
  return screen.y / kReferenceScreen.y;
}

ScreenRect safeRect(glm::vec2 screen, const ScreenInsets& insets) {
  auto edge = [](float inset, float room) {
    return std::isfinite(inset) ? std::clamp(inset, 0.0f, room) : 0.0f;
  };
  const float left = edge(insets.left, screen.x), top = edge(insets.top, screen.y);
  // The far edges never cross the near ones: on a screen 100 wide, insets of 80 left and 50 right
  // give an empty span at 80, not one from 80 to 50.
  return {{left, top},
          {std::max(left, screen.x - edge(insets.right, screen.x)),
           std::max(top, screen.y - edge(insets.bottom, screen.y))}};
}

bool isPlayerControl(const GameObject& object) {
  if (!object.getComponent<Joystick>() && !object.getComponent<TouchLook>() &&
      !object.getComponent<VirtualButton>())
    return false;
  const Canvas* canvas = canvasOf(object);
  return canvas && canvas->playerControls;
}

float playerControlSize(const GameObject& object) {
  if (!object.getComponent<Joystick>() && !object.getComponent<VirtualButton>()) return 1.0f;
  return isPlayerControl(object) ? object.scene().services().settings.controlSize : 1.0f;
}

namespace {

// The player's layout of a control: grown or shrunk about its centre, and for a left-handed
// player mirrored across its parent (the stick goes right, the look field and buttons left).
ScreenRect playerLayout(const GameObject& object, ScreenRect r, const ScreenRect& parent) {
  if (!isPlayerControl(object)) return r;
  const PlayerSettings& p = object.scene().services().settings;
  const float size = playerControlSize(object);
  if (size != 1.0f) {
    const glm::vec2 c = (r.min + r.max) * 0.5f, half = r.size() * 0.5f * size;
    r = {c - half, c + half};
  }
  if (p.leftHanded) {
    // Reflects x about the parent's middle: in a parent from 0 to 1280, a control at 100 to 300
    // moves to 980 to 1180. Left and right swap so that min stays below max.
    const float across = parent.min.x + parent.max.x;
    r = {{across - r.max.x, r.min.y}, {across - r.min.x, r.max.y}};
  }
  return r;
}

}  // namespace

ScreenRect screenRect(const GameObject& object, glm::vec2 screen) {
  const ScreenRect whole{{0.0f, 0.0f}, screen};
  // A canvas ends the recursion, even one nested under another, and so does an object without a
  // parent.
  if (object.getComponent<Canvas>() || !object.parent()) return whole;
  const GameObject& up = *object.parent();
  const Canvas* canvas = up.getComponent<Canvas>();
  // The safe area is applied once, for direct children of the canvas; deeper elements inherit it
  // through their parent's rectangle.
  const ScreenRect parent = canvas && canvas->safeArea
                                ? safeRect(screen, up.scene().services().safeArea)
                                : screenRect(up, screen);
  const Rect* rect = object.getComponent<Rect>();
  return playerLayout(object, rect ? rect->layout(parent, uiScale(screen)) : parent, parent);
}

Canvas* canvasOf(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (Canvas* c = o->getComponent<Canvas>()) return c;
  return nullptr;
}

bool reachable(const Component& element) {
  if (!element.isActiveAndEnabled()) return false;
  const Canvas* canvas = canvasOf(element.gameObject());
  return !canvas || canvas->isActiveAndEnabled();
}

namespace {

// Learns an operation's parameter type by letting the behaviour list its operations, without
// calling any. The first match wins. The pointer found is used after the finder is gone, so
// behaviours must pass strings that outlive the listing.
class ParameterFinder final : public Operations {
 public:
  explicit ParameterFinder(std::string_view want) : want_(want) {}
  void add(const char* name, const char* parameter,
           std::function<void(const OperationArg&)>) override {
    if (!found && want_ == name) found = parameter;
  }
  const char* found = nullptr;

 private:
  std::string_view want_;
};

}  // namespace

const char* operationParameter(GameObject& target, std::string_view behaviour,
                               std::string_view operation) {
  for (auto& c : target.components()) {
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (!b || behaviour != b->typeName()) continue;
    ParameterFinder finder(operation);
    b->operations(finder);
    return finder.found;  // the first behaviour of that name decides, as Scene::invoke does
  }
  return nullptr;
}

bool parseArgument(std::string_view parameter, std::string_view text, OperationArg& out) {
  // Accepts a number only when it uses up the whole text and fits the type: "12" parses as an int,
  // while "12a", an empty text and "3000000000" do not. `out` is written only on success.
  auto whole = [&](auto value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return false;
    out = value;
    return true;
  };
  if (parameter.empty()) {
    out = std::monostate{};
    return true;
  }
  if (parameter == "string") {
    out = std::string(text);
    return true;
  }
  if (parameter == "bool") {
    if (text == "true") {
      out = true;
      return true;
    }
    if (text == "false") {
      out = false;
      return true;
    }
    return false;
  }
  if (parameter == "int") return whole(int{});
  if (parameter == "float") {
    // from_chars reads "0.5" the same whatever the locale says about decimal commas.
    if (!whole(float{})) return false;
    // from_chars also reads "inf" and "nan", which are refused here. `out` already holds the value
    // by then, so callers must ignore it on false.
    return std::isfinite(std::get<float>(out));
  }
  return false;
}

bool callBinding(Scene& scene, const Binding& binding, const OperationArg& argument) {
  auto* target = static_cast<GameObject*>(binding.target.raw());
  if (!target) return false;
  return scene.invoke(*target, binding.behaviour, binding.operation, argument);
}

bool callBinding(Scene& scene, const Binding& binding) {
  auto* target = static_cast<GameObject*>(binding.target.raw());
  if (!target) return false;
  const char* parameter = operationParameter(*target, binding.behaviour, binding.operation);
  // Null means there is no such operation; an empty string is a real operation that takes no
  // argument, and goes on.
  if (!parameter) return false;
  OperationArg arg;
  if (!parseArgument(parameter, binding.argument, arg)) return false;
  return scene.invoke(*target, binding.behaviour, binding.operation, arg);
}

bool Button::click() {
  // Checked once for the whole click: a binding that disables the button does not stop the ones
  // after it.
  if (!canClick()) return false;
  scene().trace("click", &gameObject());
  // Copied: an operation may change this button's bindings or destroy its object.
  const std::vector<Binding> bindings = onClick;
  // Taken before the loop, since the button may no longer exist after the first binding.
  Scene& s = scene();
  for (const Binding& b : bindings) callBinding(s, b);
  return true;
}

void Toggle::setIsOn(bool on) {
  // Besides sparing needless notifications, this ends the recursion: the calls below pass false,
  // so they never search the group themselves.
  if (on == isOn_) return;
  if (on && !group.empty()) {
    for (GameObject* o : scene().allObjects())
      for (Toggle* other : o->getComponents<Toggle>())
        if (other != this && other->group == group) other->setIsOn(false);
  }
  // Set only after the others are off, so while their bindings run this toggle still reads as off
  // and no two in the group are seen on together by this change.
  isOn_ = on;
  scene().trace("toggle", &gameObject(), {{"value", on}});
  const std::vector<Binding> bindings = onValueChanged;
  Scene& s = scene();
  for (const Binding& b : bindings) {
    // A binding with its own argument gets that same argument whether the toggle went on or off.
    if (b.argument.empty())
      callBinding(s, b, OperationArg(on));
    else
      callBinding(s, b);
  }
}

bool Toggle::click() {
  if (!canClick()) return false;
  scene().trace("click", &gameObject());
  // A tap on the active toggle of a group changes nothing, yet it is traced and still counts as an
  // accepted click.
  if (!(isOn_ && !group.empty())) setIsOn(!isOn_);
  return true;
}

// Reads axes shared by the whole scene, so two reachable joysticks give the same value.
glm::vec2 Joystick::value() const {
  if (!reachable(*this)) return glm::vec2(0.0f);
  const Input& in = scene().input();
  return {in.axis("Horizontal"), in.axis("Vertical")};
}

glm::vec2 TouchLook::delta() const {
  if (!reachable(*this)) return glm::vec2(0.0f);
  return scene().input().lookDelta();
}

bool VirtualButton::held() const {
  return reachable(*this) && scene().input().button(button);
}

}  // namespace nh
