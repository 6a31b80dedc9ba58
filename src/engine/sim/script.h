#pragma once
// A `sim` script: a JSON list of timed actions, e.g.
//   [{"t": 2, "do": "joystick", "x": 0, "y": 1},
//    {"t": 3, "do": "tap", "path": "Canvas/Pause"}]
// `t` is unscaled seconds since the run began; an action applies at the start of the first
// frame at or after it. docs/scenarios.md lists every action.
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace nh {

// A script that cannot be run; the message is one line and names the file and the action.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Action {
  enum class Kind {
    Joystick,
    Press,
    Hold,
    Release,
    Look,
    Tap,
    Call,
    Toggle,
    Move,
    Active,
    Enabled,
    Scenes,
    TimeScale,
    Ads,
    Back,
    Dump,
    Stop,
    Wait,
    WalkTo,
    LookAt,
    TapPrompt,
  };
  Kind kind = Kind::Stop;
  double t = 0;
  int index = 0;                                // place in the file, for messages and stable order
  std::string path;                             // the object acted on
  std::string button;                           // press, hold, release
  std::optional<double> seconds;                // hold, look, back, wait: how long
  glm::vec2 vec{0.0f};                          // joystick x/y, look dx/dy
  bool flag = false;                            // toggle, active, enabled
  std::string component;                        // enabled: the component's type name
  double number = 0;                            // timeScale
  std::string behaviour, operation;             // call
  nlohmann::json arg;                           // call (null: none); ads: the answer
  std::optional<glm::vec3> position, rotation;  // move
  std::string indexFile;                        // scenes: an index file, or
  std::vector<std::pair<std::string, std::string>> files;  // scenes: names and their files
  // The player bot (walk_to, look_at, tap_prompt): a point instead of `path`, how near counts
  // as there, the prompt's text, and whether later actions wait for the bot to finish.
  std::optional<glm::vec3> point;
  float radius = 0;
  std::string text;
  bool wait = false;
};

const char* actionName(Action::Kind kind);

// An action comes at most this long after the run began (about 11.5 days).
constexpr double kMaxScriptTime = 1e6;
// The player bot's defaults: how near a walk_to counts as arrived, in metres, and how long
// a walk_to or a look_at may take before it gives up, in unscaled seconds.
constexpr float kWalkRadius = 0.6f;
constexpr float kMaxWalkRadius = 100.0f;
constexpr double kWalkSeconds = 60;
constexpr double kLookSeconds = 10;

struct Script {
  std::vector<Action> actions;  // sorted by time, then by place in the file
  std::string folder;           // relative files of `scenes` are read from here ("": as given)
  // The time of the last action, 0 for an empty script.
  double lastTime() const { return actions.empty() ? 0.0 : actions.back().t; }
};

// Parses a script; `source` names it in messages. Throws ScriptError.
Script parseScript(const std::string& text, const std::string& source);
Script loadScript(const std::string& file);

}  // namespace nh
