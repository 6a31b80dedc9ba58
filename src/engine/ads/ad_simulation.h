#pragma once
// The ad service, simulated: no ad network is reachable, so initialisation, loads and shows
// are answered here, by rules that a `sim` script or the game's configuration choose.
//
// Each operation is answered through a queue: the answer is filed with the frame (and, for a
// window, the real time) from which it may be delivered, and deliver() hands out what is due
// at the start of a frame. So a callback never runs inside the call that caused it, and goes
// only to the listener passed with that call, through a handle that is empty once the
// listener's behaviour is gone.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/services.h"

namespace nh::ads {

enum class Op { Initialize, Load, Show };

// How one operation is answered.
struct Reply {
  bool fail = false;
  AdError error = AdError::Internal;
  int frames = 1;        // frames until the answer, at least 1
  double seconds = 0;    // and at least this much real time
  // Shows only: how the ad closes, `frames` after it started; unset: the player closes it
  // (the window's overlay) and `frames` is when it starts.
  std::optional<AdCompletion> completion = AdCompletion::Completed;
  int closeFrames = 1;
};

// Decides each reply; the sim's script and the window's configuration are two of these.
using ReplyRule = std::function<Reply(Op op, std::string_view placement)>;

class AdSimulation final : public AdService {
 public:
  struct Settings {
    std::string gameId;                                   // what the members pass
    // Test ads are all there is: with test mode off here and in every initialisation, no ad
    // network can fill a load (noFill).
    bool testMode = true;
    std::vector<std::string> placements{"rewardedVideo", "video"};
    bool banner = true;                                   // a test banner once initialised
    bool off = false;  // ads off from the start (a broken configuration, reported already)
  };

  AdSimulation(Settings settings, Services& services);

  // What answers each operation from now on. Unset: everything succeeds a frame later.
  void setRule(ReplyRule rule) { rule_ = std::move(rule); }
  // Where a bad game identifier is reported, once (stderr when unset).
  void setReport(std::function<void(const std::string&)> report) { report_ = std::move(report); }

  // --- AdService
  std::string gameId() const override { return settings_.gameId; }
  void initialize(std::string_view gameId, bool testMode, AdListenerRef listener) override;
  bool isInitialized() const override { return initialized_; }
  void load(std::string_view placement, AdListenerRef listener) override;
  void show(std::string_view placement, AdListenerRef listener) override;
  void hideBanner(bool destroy) override;

  // Start of a frame (after input and script actions): delivers every answer that is due,
  // in the order the calls were made. `now` is real seconds.
  void deliver(double now);

  // --- What the window shows
  bool off() const { return off_; }
  bool bannerShown() const { return initialized_ && settings_.banner && !bannerHidden_; }
  // The ad on screen, from its start until it closes; empty when none.
  const std::string& showing() const { return showing_; }
  bool showAwaitsPlayer() const { return !showing_.empty() && awaitingPlayer_; }
  // The player closed the ad on screen (the overlay's close or skip button).
  void closeShown(AdCompletion completion);
  // The player tapped the ad on screen itself.
  void clickShown();
  // Answers still waiting to be delivered (for tests and the benchmark).
  std::size_t pending() const { return queue_.size(); }

  static bool validGameId(std::string_view id);

 private:
  enum class Callback {
    InitOk, InitFailed, Loaded, LoadFailed, ShowFailed, ShowStart, ShowComplete, ShowClick
  };
  struct Pending {
    long long frame = 0;
    double time = 0;
    Callback callback = Callback::InitOk;
    AdListenerRef listener;
    const char* member = "";  // the listener's type, kept for the trace when it is gone
    std::string placement;
    AdError error = AdError::Internal;
    AdCompletion completion = AdCompletion::Completed;
    Reply reply;  // a show's, for what follows its start
  };

  Reply replyFor(Op op, std::string_view placement) const;
  void file(const Reply& reply, Callback callback, AdListenerRef listener,
            std::string_view placement, AdError error = AdError::Internal);
  void dispatch(Pending& p);
  bool known(std::string_view placement) const;
  void traceCall(const char* op, const AdListenerRef& listener, std::string_view placement,
                 const char* answer) const;
  void traceCallback(const Pending& p) const;

  Settings settings_;
  Services* services_;
  ReplyRule rule_;
  std::function<void(const std::string&)> report_;
  std::vector<Pending> queue_;  // in the order the calls were made
  std::vector<Pending> due_;   // this frame's, kept to reuse its storage
  long long frame_ = 0;
  double now_ = 0;
  bool initialized_ = false;
  bool testAsked_ = false;  // an initialisation asked for test mode
  bool off_ = false;  // a bad game identifier: nothing is answered
  bool bannerHidden_ = false;
  std::set<std::string, std::less<>> loaded_;
  std::string showing_;
  bool awaitingPlayer_ = false;
  AdListenerRef shownTo_;
};

}  // namespace nh::ads
