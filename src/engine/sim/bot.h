#pragma once
// The player bot of `sim`: the script actions walk_to, look_at and tap_prompt. It plays
// through the player's own controls as a finger would: it pushes the on-screen stick, drags
// the look field and taps the prompt button the look ray shows. It never moves the player or
// the camera itself, so whatever hides a control, blocks a way or turns the view stops it
// as it would stop a player.
//
// walk_to plans a path on the scene's walkable mesh (the one the enemy walks) and each frame
// turns the view toward the path's next corner, at most kTurnRate degrees a second, while
// the stick pushes toward that corner; while the game holds the player (a scare, a hidden
// stick) it waits rather than counting the time as stuck. look_at drags the view until the look ray points at
// the target. Each traces a "bot" line when it starts and when it arrives or gives up.
// While no bot action runs the bot touches nothing.
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/sim/script.h"
#include "platform/handle.h"
#include "platform/navigation.h"

namespace nh {

class GameObject;
class Scene;
class SimTrace;
class VirtualInput;
struct BotView;

// How far from its aim the look ray may point when a look_at arrives, in degrees.
constexpr float kAimTolerance = 0.5f;
// A walk that comes no nearer along its path for this long is stuck, in seconds.
constexpr double kStuckSeconds = 3.0;

class PlayerBot {
 public:
  PlayerBot(VirtualInput& input, SimTrace& trace, double dt) : input_(input), trace_(trace), dt_(dt) {}

  // Starts a walk_to or a look_at at `target` (null: the action's point). A bot action still
  // running gives up first. `loads` counts the scenes loaded so far: a load ends the action.
  void start(Scene& scene, const Action& action, GameObject* target, long long frame, int loads);
  // At the start of every frame: steers the running action, or ends it. Returns the look
  // drag of this frame in pixels, or nothing when the bot does not drag.
  std::optional<glm::vec2> steer(Scene& scene, long long frame, int loads);
  bool busy() const { return running_; }
  // Later actions of the script wait while this is true (a bot action with "wait").
  bool holding() const { return running_ && wait_; }

  // tap_prompt: taps the prompt button that is offered (with `text`: the one whose label
  // holds it; with `path`: that one). Empty when tapped, else why not. With "seconds" the
  // bot keeps trying that long (start), as a finger waits for the button to show.
  static std::string tapPrompt(Scene& scene, const std::string& path, const std::string& text);

 private:
  // The player (tagged "Player") and the main camera: the scene's lookups walk every object,
  // so the bot keeps what it found while it stays active with its tag, and looks again at
  // the start of an action and whenever a walk plans.
  GameObject* player(Scene& scene);
  GameObject* camera(Scene& scene);
  void forget();
  std::optional<glm::vec2> walk(Scene& scene, GameObject& player, const BotView& view);
  std::optional<glm::vec2> look(const BotView& view);
  void tap(Scene& scene);
  bool plan(Scene& scene, const glm::vec3& from, std::string& why);
  float remaining(const glm::vec3& at) const;
  // A walk has arrived: the player stands within its radius of the goal, or in the target's
  // trigger volume.
  bool there(const GameObject& player) const;
  glm::vec3 aimPoint() const;
  void arrive(const GameObject* player, const char* state = "arrived");
  void giveUp(const std::string& reason, const GameObject* player);
  void finish();
  double elapsed() const { return (frame_ - startFrame_) * dt_; }

  VirtualInput& input_;
  SimTrace& trace_;
  double dt_;

  bool running_ = false;
  bool wait_ = false;
  Action::Kind kind_ = Action::Kind::WalkTo;
  RefBase target_;            // the object aimed at, or gone with a point
  bool hasTarget_ = false;    // the action named an object
  std::string targetPath_;
  std::string text_;          // tap_prompt
  RefBase player_, camera_;
  glm::vec3 point_{0.0f};     // the action's point
  float radius_ = 0;
  double seconds_ = 0;
  long long startFrame_ = 0;
  long long frame_ = 0;
  int loads_ = 0;

  // walk_to
  NavPath path_;
  std::size_t next_ = 1;      // the corner walked toward
  glm::vec3 goal_{0.0f};      // the target's point on the walkable mesh
  long long plannedAt_ = 0;
  float best_ = 0;            // the least distance left so far, and when it was reached
  long long bestAt_ = 0;
  float heading_ = 0;         // the yaw walked along
  long long heldFrames_ = 0;  // frames the game held the player (no stick, walking off)
  // look_at
  int onAim_ = 0;             // consecutive frames the look ray pointed at the target
  long long blindSince_ = -1; // since when no view points at the target (-1: one does)
};

}  // namespace nh
