#pragma once
// Runs a scene headless: a fixed delta per frame, a script of timed actions, and a trace of
// every discrete change. `nighthouse sim` and the scenario tests both use it.
//
//   SimOptions o;
//   o.scene = "Chapter 1";
//   o.seconds = 20;
//   std::vector<std::string> lines = simulate(factory, o, R"([{"t": 5, "do": "dump", "path":
//   "Player"}])");
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ads/ad_simulation.h"
#include "engine/runtime.h"
#include "engine/sim/script.h"

namespace nh {

struct SimOptions {
  std::string scene;                  // a name the factory knows, or a file
  std::optional<double> seconds;      // run while t <= seconds
  std::optional<long long> frames;    // or exactly this many frames
  double dt = 1.0 / 60.0;             // real seconds per frame
  std::optional<std::uint64_t> seed;  // for the one random generator
  std::string storeFolder;            // "": a store in memory that starts empty
  bool android = false;               // what isAndroid() answers; the back key works only there
  bool intensity = false;             // trace light intensity changes too
  // The simulated ad service; the script's "ads" actions decide its answers. A test id
  // unless the game's configuration gives one.
  ads::AdSimulation::Settings ads{.gameId = "1234567"};
};

// Where later parts plug into the runner.
struct SimHooks {
  // Tells the simulated ad service what to answer from now on ({"do": "ads"}); false with
  // a reason when it cannot. Unset: the runner's own ad service takes the answer.
  std::function<bool(Scene&, const nlohmann::json& answer, std::string& why)> adsAnswer;
  // Called once the runtime's services are set up, before the first scene loads.
  std::function<void(Runtime&)> prepare;
  // Asked after every frame; true ends the run there as a "stop" would (Ctrl-C in a terminal).
  std::function<bool()> interrupted;
};

struct SimResult {
  long long frames = 0;   // frames run
  bool quit = false;      // the game asked to quit
  bool stopped = false;   // a "stop" action ended the run
  std::string loadError;  // the first scene could not be built (the run did not start)
};

// The default length of a run: 10 s, or until the script's last action when that is later.
double defaultSeconds(const Script& script);
// The longest run: 100 million frames (19 days of game at 60 frames a second).
constexpr long long kMaxSimFrames = 100'000'000;
// The frames a run takes: its `frames`, else its seconds (or the default) at its delta;
// kMaxSimFrames + 1 for anything longer than the longest run.
long long simFrames(const SimOptions& options, const Script& script);

// Runs the scene; every trace line goes to `out`. Throws ScriptError for actions that cannot
// be applied at all (none today: a script is checked when parsed).
SimResult runSim(const Runtime::SceneFactory& factory, const SimOptions& options,
                 const Script& script, const std::function<void(const std::string&)>& out,
                 const SimHooks& hooks = {});

// For tests: parses `script` (JSON text), runs, returns the trace lines.
std::vector<std::string> simulate(const Runtime::SceneFactory& factory, const SimOptions& options,
                                  const std::string& script = "[]", const SimHooks& hooks = {});

}  // namespace nh
