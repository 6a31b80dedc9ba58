#pragma once
// `play --script`: the timed actions of a `sim` script (docs/scenarios.md) applied to the game
// in the window, frame by frame at a fixed delta, so a walkthrough can be watched or stopped
// at a moment for a picture. The ad service answers as the script says, as in `sim`. Its trace
// goes to a file when asked.
#include <fstream>
#include <string>

#include "engine/ads/ad_answers.h"
#include "engine/ads/ad_simulation.h"
#include "engine/sim/action_player.h"
#include "engine/sim/runner.h"
#include "engine/sim/scene_map.h"
#include "engine/sim/script.h"
#include "engine/sim/trace.h"

namespace nh {

class Runtime;
class VirtualInput;

class ScriptedPlay {
 public:
  // Throws ScriptError for a script that cannot be read, std::runtime_error for a trace file
  // that cannot be written.
  ScriptedPlay(const std::string& scriptFile, const std::string& traceFile, Runtime& runtime,
               VirtualInput& input, ads::AdSimulation& ads, double dt);

  // The file a scene name loads from once the script named its scenes; else the name.
  std::string sceneOf(const std::string& name) const;
  void sceneLoaded() { ++loads_; }

  void beginFrame();          // before the runtime's frame
  void applyActions(Scene&);  // in the runtime's frame hook, before the input is read
  void endFrame();            // after it
  bool stopped() const { return player_.stopped(); }

 private:
  Script script_;
  std::ofstream file_;
  SimTrace trace_;
  SimHooks hooks_;
  ads::ScriptedAnswers answers_;
  SceneMap scenes_;
  int loads_ = 0;
  double dt_;
  long long frame_ = 0;
  ActionPlayer player_;
};

}  // namespace nh
