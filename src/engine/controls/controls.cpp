/*
 * Routes window events to the scene's controls and the virtual input. handle() acts on each event
 * at once, while held keys and controller sticks are just stored, and beforeFrame() applies them
 * once per frame. A finger stays tied to the control it landed on until it lifts, wherever it
 * moves. The stick and the look press are shared between sources: a finger on the stick shuts out
 * the keys, and a source that stops looking releases the press only when the others it checks are
 * not looking. sceneChanged() has to run when the scene is replaced, as shown_ holds plain button
 * pointers.
 */
#include "engine/controls/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/input/ui_system.h"

namespace nh {
namespace {

constexpr float kPadDeadZone = 0.2f;
constexpr float kPadLookRate = 700;  // density-independent pixels per second at full tilt
// A drag with the mouse's button held counts this many times a finger's: a hand on a mouse
// moves far less than a thumb across a phone, so at the scenes' turning speed (RotateSen
// 0.2 degrees a pixel) a quarter turn takes a drag of about 200 pixels instead of 450.
// A captured mouse (Tab) moves freely and keeps one to one.
constexpr float kMouseDragGain = 2.25f;

// Visits an object before its children and skips the whole subtree of an inactive one, which is
// why activeSelf() is enough here.
template <class F>
void eachActive(GameObject& o, F&& f) {
  if (!o.activeSelf()) return;
  f(o);
  for (GameObject* c : o.children()) eachActive(*c, f);
}

template <class F>
void eachActive(Scene& scene, F&& f) {
  for (GameObject* r : scene.roots()) eachActive(*r, f);
}

bool isPause(const Button& b) {
  return std::any_of(b.onClick.begin(), b.onClick.end(),
                     [](const Binding& x) { return x.operation == "pauseplay"; });
}

// Widens each side separately about the centre: 30 by 60 with a minimum of 48 becomes 48 by 60.
// Larger rectangles are unchanged.
ScreenRect grown(ScreenRect r, float min) {
  glm::vec2 c = (r.min + r.max) * 0.5f;
  glm::vec2 half = glm::max(r.size(), glm::vec2(min)) * 0.5f;
  return {c - half, c + half};
}

// Rescales from the edge of the dead zone, so the value starts at 0 instead of jumping to 0.2: a
// length of 0.6 gives 0.5, and 1 gives 1. The early return also keeps a zero length out of the
// division.
glm::vec2 padValue(glm::vec2 v) {
  float len = glm::length(v);
  if (len < kPadDeadZone) return glm::vec2(0);
  return v / len * std::min(1.0f, (len - kPadDeadZone) / (1 - kPadDeadZone));
}

}  // namespace

// Gives a finger the lowest free number and keeps it until fingerUp() erases it. With slots 0 and
// 1 taken, once 0 lifts the next new finger gets 0.
int Controls::slotOf(long long id) {
  if (auto it = slots_.find(id); it != slots_.end()) return it->second;
  int slot = 0;
  while (std::any_of(slots_.begin(), slots_.end(), [&](auto& s) { return s.second == slot; })) ++slot;
  slots_[id] = slot;
  return slot;
}

Component* Controls::targetAt(Scene& scene, glm::vec2 p, glm::vec2 screen) const {
  Component* picked = UiSystem::pick(scene, p, screen);
  // A look area is not a final answer: a small button near the finger goes before it.
  if (picked && !dynamic_cast<TouchLook*>(picked)) return picked;
  // A small button still takes a finger within the smallest touch target around it.
  Component* best = nullptr;
  float bestDistance = 1e9f;
  eachActive(scene, [&](GameObject& o) {
    for (auto& c : o.components()) {
      Component* e = c.get();
      bool tappable = dynamic_cast<Button*>(e) || dynamic_cast<Toggle*>(e) || dynamic_cast<VirtualButton*>(e);
      if (!tappable || !reachable(*e)) continue;
      ScreenRect r = screenRect(o, screen);
      if (!grown(r, minTarget()).contains(p)) continue;
      float d = glm::length((r.min + r.max) * 0.5f - p);
      // Where grown rectangles overlap, the nearest centre wins; on a tie, the first one met.
      if (d < bestDistance) { bestDistance = d; best = e; }
    }
  });
  // With no button near, this is the look area, or null when nothing was hit.
  return best ? best : picked;
}

void Controls::updateStick(const Joystick& j, glm::vec2 p, glm::vec2 screen) {
  ScreenRect r = screenRect(j.gameObject(), screen);
  glm::vec2 centre = (r.min + r.max) * 0.5f;
  // At least one pixel, so a radius of zero can't cause a division by zero.
  float reach = std::max(1.0f, j.radius * uiScale(screen) * playerControlSize(j.gameObject()));
  glm::vec2 v = (p - centre) / reach;
  input_.setStick({v.x, -v.y});  // screen y grows downward, the stick's upward
}

glm::vec2 Controls::playerLook(glm::vec2 up, const Scene& scene, Looker by) {
  const PlayerSettings& p = scene.services().settings;
  // With a mouse sensitivity of 1, a drag of 100 counts as 225, and as 100 when the mouse is
  // captured.
  if (by == Looker::Finger) up *= p.lookSensitivity;
  else up *= p.mouseSensitivity * (by == Looker::MouseDrag ? kMouseDragGain : 1.0f);
  if (p.invertY) up.y = -up.y;
  return up;
}

void Controls::lookBy(glm::vec2 pixelsDown, const Scene& scene, Looker by) {
  // Dividing by the density makes a swipe count alike on any screen: 30 pixels at density 3 are 10
  // units. The sign of y turns because playerLook() takes up as positive.
  input_.addLookDrag(playerLook(glm::vec2(pixelsDown.x, -pixelsDown.y) / density_, scene, by));
}

void Controls::fingerDown(long long id, glm::vec2 p, Scene& scene, glm::vec2 screen) {
  Component* target = targetAt(scene, p, screen);
  // A finger that hits nothing is not recorded, so its later moves and its lift are ignored.
  if (!target) return;
  int slot = slotOf(id);
  touches_[id] = {Ref<Component>(target), p, p};
  if (auto* b = dynamic_cast<Button*>(target)) {
    // Just the pressed look; the click waits for the finger to lift.
    b->pressed = true;
    b->finger = slot;
  } else if (auto* t = dynamic_cast<Toggle*>(target)) {
    t->pressed = true;
    t->finger = slot;
  } else if (auto* j = dynamic_cast<Joystick*>(target)) {
    j->finger = slot;
    // Keeps beforeFrame() from overwriting the finger's stick with the keys' value.
    stickFromFinger_ = true;
    updateStick(*j, p, screen);
  } else if (auto* l = dynamic_cast<TouchLook*>(target)) {
    l->finger = slot;
    input_.setLookPressed(true);
  } else if (auto* v = dynamic_cast<VirtualButton*>(target)) {
    v->finger = slot;
    input_.setButton(v->button, true);
  }
}

void Controls::fingerMove(long long id, glm::vec2 p, glm::vec2 delta, Scene& scene, glm::vec2 screen) {
  auto it = touches_.find(id);
  if (it == touches_.end()) return;
  it->second.last = p;
  Component* target = it->second.target.get();
  // The stick follows the finger's position, the view its movement. If the target has gone, both
  // casts fail and nothing happens.
  if (auto* j = dynamic_cast<Joystick*>(target)) updateStick(*j, p, screen);
  else if (dynamic_cast<TouchLook*>(target))
    lookBy(delta, scene, id == WindowEvent::kMouseFinger ? Looker::MouseDrag : Looker::Finger);
}

void Controls::fingerUp(long long id, glm::vec2 p, Scene& scene, glm::vec2 screen) {
  auto it = touches_.find(id);
  slots_.erase(id);
  if (it == touches_.end()) return;
  Component* target = it->second.target.get();
  // Erased before the searches below, so that `other` finds only fingers still down and not this
  // one.
  touches_.erase(it);
  if (!target) return;  // gone while the finger was down
  // A lift counts within the smallest touch target too, matching what fingerDown() accepts;
  // sliding further off cancels the click.
  auto over = [&] { return grown(screenRect(target->gameObject(), screen), minTarget()).contains(p); };
  if (auto* b = dynamic_cast<Button*>(target)) {
    b->pressed = false;
    b->finger = -1;
    if (over() && b->canClick()) b->click();
  } else if (auto* t = dynamic_cast<Toggle*>(target)) {
    t->pressed = false;
    t->finger = -1;
    if (over() && t->canClick()) t->click();
  } else if (auto* j = dynamic_cast<Joystick*>(target)) {
    j->finger = -1;
    stickFromFinger_ = false;
    input_.setStick({0, 0});
  } else if (auto* l = dynamic_cast<TouchLook*>(target)) {
    l->finger = -1;
    bool other = std::any_of(touches_.begin(), touches_.end(),
                             [](auto& t) { return dynamic_cast<TouchLook*>(t.second.target.get()); });
    // The look press is shared, so it ends only when no other finger is on a look area and the
    // mouse isn't captured.
    if (!other && !mouseLook_) input_.setLookPressed(false);
  } else if (auto* v = dynamic_cast<VirtualButton*>(target)) {
    v->finger = -1;
    // Several controls may drive the same named button; it stays down while another finger holds
    // one of them.
    bool other = std::any_of(touches_.begin(), touches_.end(), [&](auto& t) {
      auto* o = dynamic_cast<VirtualButton*>(t.second.target.get());
      return o && o->button == v->button;
    });
    if (!other) input_.setButton(v->button, false);
  }
}

// Held keys, controller sticks and mouse capture are kept: a W still held walks on in the new
// scene from the next beforeFrame().
void Controls::sceneChanged() {
  touches_.clear();
  slots_.clear();
  shown_.clear();
  stickFromFinger_ = false;
  input_.setStick({0, 0});
  input_.setLookPressed(mouseLook_);
}

Button* Controls::pauseButton(Scene& scene) {
  Button* found = nullptr;
  eachActive(scene, [&](GameObject& o) {
    // The walk can't be stopped early, so once a button is found the remaining visits return at
    // once.
    if (found) return;
    for (Button* b : o.getComponents<Button>())
      if (isPause(*b) && b->canClick()) { found = b; return; }
  });
  return found;
}

// Works on the buttons recorded by the last beforeFrame(). If the newest prompt can no longer be
// clicked the answer is null, not the next older one.
Button* Controls::visiblePrompt(Scene& scene) {
  Button* best = nullptr;
  long long newest = -1;
  for (auto& [b, frame] : shown_) {
    if (frame > newest && b->prompt && !isPause(*b)) {
      newest = frame;
      best = const_cast<Button*>(b);
    }
  }
  return best && best->canClick() ? best : nullptr;
}

bool Controls::handle(const WindowEvent& e, Scene& scene, glm::vec2 screen, Window* window) {
  using T = WindowEvent::Type;
  switch (e.type) {
    case T::Quit: return true;
    case T::FocusLost: {
      // Lets go by hand instead of through fingerUp(), so that losing the focus doesn't click the
      // button under a finger.
      for (auto& [id, t] : touches_) {
        if (auto* b = dynamic_cast<Button*>(t.target.get())) { b->pressed = false; b->finger = -1; }
        if (auto* g = dynamic_cast<Toggle*>(t.target.get())) { g->pressed = false; g->finger = -1; }
        if (auto* v = dynamic_cast<VirtualButton*>(t.target.get())) { v->finger = -1; input_.setButton(v->button, false); }
        if (auto* j = dynamic_cast<Joystick*>(t.target.get())) j->finger = -1;
        if (auto* l = dynamic_cast<TouchLook*>(t.target.get())) l->finger = -1;
      }
      touches_.clear();
      slots_.clear();
      // The release of a key may go to another window; a W left in the set would keep the player
      // walking.
      keys_.clear();
      pad_ = padLook_ = glm::vec2(0);
      stickFromFinger_ = false;
      input_.setStick({0, 0});
      if (window && window->mouseCaptured()) window->captureMouse(false);
      mouseLook_ = false;
      input_.setLookPressed(false);
      // Play stops while the player is away; the pause panel waits for them.
      if (Button* pause = pauseButton(scene)) pause->click();
      return false;
    }
    case T::FingerDown: fingerDown(e.finger, e.position, scene, screen); return false;
    case T::FingerMove: fingerMove(e.finger, e.position, e.delta, scene, screen); return false;
    case T::FingerUp: fingerUp(e.finger, e.position, scene, screen); return false;
    case T::MouseLook: if (mouseLook_) lookBy(e.delta, scene, Looker::CapturedMouse); return false;
    case T::KeyDown:
      keys_.insert(int(e.key));
      // Stops the repeats of a held key, so holding Space jumps once and holding Tab doesn't flip
      // the capture back and forth.
      if (e.repeat) return false;
      switch (e.key) {
        case Key::Space: input_.tapButton("Jump"); break;
        case Key::E: if (Button* b = visiblePrompt(scene)) b->click(); break;
        case Key::Tab:
          if (window) {
            window->captureMouse(!window->mouseCaptured());
            // Reads the state back from the window, so looking follows what the window reports and
            // not what was asked of it.
            mouseLook_ = window->mouseCaptured();
            input_.setLookPressed(mouseLook_);
          }
          break;
        case Key::Escape:
          // With the mouse captured, the first Escape only frees it; a second one presses pause.
          if (window && window->mouseCaptured()) {
            window->captureMouse(false);
            mouseLook_ = false;
            input_.setLookPressed(false);
          } else if (Button* pause = pauseButton(scene)) {
            pause->click();
          }
          break;
        case Key::Back: input_.setBack(true); break;
        default: break;
      }
      return false;
    case T::KeyUp:
      keys_.erase(int(e.key));
      if (e.key == Key::Back) input_.setBack(false);
      return false;
    case T::PadAxis:
      // Only stored: a stick held still may send no more events, yet beforeFrame() must go on
      // applying it.
      if (e.axis == PadAxis::LeftX) pad_.x = e.value;
      if (e.axis == PadAxis::LeftY) pad_.y = e.value;
      if (e.axis == PadAxis::RightX) padLook_.x = e.value;
      if (e.axis == PadAxis::RightY) padLook_.y = e.value;
      return false;
    case T::PadButtonDown:
      switch (e.button) {
        case PadButton::South: input_.tapButton("Jump"); break;
        case PadButton::West: if (Button* b = visiblePrompt(scene)) b->click(); break;
        case PadButton::Start: if (Button* pause = pauseButton(scene)) pause->click(); break;
        case PadButton::East: input_.setBack(true); break;
        default: break;
      }
      return false;
    case T::PadButtonUp:
      if (e.button == PadButton::East) input_.setBack(false);
      return false;
    default: return false;
  }
}

// Call once per frame, before the scene runs. The order inside is free of ties: prompts, then the
// stick, then the controller's look.
void Controls::beforeFrame(Scene& scene, float dt) {
  // Which buttons are on screen, and since when (the newest is the prompt E takes). Buttons
  // that come in the same frame are numbered in scene order, so of two the later one, drawn on
  // top, is the newer: never the order of their addresses, which differs between allocators.
  std::map<const Button*, long long> now;
  eachActive(scene, [&](GameObject& o) {
    for (Button* b : o.getComponents<Button>()) {
      if (!b->canClick()) continue;
      // A button seen last frame keeps its number; one that was away gets a new one. With A at 1
      // and B at 2, A hiding for a frame and returning becomes 3, the newest.
      auto it = shown_.find(b);
      now[b] = it != shown_.end() ? it->second : ++seen_;
    }
  });
  // Replacing the map drops the buttons no longer clickable, and with them their pointers.
  shown_ = std::move(now);

  if (!stickFromFinger_) {
    auto held = [&](Key k) { return keys_.count(int(k)) > 0; };
    // Opposite keys cancel out. Keys and controller are added together, so the sum can be longer
    // than 1.
    glm::vec2 v{0};
    if (held(Key::A) || held(Key::Left)) v.x -= 1;
    if (held(Key::D) || held(Key::Right)) v.x += 1;
    if (held(Key::W) || held(Key::Up)) v.y += 1;
    if (held(Key::S) || held(Key::Down)) v.y -= 1;
    glm::vec2 pad = padValue(pad_);
    v += glm::vec2(pad.x, -pad.y);
    input_.setStick(v);
  }
  glm::vec2 look = padValue(padLook_);
  bool fingerLook = std::any_of(touches_.begin(), touches_.end(),
                                [](auto& t) { return dynamic_cast<TouchLook*>(t.second.target.get()); });
  if (look != glm::vec2(0)) {
    input_.setLookPressed(true);
    // The rate is already in density-independent pixels, hence no division as in lookBy(). At full
    // tilt and dt = 1/60 this adds about 11.7 units before sensitivity, so the turning speed
    // doesn't depend on the frame rate.
    input_.addLookDrag(playerLook(glm::vec2(look.x, -look.y) * kPadLookRate * dt, scene, Looker::Finger));
    padLooking_ = true;
  } else if (padLooking_) {
    // Makes the release happen once, in the first frame the stick is back at rest; releasing in
    // each idle frame would act without the controller having looked.
    padLooking_ = false;
    if (!fingerLook && !mouseLook_) input_.setLookPressed(false);
  }
}

}  // namespace nh
