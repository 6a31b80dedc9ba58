#pragma once
// Applies a script's timed actions (docs/scenarios.md) to a running scene through the
// player's own input: `sim` runs it headless, `play --script` in the window.
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "engine/ads/ad_answers.h"
#include "engine/sim/bot.h"
#include "engine/sim/scene_map.h"
#include "engine/sim/script.h"
#include "platform/behaviour.h"

namespace nh {

class Component;
class GameObject;
class Scene;
class SimTrace;
class VirtualInput;
struct SimHooks;

class ActionPlayer {
 public:
  // `loads` counts the scenes loaded so far (a load ends a running bot action).
  ActionPlayer(const Script& script, VirtualInput& input, SimTrace& trace, const SimHooks& hooks,
               ads::ScriptedAnswers& answers, SceneMap& scenes, double dt, const int& loads);

  // Step 1 of frame `frame`: what earlier actions left running, then the actions now due.
  void frameStart(Scene& scene, long long frame);
  bool stopped() const { return stopped_; }

 private:
  struct Release {
    long long frame;
    bool back;
    std::string button;
  };
  struct Drag {
    long long frames;
    glm::vec2 step;
  };

  // The bot's finger on the look field: down, moved by `step` in this frame.
  void botDrag(glm::vec2 step);
  // The first frame at or after `seconds` from this frame's time.
  long long frameAfter(double seconds) const;
  void refuse(const Action& a, const GameObject* object, std::string_view reason);
  static std::string whyNot(const Component& element, bool interactable);
  static bool argumentFor(const char* parameter, const nlohmann::json& arg, OperationArg& out,
                          std::string& why);
  void apply(Scene& scene, const Action& a);

  const Script& script_;
  VirtualInput& input_;
  SimTrace& trace_;
  const SimHooks& hooks_;
  ads::ScriptedAnswers& answers_;
  SceneMap& scenes_;
  double dt_;
  std::size_t next_ = 0;
  long long frame_ = 0;
  std::vector<Release> releases_;
  std::vector<Drag> drags_;
  bool liftPending_ = false;
  long long liftLook_ = 0;
  bool stopped_ = false;
  long long heldUntil_ = 0;  // a `wait` holds the actions after it until this frame
  const int& loads_;  // scenes loaded so far
  PlayerBot bot_;
};

}  // namespace nh
