/*
 * Turns each row of the button table into a class whose press runs just the steps that row
 * switches on, picked at compile time. The setup checks report a missing neighbour as a line of
 * text, while the press fetches the `AdManager` through `require` and depends on it being there.
 * `load19` stands outside the template: it loads no scene itself and relies on the `load13` beside
 * it.
 */
#include "menus/scene_buttons.h"

#include "ads/ad_manager.h"
#include "platform/scene.h"

namespace nh::game {
namespace {

void needAdManager(const Component& self, const char* why, std::vector<std::string>& problems) {
  if (!self.gameObject().getComponent<AdManager>())
    problems.push_back(std::string("needs an AdManager on its own object ") + why);
}

}  // namespace

template <const SceneButtonKind& Kind>
void SceneButton<Kind>::checkSetup(std::vector<std::string>& problems) const {
  if constexpr (Kind.hideBanner) needAdManager(*this, "to hide the banner", problems);
}

template <const SceneButtonKind& Kind>
void SceneButton<Kind>::press() {
  // For `load13` what remains of this body is load "Chapter 2", show `text`, hide the banner, time
  // scale 1; for `load3` only the quit remains.
  if constexpr (Kind.quit) scene().quit();
  if constexpr (Kind.scene != nullptr) scene().loadScene(Kind.scene);
  if constexpr (Kind.again) scene().reloadScene();
  if constexpr (Kind.showText) text->setActive(true);
  // Without an AdManager beside it the button stops here, as at any missing reference.
  if constexpr (Kind.hideBanner) gameObject().template require<AdManager>().HideBanner();
  // Comes last, so a press that stops at a missing `AdManager` leaves the time scale as it was.
  if constexpr (Kind.resume) scene().setTimeScale(1);
}

// The template's member bodies live in this file, so each row needs its explicit instantiation
// here; without one, code that uses the class elsewhere would not link.
template class SceneButton<scene_buttons::load>;
template class SceneButton<scene_buttons::load13>;
template class SceneButton<scene_buttons::load1>;
template class SceneButton<scene_buttons::load17>;
template class SceneButton<scene_buttons::load2>;
template class SceneButton<scene_buttons::load3>;
template class SceneButton<scene_buttons::load4>;
template class SceneButton<scene_buttons::load5>;
template class SceneButton<scene_buttons::load8>;
template class SceneButton<scene_buttons::load15>;
template class SceneButton<scene_buttons::load6>;
template class SceneButton<scene_buttons::load7>;
template class SceneButton<scene_buttons::load16>;
template class SceneButton<scene_buttons::load18>;
template class SceneButton<scene_buttons::Replay>;

void load19::checkSetup(std::vector<std::string>& problems) const {
  needAdManager(*this, "to show the rewarded video", problems);
  if (!gameObject().getComponent<load13>())
    problems.push_back("needs a load13 on its own object to open \"Chapter 2\" after the video");
}

void load19::play() {
  gameObject().require<AdManager>().ShowRewardedVideo();
  scene().setTimeScale(1);
}

}  // namespace nh::game
