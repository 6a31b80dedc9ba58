#pragma once
// The members that drive the ad service share one design: each initialises the service in
// its start event and is its own listener, loads its placement once initialisation
// completes, shows it on request, loads it again in the first frame event after a show, and
// asks again for any initialisation, load or show that failed. They differ in a few values
// (one row of AdMemberKind each), in what they show when the service is not ready yet and in
// their reward for a completed show.
//
// A failed operation is asked for again from its failure callback. Callbacks come at the
// start of a later frame, so a service that keeps failing costs each member one call per
// frame, never a loop within a frame.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads.h"
#include "platform/behaviour.h"

namespace nh::game {

struct AdMemberKind {
  const char* placement;     // what it loads and shows
  bool testMode;             // passed with the initialisation
  bool reloadsAfterShow;     // keeps the reload flag and loads again in its frame event
  const char* notReadyLine;  // logged when asked to show too early; null: no line
};

inline constexpr const char* kRewardedNotReady =
    "Rewarded video is not ready at the moment! Please try again later!";
inline constexpr const char* kInterstitialNotReady =
    "Interstitial ad not ready at the moment! Please try again later!";
inline constexpr const char* kInitialisationComplete = "Ad service initialisation complete.";

// The members' values, one row each. The not-ready notice and the reward, which name each
// member's own objects, are in the members' classes.
namespace ad_kinds {
//                                    placement        test  reload  not-ready log line
inline constexpr AdMemberKind AdManager{"rewardedVideo", false, true, nullptr};
inline constexpr AdMemberKind rewardAD{"rewardedVideo", false, true, kRewardedNotReady};
inline constexpr AdMemberKind rewardAD1{"rewardedVideo", false, true, kRewardedNotReady};
inline constexpr AdMemberKind rewardAD2{"rewardedVideo", false, true, kRewardedNotReady};
inline constexpr AdMemberKind rewardAD3{"rewardedVideo", false, true, kRewardedNotReady};
inline constexpr AdMemberKind rewardAD4{"rewardedVideo", false, true, kRewardedNotReady};
inline constexpr AdMemberKind fullScreenAD{"video", true, false, kInterstitialNotReady};
}  // namespace ad_kinds

class AdMember : public Behaviour, public AdListener {
 public:
  explicit AdMember(const AdMemberKind& kind) : kind_(&kind) {}
  AdMember(const AdMember& o) : Behaviour(o), AdListener(o), kind_(o.kind_) {}

  const AdMemberKind& kind() const { return *kind_; }
  bool reloadPending() const { return load; }

  void onStart() override;
  void onFrame() override;

  void onInitializationComplete() override;
  void onInitializationFailed(AdError error, std::string_view message) override;
  void onAdFailedToLoad(std::string_view placement, AdError error,
                        std::string_view message) override;
  void onShowFailed(std::string_view placement, AdError error, std::string_view message) override;
  void onShowComplete(std::string_view placement, AdCompletion completion) override;

 protected:
  // The shared part of ShowRewardedVideo and ShowInterstitial.
  void requestShow();
  // What the member shows when asked before the service is initialised, after the log line.
  virtual void notReady() {}
  // Its reward for a completed show of its own placement.
  virtual void reward() {}
  // Activates `notice` now and deactivates it 2 s later (the sequence `wait`).
  void showNotice(const Ref<GameObject>& notice);
  void stateFields(FieldVisitor& v) { v.state("load", load); }

 private:
  Sequence wait(Ref<GameObject> notice);
  const AdMemberKind* kind_;
  bool load = false;  // the reload flag: set by a show, taken in the next enabled frame event
};

// A problem for `validate` when the behaviour named `type` is missing from `self`'s object.
void needBeside(const Component& self, const char* type, const char* use,
                std::vector<std::string>& problems);

}  // namespace nh::game
