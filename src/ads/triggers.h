#pragma once
// Buttons that ask the ad member on their own object for a rewarded video; `showad` and
// `hint` also switch their member on shortly after the scene starts. `ad` shows two
// messages, and hides the first again 2 s later.
#include "ads/ad_manager.h"
#include "ads/rewards.h"

namespace nh::game {

// Enables the AdManager beside it 0.5 s after its start.
class showad final : public Behaviour {
  NH_BEHAVIOUR(showad)
 public:
  void operations(Operations& o) override { o("play", &showad::play, this); }
  void checkSetup(std::vector<std::string>& problems) const override;
  void onStart() override { run(wait1()); }
  void play();

 private:
  Sequence wait1();
};

// showad1 and showad2 ask their member and never enable it: the chain does.
template <const char* Name, class Member>
class AdButton final : public Behaviour {
 public:
  static constexpr const char* kTypeName = Name;
  const char* typeName() const override { return kTypeName; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<AdButton>(*this); }
  void operations(Operations& o) override { o("play", &AdButton::play, this); }
  void checkSetup(std::vector<std::string>& problems) const override {
    needBeside(*this, Member::kTypeName, "to ask for a video", problems);
  }
  void play() { gameObject().template require<Member>().ShowRewardedVideo(); }
};
namespace ad_names {
inline constexpr char showad1[] = "showad1";
inline constexpr char showad2[] = "showad2";
}  // namespace ad_names
using showad1 = AdButton<ad_names::showad1, rewardAD1>;
using showad2 = AdButton<ad_names::showad2, rewardAD2>;

// Enables the rewardAD beside it 1 s after its start.
class hint final : public Behaviour {
  NH_BEHAVIOUR(hint)
 public:
  void operations(Operations& o) override { o("play", &hint::play, this); }
  void checkSetup(std::vector<std::string>& problems) const override;
  void onStart() override { run(wait1()); }
  void play();

 private:
  Sequence wait1();
};

// Shows `text` and `text1`; `text` goes again 2 s after each press, `text1` stays.
class ad final : public Behaviour {
  NH_BEHAVIOUR(ad)
 public:
  Ref<GameObject> text, text1;
  void fields(FieldVisitor& v) override { v("text", text)("text1", text1); }
  void operations(Operations& o) override { o("play", &ad::play, this); }
  void play();

 private:
  Sequence wait();
};

}  // namespace nh::game
