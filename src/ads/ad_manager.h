#pragma once
// The rewarded video that opens "Chapter 2", and the banner switch of the menu buttons.
//
// A completed video shows `panel` for 2 s and, 3 s after completion, calls `loadc` of the
// `load13` on the same object, which opens the chapter. Asked before the ad service is
// initialised, it shows `image` for 2 s and forgets the request.
#include "ads/ad_member.h"

namespace nh::game {

class AdManager final : public AdMember {
  NH_BEHAVIOUR(AdManager)
 public:
  AdManager() : AdMember(ad_kinds::AdManager) {}

  Ref<GameObject> image;  // the not-ready notice
  Ref<GameObject> panel;  // the reward panel

  void fields(FieldVisitor& v) override {
    v("image", image)("panel", panel);
    stateFields(v);
  }
  void operations(Operations& o) override {
    o("ShowRewardedVideo", &AdManager::ShowRewardedVideo, this);
    o("HideBanner", &AdManager::HideBanner, this);
  }
  void checkSetup(std::vector<std::string>& problems) const override;

  void ShowRewardedVideo() { requestShow(); }
  // Hides the ad service's banner without destroying it.
  void HideBanner();

 protected:
  void notReady() override { showNotice(image); }
  void reward() override;

 private:
  Sequence wait1();  // 2 s on: the panel hidden
  Sequence wait2();  // 3 s on: "Chapter 2" asked for
};

}  // namespace nh::game
