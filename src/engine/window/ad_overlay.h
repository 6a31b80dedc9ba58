#pragma once
// What the player sees of the simulated ad service in the window: a full-screen "Test ad"
// over the game while an ad is on screen, with a countdown, a close button (enabled when the
// countdown ends: the ad completes) and a skip button (the ad is skipped); and a test banner
// along the bottom once the service is initialised, until the game hides it. The banner is a
// menu's: the buttons that lead into play hide it, and a scene of play started without them
// (`play --scene "Chapter 1"`) shows none either; nor is it drawn over a control.
//
// While an ad is on screen the overlay takes every touch and key, so none reaches the scene.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ads/ad_simulation.h"
#include "platform/ui.h"
#include "engine/render/ui_draw.h"
#include "engine/window/window.h"

namespace nh {

class AdOverlay {
 public:
  AdOverlay(ads::AdSimulation& service, float countdown) : service_(service), countdown_(countdown) {}

  // Real seconds since the last frame.
  void update(float dt);
  // True when the event is the overlay's (an ad is on screen): the game must not see it.
  bool handle(const WindowEvent& e, glm::vec2 screen);
  bool adOnScreen() const { return !service_.showing().empty(); }
  // Seconds until the ad may be closed; 0 once it may.
  float remaining() const;
  // The boxes to draw, front last; none when there is nothing to show. No banner is drawn
  // over any of `keepClear` (the screen rectangles of what the player taps in play).
  std::vector<render::OverlayBox> boxes(glm::vec2 screen,
                                        const std::vector<ScreenRect>& keepClear = {}) const;
  bool bannerWanted() const { return !adOnScreen() && service_.bannerShown(); }
  // Where a banner may not go on a screen of that size: all of it in a scene of play (one with
  // a stick, shown or not); elsewhere every button, toggle and virtual button the player can
  // reach, but for areas as wide or as tall as the screen (a tap anywhere).
  static std::vector<ScreenRect> bannerKeepClear(const Scene& scene, glm::vec2 screen);

  // Where the buttons are, in pixels, for a screen of this size.
  struct Layout {
    glm::vec2 closeMin, closeMax, skipMin, skipMax, bannerMin, bannerMax;
  };
  static Layout layout(glm::vec2 screen);

 private:
  ads::AdSimulation& service_;
  float countdown_;
  float shownFor_ = 0;
  std::string lastShown_;
  long long pressed_ = -1;  // the finger that went down on the overlay
};

}  // namespace nh
