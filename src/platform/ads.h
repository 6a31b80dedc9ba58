#pragma once
// The advertising service: initialise it, load a placement, show it, hide the banner.
//
// Every answer comes back to the listener passed with the operation, on the main thread, at
// the start of a later frame, never inside the call that asked for it. The service holds its
// listeners through handles, so a listener whose behaviour is gone (its object destroyed, its
// scene replaced) is simply not called.
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/behaviour.h"

namespace nh {

enum class AdError {
  Internal,        // the service could not do it this time
  InvalidArgument, // a bad game identifier or an unknown placement
  NotInitialized,  // asked before initialisation completed
  NotReady,        // a show of a placement that has not finished loading
  NoFill,          // no ad to load right now
  AlreadyShowing,  // a show while another ad is on screen
};

// How a shown ad closed.
enum class AdCompletion { Completed, Skipped, Undetermined };

const char* adErrorName(AdError error);
const char* adCompletionName(AdCompletion completion);

// What a member of the game hears back from the service. Every callback has a default that
// does nothing, so a listener states only the answers it acts on.
class AdListener {
 public:
  virtual void onInitializationComplete() {}
  virtual void onInitializationFailed(AdError error, std::string_view message) {}
  virtual void onAdLoaded(std::string_view placement) {}
  virtual void onAdFailedToLoad(std::string_view placement, AdError error,
                                std::string_view message) {}
  virtual void onShowFailed(std::string_view placement, AdError error, std::string_view message) {}
  virtual void onShowStart(std::string_view placement) {}
  virtual void onShowClick(std::string_view placement) {}
  virtual void onShowComplete(std::string_view placement, AdCompletion completion) {}

 protected:
  ~AdListener() = default;
};

// A listener as the service keeps it: a behaviour that is also an AdListener, seen through a
// handle that knows when the behaviour is gone.
class AdListenerRef {
 public:
  AdListenerRef() = default;
  template <class B>
    requires std::is_base_of_v<Behaviour, B> && std::is_base_of_v<AdListener, B>
  AdListenerRef(B& behaviour) : owner_(&behaviour), listener_(&behaviour) {}

  // Null once the behaviour is gone.
  AdListener* get() const { return owner_ ? listener_ : nullptr; }
  Behaviour* owner() const { return owner_.get(); }

 private:
  Ref<Behaviour> owner_;
  AdListener* listener_ = nullptr;
};

class AdService {
 public:
  virtual ~AdService() = default;

  // The game identifier the game is configured with (seven decimal digits when valid).
  virtual std::string gameId() const = 0;
  // Answers with onInitializationComplete or onInitializationFailed; every caller gets its
  // own answer, also when the service was initialised before.
  virtual void initialize(std::string_view gameId, bool testMode, AdListenerRef listener) = 0;
  virtual bool isInitialized() const = 0;
  // Answers with onAdLoaded or onAdFailedToLoad.
  virtual void load(std::string_view placement, AdListenerRef listener) = 0;
  // Answers with onShowFailed, or onShowStart and, when the ad closes, onShowComplete. A shown
  // placement must be loaded again before its next show.
  virtual void show(std::string_view placement, AdListenerRef listener) = 0;
  // Hides the banner; `destroy` false keeps it to be shown again.
  virtual void hideBanner(bool destroy) = 0;
};

}  // namespace nh
