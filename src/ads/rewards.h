#pragma once
// The rewarded videos that show and hide objects of the scene, handing over along a chain on
// one object (rewardAD, then rewardAD1, then rewardAD2), and the interstitial.
#include "ads/ad_member.h"

namespace nh::game {

// Swaps `button` for `button1` and shows `panel`; hands over to the rewardAD1 beside it and
// switches itself off 1 s later.
class rewardAD final : public AdMember {
  NH_BEHAVIOUR(rewardAD)
 public:
  rewardAD() : AdMember(ad_kinds::rewardAD) {}
  Ref<GameObject> panel, image, button, button1;  // `image`: the not-ready notice
  void fields(FieldVisitor& v) override {
    v("panel", panel)("image", image)("button", button)("button1", button1);
    stateFields(v);
  }
  void operations(Operations& o) override {
    o("ShowRewardedVideo", &rewardAD::ShowRewardedVideo, this);
  }
  void checkSetup(std::vector<std::string>& problems) const override;
  void ShowRewardedVideo() { requestShow(); }

 protected:
  void notReady() override { showNotice(image); }
  void reward() override;

 private:
  Sequence wait1();  // 1 s on: this member off
};

// rewardAD1 and rewardAD2: show `image1`, hide `image`; rewardAD1 also hands over to the
// rewardAD2 beside it. `image3` is the not-ready notice.
template <const char* Name, const AdMemberKind& Kind, class Next>
class ImageRewardAd final : public AdMember {
 public:
  static constexpr const char* kTypeName = Name;
  const char* typeName() const override { return kTypeName; }
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<ImageRewardAd>(*this);
  }
  ImageRewardAd() : AdMember(Kind) {}

  Ref<GameObject> image, image1, image3;
  void fields(FieldVisitor& v) override {
    v("image", image)("image1", image1)("image3", image3);
    stateFields(v);
  }
  void operations(Operations& o) override {
    o("ShowRewardedVideo", &ImageRewardAd::ShowRewardedVideo, this);
  }
  void checkSetup(std::vector<std::string>& problems) const override;
  void ShowRewardedVideo() { requestShow(); }

 protected:
  void notReady() override { showNotice(image3); }
  void reward() override;
};

// The end of the chain: nothing to hand over to.
struct NoNextAd {
  static constexpr const char* kTypeName = nullptr;
};

namespace ad_names {
inline constexpr char rewardAD1[] = "rewardAD1";
inline constexpr char rewardAD2[] = "rewardAD2";
}  // namespace ad_names

using rewardAD2 = ImageRewardAd<ad_names::rewardAD2, ad_kinds::rewardAD2, NoNextAd>;
using rewardAD1 = ImageRewardAd<ad_names::rewardAD1, ad_kinds::rewardAD1, rewardAD2>;
extern template class ImageRewardAd<ad_names::rewardAD2, ad_kinds::rewardAD2, NoNextAd>;
extern template class ImageRewardAd<ad_names::rewardAD1, ad_kinds::rewardAD1, rewardAD2>;

// A rewarded video without a reward; `off` switches the rewardAD beside it off.
class rewardAD3 final : public AdMember {
  NH_BEHAVIOUR(rewardAD3)
 public:
  rewardAD3() : AdMember(ad_kinds::rewardAD3) {}
  Ref<GameObject> image;  // the not-ready notice
  void fields(FieldVisitor& v) override {
    v("image", image);
    stateFields(v);
  }
  void operations(Operations& o) override {
    o("ShowRewardedVideo", &rewardAD3::ShowRewardedVideo, this)("off", &rewardAD3::off, this);
  }
  void checkSetup(std::vector<std::string>& problems) const override;
  void ShowRewardedVideo() { requestShow(); }
  void off();

 protected:
  void notReady() override { showNotice(image); }
};

// A rewarded video without a reward or a notice: asked too early, it only logs.
class rewardAD4 final : public AdMember {
  NH_BEHAVIOUR(rewardAD4)
 public:
  rewardAD4() : AdMember(ad_kinds::rewardAD4) {}
  void fields(FieldVisitor& v) override { stateFields(v); }
  void operations(Operations& o) override {
    o("ShowRewardedVideo", &rewardAD4::ShowRewardedVideo, this);
  }
  void ShowRewardedVideo() { requestShow(); }
};

// The interstitial: no reload flag, so it loads again only when a load fails.
class fullScreenAD final : public AdMember {
  NH_BEHAVIOUR(fullScreenAD)
 public:
  fullScreenAD() : AdMember(ad_kinds::fullScreenAD) {}
  void operations(Operations& o) override {
    o("ShowInterstitial", &fullScreenAD::ShowInterstitial, this);
  }
  void ShowInterstitial() { requestShow(); }
};

}  // namespace nh::game
