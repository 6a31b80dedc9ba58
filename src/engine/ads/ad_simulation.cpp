/*
 * Simulates an ad service by queueing an answer to each accepted call and delivering it in a later
 * frame. The call methods ask the rule for a reply, override it with a failure when the service's
 * state forbids the operation, and file it. deliver advances the frame, takes out the due answers
 * and dispatches them. Dispatching updates the service's state first and then calls the listener,
 * so a listener can issue its next call from inside a callback. Once the service is off, new
 * initialise, load and show calls are traced but get no answer.
 */
#include "engine/ads/ad_simulation.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "platform/scene.h"

namespace nh::ads {

namespace {

// Indexed by the Callback enumerator's number, so the names must stay in the order of that enum.
const char* callbackName(int c) {
  static const char* const names[] = {"initializationComplete", "initializationFailed", "loaded",
                                      "loadFailed", "showFailed", "showStart", "showComplete",
                                      "showClick"};
  return names[c];
}

}  // namespace

AdSimulation::AdSimulation(Settings settings, Services& services)
    : settings_(std::move(settings)), services_(&services), off_(settings_.off) {}

bool AdSimulation::validGameId(std::string_view id) {
  return id.size() == 7 && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool AdSimulation::known(std::string_view placement) const {
  return std::find(settings_.placements.begin(), settings_.placements.end(), placement) !=
         settings_.placements.end();
}

// Raises both counts to at least 1, whatever the rule returned, so an answer cannot fall due in
// the frame of its call.
Reply AdSimulation::replyFor(Op op, std::string_view placement) const {
  Reply r = rule_ ? rule_(op, placement) : Reply{};
  r.frames = std::max(r.frames, 1);
  r.closeFrames = std::max(r.closeFrames, 1);
  return r;
}

void AdSimulation::file(const Reply& reply, Callback callback, AdListenerRef listener,
                        std::string_view placement, AdError error) {
  // Read before the listener is moved into the entry below; the trace uses this name when the
  // behaviour no longer exists.
  const char* member = listener.owner() ? listener.owner()->typeName() : "";
  Pending p;
  // Both limits must be reached. Filed at frame 10 and time 2.0 with frames 1 and seconds 0.5, an
  // answer waits for frame 11 or later and a time of at least 2.5.
  p.frame = frame_ + reply.frames;
  p.time = now_ + reply.seconds;
  p.callback = callback;
  p.listener = std::move(listener);
  p.member = member;
  p.placement = placement;
  p.error = error;
  p.reply = reply;
  if (reply.completion) p.completion = *reply.completion;
  queue_.push_back(std::move(p));
}

void AdSimulation::initialize(std::string_view gameId, bool testMode, AdListenerRef listener) {
  // The first bad identifier turns the service off for good, and testing off_ first keeps the
  // message from being repeated.
  if (!off_ && !validGameId(gameId)) {
    off_ = true;
    const std::string message = fmt::format(
        "ads: the game identifier \"{}\" is not seven decimal digits; ads are off (set "
        "\"ads.gameId\" in assets/config.json, or NIGHTHOUSE_AD_GAME_ID)",
        gameId);
    if (report_) report_(message);
    else std::fprintf(stderr, "%s\n", message.c_str());
  }
  if (services_->trace) {
    const GameObject* o = listener.owner() ? &listener.owner()->gameObject() : nullptr;
    services_->trace->event("adCall", o,
                            {{"op", std::string("initialize")},
                             {"member", std::string(listener.owner() ? listener.owner()->typeName() : "")},
                             {"testMode", testMode},
                             {"off", off_}});
  }
  if (off_) return;
  // Stays set once an initialisation has asked for test mode, even if that initialisation is later
  // answered with a failure.
  testAsked_ = testAsked_ || testMode;
  const Reply r = replyFor(Op::Initialize, {});
  file(r, r.fail ? Callback::InitFailed : Callback::InitOk, std::move(listener), {}, r.error);
}

void AdSimulation::load(std::string_view placement, AdListenerRef listener) {
  traceCall("load", listener, placement, nullptr);
  if (off_) return;
  Reply r = replyFor(Op::Load, placement);
  // The service's state overrides the rule: a scripted success still fails here, with the error of
  // the first condition that applies. The reply's delay is kept.
  if (!initialized_) r.fail = true, r.error = AdError::NotInitialized;
  else if (!known(placement)) r.fail = true, r.error = AdError::InvalidArgument;
  else if (!settings_.testMode && !testAsked_) r.fail = true, r.error = AdError::NoFill;
  file(r, r.fail ? Callback::LoadFailed : Callback::Loaded, std::move(listener), placement,
       r.error);
}

void AdSimulation::show(std::string_view placement, AdListenerRef listener) {
  traceCall("show", listener, placement, nullptr);
  if (off_) return;
  Reply r = replyFor(Op::Show, placement);
  // Checked in this order, so a second show during an ad reports AlreadyShowing even if its
  // placement is not loaded.
  if (!initialized_) r.fail = true, r.error = AdError::NotInitialized;
  else if (!known(placement)) r.fail = true, r.error = AdError::InvalidArgument;
  else if (!showing_.empty()) r.fail = true, r.error = AdError::AlreadyShowing;
  else if (!loaded_.contains(placement)) r.fail = true, r.error = AdError::NotReady;
  // Leaves before any state changes: a failed show does not use up a loaded ad and does not
  // disturb one already on screen.
  if (r.fail) return file(r, Callback::ShowFailed, std::move(listener), placement, r.error);
  // The ad is taken from the loaded ones now: the next show needs a new load.
  loaded_.erase(loaded_.find(placement));
  // Set at the call, not at the start callback, so another show made in between is refused. The
  // awaiting flag stays false until the start is dispatched.
  showing_ = placement;
  awaitingPlayer_ = false;
  // A copy, since the listener is moved away on the next line and closeShown and clickShown still
  // need it.
  shownTo_ = listener;
  file(r, Callback::ShowStart, std::move(listener), placement);
}

void AdSimulation::hideBanner(bool destroy) {
  if (services_->trace)
    services_->trace->event("adCall", nullptr,
                            {{"op", std::string("hideBanner")}, {"destroy", destroy}});
  bannerHidden_ = true;
}

void AdSimulation::closeShown(AdCompletion completion) {
  // Ignored until the start has been delivered for an ad the player must close. Clearing the flag
  // makes a second close do nothing, while showing_ stays set until the completion is dispatched.
  if (showing_.empty() || !awaitingPlayer_) return;
  awaitingPlayer_ = false;
  Reply r;
  r.completion = completion;
  file(r, Callback::ShowComplete, shownTo_, showing_);
}

void AdSimulation::clickShown() {
  // A click leaves the ad open and may be repeated; one made before the close is queued, and so
  // delivered, ahead of the completion.
  if (showing_.empty() || !awaitingPlayer_) return;
  file(Reply{}, Callback::ShowClick, shownTo_, showing_);
}

void AdSimulation::deliver(double now) {
  ++frame_;
  now_ = now;
  due_.clear();
  // Compacts the queue in place and preserves order. With A, B and C waiting and only B due, A
  // stays, B moves to due_, C moves into the second slot and the tail is erased. The comparison
  // avoids moving an entry onto itself.
  auto keep = queue_.begin();
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (it->frame <= frame_ && it->time <= now_) due_.push_back(std::move(*it));
    else if (keep++ != it) *std::prev(keep) = std::move(*it);
  }
  // Due entries now live in due_, apart from the queue, so callbacks that file new answers can
  // grow queue_ without invalidating the entry being dispatched.
  queue_.erase(keep, queue_.end());
  // Answers filed while these run (a retry) are for a later frame.
  for (Pending& p : due_) dispatch(p);
}

void AdSimulation::dispatch(Pending& p) {
  // The service's own state moves whether or not the listener is still there.
  switch (p.callback) {
    case Callback::InitOk: initialized_ = true; break;
    case Callback::Loaded: loaded_.insert(p.placement); break;
    case Callback::ShowStart:
      // A preset completion schedules the close from the start, not from the call: a show called
      // at frame 10 with frames 1 and closeFrames 120 starts at 11 and completes at 131.
      if (p.reply.completion) {
        Reply close;
        close.frames = p.reply.closeFrames;
        close.completion = p.reply.completion;
        file(close, Callback::ShowComplete, p.listener, p.placement);
      } else {
        awaitingPlayer_ = true;
      }
      break;
    case Callback::ShowComplete:
      // Cleared before the listener is told, so its completion callback can already show another
      // loaded ad.
      showing_.clear();
      shownTo_ = {};
      break;
    default: break;
  }
  traceCallback(p);
  // Empty when the behaviour is gone; the state change and the trace above have happened by then,
  // and only the call is dropped.
  AdListener* l = p.listener.get();
  if (!l) return;
  Scene::guarded([&] {
    switch (p.callback) {
      case Callback::InitOk: l->onInitializationComplete(); break;
      case Callback::InitFailed:
        l->onInitializationFailed(p.error, adErrorName(p.error));
        break;
      case Callback::Loaded: l->onAdLoaded(p.placement); break;
      case Callback::LoadFailed:
        l->onAdFailedToLoad(p.placement, p.error, adErrorName(p.error));
        break;
      case Callback::ShowFailed: l->onShowFailed(p.placement, p.error, adErrorName(p.error)); break;
      case Callback::ShowStart: l->onShowStart(p.placement); break;
      case Callback::ShowComplete: l->onShowComplete(p.placement, p.completion); break;
      case Callback::ShowClick: l->onShowClick(p.placement); break;
    }
  });
}

void AdSimulation::traceCall(const char* op, const AdListenerRef& listener,
                             std::string_view placement, const char*) const {
  if (!services_->trace) return;
  Behaviour* b = listener.owner();
  services_->trace->event("adCall", b ? &b->gameObject() : nullptr,
                          {{"op", std::string(op)},
                           {"member", std::string(b ? b->typeName() : "")},
                           {"placement", std::string(placement)},
                           {"off", off_}});
}

// Failures add the error and completions add how the ad closed. The member name comes from the
// entry, not the owner, so it is still written when "gone" is true.
void AdSimulation::traceCallback(const Pending& p) const {
  if (!services_->trace) return;
  Behaviour* b = p.listener.owner();
  const GameObject* o = b ? &b->gameObject() : nullptr;
  const std::string member = p.member;
  const std::string cb = callbackName(static_cast<int>(p.callback));
  const bool gone = b == nullptr;
  switch (p.callback) {
    case Callback::InitFailed:
    case Callback::LoadFailed:
    case Callback::ShowFailed:
      services_->trace->event("adCallback", o,
                              {{"callback", cb}, {"member", member}, {"placement", p.placement},
                               {"error", std::string(adErrorName(p.error))}, {"gone", gone}});
      break;
    case Callback::ShowComplete:
      services_->trace->event("adCallback", o,
                              {{"callback", cb}, {"member", member}, {"placement", p.placement},
                               {"state", std::string(adCompletionName(p.completion))},
                               {"gone", gone}});
      break;
    default:
      services_->trace->event("adCallback", o,
                              {{"callback", cb}, {"member", member}, {"placement", p.placement},
                               {"gone", gone}});
  }
}

}  // namespace nh::ads
