/*
 * Draws the test ad and the test banner over the game and turns input into answers for the ad
 * service. service_ says what is showing; update() adds up how long that ad has awaited the
 * player, and remaining() derives the countdown from it. handle() and boxes() both take their
 * rectangles from layout(), so the buttons are pressed where they are drawn. bannerKeepClear()
 * supplies the areas that boxes() checks before it shows the banner.
 */
#include "engine/window/ad_overlay.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/scene.h"

namespace nh {

namespace {

bool inside(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  return p.x >= a.x && p.y >= a.y && p.x <= b.x && p.y <= b.y;
}

bool meet(const ScreenRect& r, glm::vec2 a, glm::vec2 b) {
  // Strict comparisons: rectangles that only share an edge do not meet, whereas inside() counts
  // the edge as part of the box.
  return r.min.x < b.x && a.x < r.max.x && r.min.y < b.y && a.y < r.max.y;
}

template <typename T>
bool reachableOn(const GameObject& o) {
  for (const T* c : o.getComponents<T>())
    if (reachable(*c)) return true;
  return false;
}

}  // namespace

AdOverlay::Layout AdOverlay::layout(glm::vec2 s) {
  // Against the 1280x720 reference, scaled with the screen's height.
  const float u = s.y / 720.0f;
  // At 1280x720 u is 1: Skip spans x 390 to 610 and Close 670 to 890, both y 570 to 642, and the
  // banner x 276 to 1004, y 664 to 720.
  Layout l;
  const glm::vec2 size{220 * u, 72 * u};
  const float y = s.y - 150 * u;
  l.skipMin = {s.x * 0.5f - 250 * u, y};
  l.skipMax = l.skipMin + size;
  l.closeMin = {s.x * 0.5f + 30 * u, y};
  l.closeMax = l.closeMin + size;
  l.bannerMin = {s.x * 0.5f - 364 * u, s.y - 56 * u};
  l.bannerMax = {s.x * 0.5f + 364 * u, s.y};
  return l;
}

void AdOverlay::update(float dt) {
  const std::string& now = service_.showing();
  if (now.empty()) {
    lastShown_.clear();
    shownFor_ = 0;
    return;
  }
  if (lastShown_.empty()) shownFor_ = 0;  // a new ad
  lastShown_ = now;
  // The time runs only while the ad awaits the player, so a slow start does not eat into the
  // countdown.
  if (service_.showAwaitsPlayer()) shownFor_ += dt;
}

float AdOverlay::remaining() const { return std::max(0.0f, countdown_ - shownFor_); }

bool AdOverlay::handle(const WindowEvent& e, glm::vec2 screen) {
  if (!adOnScreen()) return false;
  using T = WindowEvent::Type;
  // These concern the window and not the ad, so they are passed on; other events are swallowed
  // while an ad is up, to keep them from the game beneath.
  if (e.type == T::Quit || e.type == T::Resized || e.type == T::FocusLost ||
      e.type == T::FocusGained)
    return false;
  if (!service_.showAwaitsPlayer()) return true;  // starting: nothing to press yet
  const Layout l = layout(screen);
  // The finger that went down last is the one that counts, and lifting another does nothing. What
  // it presses is decided by where it is lifted, not where it landed.
  if (e.type == T::FingerDown) pressed_ = e.finger;
  if (e.type == T::FingerUp && e.finger == pressed_) {
    pressed_ = -1;
    if (inside(e.position, l.skipMin, l.skipMax)) service_.closeShown(AdCompletion::Skipped);
    else if (inside(e.position, l.closeMin, l.closeMax)) {
      // Before the countdown ends, a press on Close does nothing, but it is still caught here so
      // that it does not count as a click on the ad.
      if (remaining() <= 0) service_.closeShown(AdCompletion::Completed);
    } else {
      service_.clickShown();  // the ad itself
    }
  }
  // The device's back key (Escape on a desktop, B on a controller) skips, as on a phone; A
  // closes once the countdown has ended.
  if ((e.type == T::KeyDown && !e.repeat && (e.key == Key::Back || e.key == Key::Escape)) ||
      (e.type == T::PadButtonDown && e.button == PadButton::East))
    service_.closeShown(AdCompletion::Skipped);
  if (e.type == T::PadButtonDown && e.button == PadButton::South && remaining() <= 0)
    service_.closeShown(AdCompletion::Completed);
  return true;
}

std::vector<ScreenRect> AdOverlay::bannerKeepClear(const Scene& scene, glm::vec2 screen) {
  std::vector<ScreenRect> out;
  const std::vector<GameObject*> all = scene.allObjects();
  // A Joystick anywhere in the scene, even on an inactive object, claims the whole screen, so the
  // banner stays hidden throughout such a scene.
  for (const GameObject* o : all)
    if (o->getComponent<Joystick>()) return {ScreenRect{{0, 0}, screen}};
  for (const GameObject* o : all) {
    if (!o->activeInHierarchy()) continue;
    if (!reachableOn<Joystick>(*o) && !reachableOn<VirtualButton>(*o) && !reachableOn<Button>(*o) &&
        !reachableOn<Toggle>(*o))
      continue;
    const ScreenRect r = screenRect(*o, screen);
    // A control as wide or as high as the screen is left out.
    if (r.size().x < screen.x && r.size().y < screen.y) out.push_back(r);
  }
  return out;
}

std::vector<render::OverlayBox> AdOverlay::boxes(glm::vec2 s,
                                                 const std::vector<ScreenRect>& keepClear) const {
  std::vector<render::OverlayBox> out;
  const float u = s.y / 720.0f;
  const Layout l = layout(s);
  if (!adOnScreen()) {
    const bool clear = std::none_of(keepClear.begin(), keepClear.end(), [&](const ScreenRect& r) {
      return meet(r, l.bannerMin, l.bannerMax);
    });
    if (service_.bannerShown() && clear)
      out.push_back({l.bannerMin, l.bannerMax, {0.93f, 0.93f, 0.88f, 1}, "Test banner", 26 * u,
                     {0.15f, 0.15f, 0.15f, 1}});
    return out;
  }
  out.push_back({{0, 0}, s, {0.05f, 0.06f, 0.09f, 0.97f}, "", 0, {}});
  out.push_back({{0, 120 * u}, {s.x, 210 * u}, {0, 0, 0, 0}, "Test ad", 64 * u, {1, 1, 1, 1}});
  out.push_back({{0, 230 * u}, {s.x, 280 * u}, {0, 0, 0, 0},
                 fmt::format("placement \"{}\"", service_.showing()), 28 * u,
                 {0.7f, 0.72f, 0.78f, 1}});
  const float left = remaining();
  // The same condition under which handle() accepts Close, so text and colour agree with what a
  // press does.
  const bool closable = service_.showAwaitsPlayer() && left <= 0;
  // Rounded up, so 0.2 s left reads as 1 s and the text never says 0 s while Close is still
  // refused.
  const std::string countdown =
      !service_.showAwaitsPlayer() ? "Starting..."
      : closable                   ? "You can close the ad now"
                                   : fmt::format("You can close the ad in {} s", int(std::ceil(left)));
  out.push_back({{0, 330 * u}, {s.x, 390 * u}, {0, 0, 0, 0}, countdown, 34 * u, {1, 0.85f, 0.4f, 1}});
  out.push_back({l.skipMin, l.skipMax, {0.35f, 0.36f, 0.4f, 1}, "Skip", 32 * u, {1, 1, 1, 1}});
  out.push_back({l.closeMin, l.closeMax,
                 closable ? glm::vec4{0.2f, 0.6f, 0.3f, 1} : glm::vec4{0.2f, 0.25f, 0.22f, 1},
                 "Close", 32 * u, closable ? glm::vec4{1} : glm::vec4{0.55f, 0.55f, 0.55f, 1}});
  return out;
}

}  // namespace nh
