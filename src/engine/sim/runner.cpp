/*
 * Plays a script against a scene at a fixed delta. runSim sets up a runtime, points its services
 * at a local trace, input, store and ad service, loads the first scene and steps frames until the
 * count is reached, the game quits or the run is stopped. In each frame a hook lets the script
 * act, then begins the input, then delivers ad answers. simulate wraps this for callers that want
 * the trace lines in a vector.
 */
#include "engine/sim/runner.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "engine/ads/ad_answers.h"
#include "engine/input/virtual_input.h"
#include "engine/sim/action_player.h"
#include "engine/sim/dump.h"
#include "engine/sim/scene_map.h"
#include "engine/sim/trace.h"
#include "engine/store/persistent_store.h"
#include "platform/ui.h"

namespace nh {

namespace {

// Makes up for rounding in the division: 0.3 / 0.1 gives 2.9999999999999996, which would floor to
// 2 and lose the last frame.
constexpr double kTimeEpsilon = 1e-9;

}  // namespace

double defaultSeconds(const Script& script) {
  return std::max(10.0, script.lastTime());
}

long long simFrames(const SimOptions& options, const Script& script) {
  // Only the upper end is limited. A count of zero or less passes through, and runSim then runs no
  // frame.
  if (options.frames) return std::min(*options.frames, kMaxSimFrames + 1);
  // The added 1 is the frame at time 0: 10 seconds at 1/60 gives 600 + 1 = 601 frames.
  const double frames =
      std::floor(options.seconds.value_or(defaultSeconds(script)) / options.dt + kTimeEpsilon) + 1;
  // Also NaN, from a delta that is not a number.
  if (!(frames <= static_cast<double>(kMaxSimFrames))) return kMaxSimFrames + 1;
  // Converting NaN or a value too large for the integer type is undefined, so the check above must
  // come first.
  return static_cast<long long>(frames);
}

SimResult runSim(const Runtime::SceneFactory& factory, const SimOptions& options,
                 const Script& script, const std::function<void(const std::string&)>& out,
                 const SimHooks& hooks) {
  SimResult result;
  // Once a scenario names its scenes, its loads use them instead of the game's index.
  SceneMap scenes;
  // Raised after the factory returns, so a load that throws is not counted.
  int loads = 0;
  Runtime runtime([&](const std::string& name, Services& s) {
    auto scene = factory(scenes.named() ? scenes.fileOf(name) : name, s);
    ++loads;
    return scene;
  });
  Services& services = runtime.services();
  SimTrace trace(services, out);
  trace.setContinuous(options.intensity);
  VirtualInput input;
  std::unique_ptr<PersistentStore> store =
      options.storeFolder.empty() ? std::make_unique<PersistentStore>()
                                  : PersistentStore::open(storeFile(options.storeFolder));
  store->setTrace(&trace);
  services.trace = &trace;
  services.input = &input;
  services.store = store.get();
  // Reads from the store, so the store has to be open by now.
  services.settings = PlayerSettings::read(*store);
  services.android = options.android;
  // The stall guard of a real clock would shorten a chosen delta: a run takes the delta it is
  // given.
  services.maxDeltaTime = std::max(services.maxDeltaTime, static_cast<float>(options.dt));
  if (options.seed) services.random.seed(*options.seed);
  services.log = [](std::string_view) {};  // the trace has every log line
  ads::AdSimulation adService(options.ads, services);
  ads::ScriptedAnswers answers;
  adService.setRule([&](ads::Op op, std::string_view placement) { return answers.reply(op, placement); });
  adService.setReport([&](const std::string& m) { trace.event("adsOff", nullptr, {{"message", m}}); });
  services.ads = &adService;
  runtime.onLoadError = [&](const std::string& message) {
    trace.event("loadFailed", nullptr, {{"message", message}});
  };
  if (hooks.prepare) hooks.prepare(runtime);

  // Frame 0 begins before the load so that events of the first load have a frame to belong to. The
  // loop below begins frame 0 again.
  trace.beginFrame(0, 0.0);
  try {
    runtime.load(options.scene);
  } catch (const SceneLoadError& e) {
    // A failed first load is reported in the result instead of thrown, with frames still 0.
    result.loadError = e.what();
    trace.endFrame();
    return result;
  }
  // Brings simFrames' "too long" answer of kMaxSimFrames + 1 back to the longest run.
  const long long frames = std::min(simFrames(options, script), kMaxSimFrames);
  ActionPlayer player(script, input, trace, hooks, answers, scenes, options.dt, loads);
  long long frame = 0;
  // The hook captures the loop's counter by reference, so the script and the ad service work with
  // the frame being run.
  runtime.setFrameHook([&](Scene& scene) {
    player.frameStart(scene, frame);
    input.beginFrame(scene);
    adService.deliver(frame * options.dt);  // after the script: an answer it sets holds now
  });
  for (; frame < frames; ++frame) {
    // Time is multiplied out from the frame number, not summed, so rounding errors do not pile up
    // over a long run.
    trace.beginFrame(frame, frame * options.dt);
    runtime.frame(static_cast<float>(options.dt));
    input.endFrame();
    result.frames = frame + 1;
    result.quit = runtime.quitRequested();
    // An interruption sets the same flag as a "stop" action, so the result does not tell them
    // apart.
    result.stopped = player.stopped() || (hooks.interrupted && hooks.interrupted());
    if (result.quit) store->flush();  // values set without a save are written when the game quits
    trace.endFrame();
    if (result.quit || result.stopped) break;
  }
  store->flush();
  return result;
}

std::vector<std::string> simulate(const Runtime::SceneFactory& factory, const SimOptions& options,
                                  const std::string& script, const SimHooks& hooks) {
  std::vector<std::string> lines;
  const Script parsed = parseScript(script, "script");
  const SimResult r = runSim(
      factory, options, parsed, [&](const std::string& l) { lines.push_back(l); }, hooks);
  // Turns the reported load failure back into an exception, so a test cannot mistake it for a
  // short trace.
  if (!r.loadError.empty()) throw SceneLoadError(r.loadError);
  return lines;
}

}  // namespace nh
