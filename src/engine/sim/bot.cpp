#include "engine/sim/bot.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/input/virtual_input.h"
#include "engine/navigation/navigation_system.h"
#include "engine/sim/bot_body.h"
#include "engine/sim/bot_view.h"
#include "engine/sim/json_line.h"
#include "engine/sim/trace.h"
#include "platform/components.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/transform.h"

namespace nh {

namespace {

// A corner nearer than this (on the ground) is passed and the next one steered for.
constexpr float kCornerReach = 0.3f;
// Farther than this from the leg of the path it walks, the bot plans again.
constexpr float kStray = 0.6f;
// And it plans again this often anyway, so a push or a moved target is caught.
constexpr double kReplanSeconds = 0.5;
// What counts as coming nearer, in metres along the path.
constexpr float kProgress = 0.1f;
// How far above or below its point on the mesh the player may stand and be there (stairs).
constexpr float kArriveHeight = 1.0f;
// A look that finds no view pointing at its target for this long gives up, in seconds.
constexpr double kBlindSeconds = 0.5;

float flatDistance(const glm::vec3& a, const glm::vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// Distance on the ground from `p` to the segment from `a` to `b`.
float flatDistanceToSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  const glm::vec2 q(p.x, p.z), s(a.x, a.z), e(b.x, b.z);
  const glm::vec2 d = e - s;
  const float len2 = glm::dot(d, d);
  const float u = len2 > 1e-8f ? std::clamp(glm::dot(q - s, d) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(q - (s + u * d));
}

void vec(JsonLine& out, std::string_view key, const glm::vec3& v) { out.member(key, v); }

}  // namespace

GameObject* PlayerBot::player(Scene& scene) {
  auto* o = static_cast<GameObject*>(player_.raw());
  if (!o || !o->activeInHierarchy() || o->tag() != "Player") {
    o = scene.findWithTag("Player");
    player_.reset(o);
  }
  return o;
}

GameObject* PlayerBot::camera(Scene& scene) {
  auto* o = static_cast<GameObject*>(camera_.raw());
  if (!o || !o->activeInHierarchy() || o->tag() != "MainCamera" || !o->getComponent<Camera>()) {
    o = scene.mainCamera();
    camera_.reset(o);
  }
  return o;
}

void PlayerBot::forget() {
  player_.reset();
  camera_.reset();
}

glm::vec3 PlayerBot::aimPoint() const {
  if (!hasTarget_) return point_;
  return boundsCentre(*static_cast<const GameObject*>(target_.raw()));
}

void PlayerBot::start(Scene& scene, const Action& action, GameObject* target, long long frame,
                      int loads) {
  if (running_) {
    frame_ = frame;
    giveUp("a later bot action took over", player(scene));
  }
  forget();
  running_ = true;
  wait_ = action.wait;
  kind_ = action.kind;
  hasTarget_ = target != nullptr;
  target_.reset(target);
  targetPath_ = action.path;
  text_ = action.text;
  point_ = action.point.value_or(glm::vec3(0.0f));
  radius_ = action.radius;
  seconds_ = action.seconds.value_or(0.0);
  startFrame_ = frame_ = frame;
  loads_ = loads;
  path_ = {};
  heldFrames_ = 0;
  onAim_ = 0;
  blindSince_ = -1;

  JsonLine out;
  out.member("do", actionName(kind_)).member("state", "started");
  if (kind_ == Action::Kind::TapPrompt) {
    if (!text_.empty()) out.member("text", std::string_view(text_));
    if (!targetPath_.empty()) out.member("path", std::string_view(targetPath_));
    trace_.custom("bot", nullptr, out.take());
    return;
  }
  vec(out, "aim", aimPoint());
  if (kind_ == Action::Kind::WalkTo) {
    GameObject* player = this->player(scene);
    std::string why = "there is no active object tagged \"Player\"";
    if (player && plan(scene, player->transform().position(), why)) {
      vec(out, "goal", goal_);
      out.member("length", double(remaining(player->transform().position())));
      best_ = remaining(player->transform().position());
      bestAt_ = frame;
      trace_.custom("bot", target, out.take());
      return;
    }
    trace_.custom("bot", target, out.take());
    giveUp(why, player);
    return;
  }
  trace_.custom("bot", target, out.take());
}

std::optional<glm::vec2> PlayerBot::steer(Scene& scene, long long frame, int loads) {
  if (!running_) return std::nullopt;
  frame_ = frame;
  if (loads != loads_) {
    giveUp("the scene changed", nullptr);
    return std::nullopt;
  }
  if (kind_ == Action::Kind::TapPrompt) {
    tap(scene);
    return std::nullopt;
  }
  GameObject* player = this->player(scene);
  if (hasTarget_ && target_.gone()) {
    giveUp("the target is gone", player);
    return std::nullopt;
  }
  // A walk into a volume ends there even when what the volume starts takes the view away.
  if (kind_ == Action::Kind::WalkTo && player && there(*player)) {
    arrive(player);
    return std::nullopt;
  }
  BotView view;
  GameObject* shown = camera(scene);
  if (!shown || !readView(*shown, view)) {
    giveUp("the scene has no main camera", player);
    return std::nullopt;
  }
  if (kind_ == Action::Kind::LookAt) return look(view);
  if (!player) {
    giveUp("there is no active object tagged \"Player\"", nullptr);
    return std::nullopt;
  }
  return walk(scene, *player, view);
}

bool PlayerBot::plan(Scene& scene, const glm::vec3& from, std::string& why) {
  Navigation* nav = nullptr;
  try {
    nav = &scene.navigation();
  } catch (const GoneReference&) {
  }
  // A scene where nothing else walks bakes its mesh when the bot first asks for it.
  if (auto* system = dynamic_cast<navigation::NavigationSystem*>(nav)) system->ensureMesh();
  if (!nav || !nav->hasMesh()) {
    why = "the scene has no walkable mesh";
    return false;
  }
  const glm::vec3 aim = aimPoint();
  glm::vec3 onMesh;
  switch (nav->calculatePath(from, aim, path_)) {
    case NavPathStatus::Complete:
      break;
    case NavPathStatus::Partial: {
      const glm::vec3 end = path_.corners.back();
      why = fmt::format("the target cannot be reached: the way ends at [{:.2f}, {:.2f}, {:.2f}]",
                        end.x, end.y, end.z);
      return false;
    }
    case NavPathStatus::Invalid:
      if (!nav->samplePosition(from, 2.0f, onMesh))
        why = "the player stands off the walkable mesh";
      else if (!nav->samplePosition(aim, 4.0f, onMesh))
        why = "no walkable point lies near the target";
      else
        why = "no path leads to the target";
      return false;
  }
  goal_ = path_.corners.back();
  next_ = path_.corners.size() > 1 ? 1 : 0;
  plannedAt_ = frame_;
  return true;
}

bool PlayerBot::there(const GameObject& player) const {
  const glm::vec3 p = player.transform().position();
  if (flatDistance(p, goal_) <= radius_ && std::abs(p.y - goal_.y) <= kArriveHeight) return true;
  return hasTarget_ && inTriggerOf(*static_cast<const GameObject*>(target_.raw()), player);
}

float PlayerBot::remaining(const glm::vec3& at) const {
  if (path_.corners.empty()) return 0;
  float total = glm::length(path_.corners[next_] - at);
  for (std::size_t i = next_ + 1; i < path_.corners.size(); ++i)
    total += glm::length(path_.corners[i] - path_.corners[i - 1]);
  return total;
}

std::optional<glm::vec2> PlayerBot::walk(Scene& scene, GameObject& player, const BotView& view) {
  const glm::vec3 p = player.transform().position();
  if (elapsed() >= seconds_ - 1e-9) {
    const std::string held =
        heldFrames_ > 0 ? fmt::format(", the game held the player {:.1f} s of it", heldFrames_ * dt_)
                        : std::string();
    giveUp(fmt::format("time is up after {:g} s{}", seconds_, held), &player);
    return std::nullopt;
  }
  const bool strayed =
      next_ > 0 && flatDistanceToSegment(p, path_.corners[next_ - 1], path_.corners[next_]) > kStray;
  if (strayed || (frame_ - plannedAt_) * dt_ >= kReplanSeconds - 1e-9) {
    forget();  // found again from the next frame on
    std::string why;
    if (!plan(scene, p, why)) {
      giveUp(why, &player);
      return std::nullopt;
    }
  }
  while (next_ + 1 < path_.corners.size() && flatDistance(p, path_.corners[next_]) < kCornerReach)
    ++next_;
  const float left = remaining(p);
  // While the game holds the player (a scare, a cut-scene) the walk waits: only the time the
  // player could walk counts toward being stuck.
  if (playerHeld(scene, player)) {
    bestAt_ = frame_;
    ++heldFrames_;
  } else if (left < best_ - kProgress) {
    best_ = left;
    bestAt_ = frame_;
  } else if ((frame_ - bestAt_) * dt_ >= kStuckSeconds - 1e-9) {
    giveUp(fmt::format("stuck: no nearer for {:g} s, {:.2f} m still to go", kStuckSeconds, left),
           &player);
    return std::nullopt;
  }
  const glm::vec3 toward = path_.corners[next_] - p;
  if (std::hypot(toward.x, toward.z) > 0.05f) heading_ = yawOf(toward);
  // The stick pushes toward the corner as the view stands now; the view follows.
  const float relative = (heading_ - view.shownYaw) / kDegrees;
  input_.setStick({std::sin(relative), std::cos(relative)});
  return dragToward(view, heading_, 0.0f, float(dt_));
}

std::optional<glm::vec2> PlayerBot::look(const BotView& view) {
  const glm::vec3 aim = aimPoint();
  const glm::vec3 to = aim - view.eye;
  const float length = glm::length(to);
  if (!(length > 1e-3f)) {
    giveUp("the target is at the eye", nullptr);
    return std::nullopt;
  }
  const glm::vec3 unit = to / length;
  const float off = std::acos(std::clamp(glm::dot(unit, view.forward), -1.0f, 1.0f)) * kDegrees;
  // The look ray of a frame is cast from the view of the frame before: on the aim for two
  // frames in a row, it has seen the target.
  onAim_ = off <= kAimTolerance ? onAim_ + 1 : 0;
  if (onAim_ >= 2) {
    arrive(nullptr);
    return std::nullopt;
  }
  if (elapsed() >= seconds_ - 1e-9) {
    giveUp(fmt::format("time is up after {:g} s, the view points {:.1f} degrees away", seconds_,
                       off),
           nullptr);
    return std::nullopt;
  }
  // Tilting the view moves the eye: aim where the eye it will have looks at the target.
  float yaw = yawOf(unit), pitch = pitchOf(unit);
  if (view.swing) {
    if (auto through = aimThrough(*view.swing, aim, view.pitch, view.minPitch,
                                  view.maxPitch)) {
      yaw = through->x;
      pitch = through->y;
      blindSince_ = -1;
    } else if (blindSince_ < 0) {
      blindSince_ = frame_;
    } else if ((frame_ - blindSince_) * dt_ >= kBlindSeconds - 1e-9) {
      giveUp("no view from here points at it (too close under or over the eye): step back",
             nullptr);
      return std::nullopt;
    }
  }
  return dragToward(view, yaw, pitch, float(dt_));
}

void PlayerBot::tap(Scene& scene) {
  const std::string why = tapPrompt(scene, targetPath_, text_);
  if (why.empty())
    arrive(nullptr, "tapped");
  else if (elapsed() >= seconds_ - 1e-9)
    giveUp(fmt::format("time is up after {:g} s: {}", seconds_, why), nullptr);
}

void PlayerBot::arrive(const GameObject* player, const char* state) {
  JsonLine out;
  out.member("do", actionName(kind_)).member("state", state);
  out.key("seconds").raw(formatSeconds(elapsed()));
  if (player) vec(out, "at", player->transform().position());
  trace_.custom("bot", static_cast<const GameObject*>(target_.raw()), out.take());
  finish();
}

void PlayerBot::giveUp(const std::string& reason, const GameObject* player) {
  JsonLine out;
  out.member("do", actionName(kind_))
      .member("state", "gaveUp")
      .member("reason", std::string_view(reason))
      .key("seconds")
      .raw(formatSeconds(elapsed()));
  if (player && kind_ == Action::Kind::WalkTo) vec(out, "at", player->transform().position());
  const GameObject* target = static_cast<const GameObject*>(target_.raw());
  if (!target && hasTarget_) out.member("path", std::string_view(targetPath_));
  trace_.custom("bot", target, out.take());
  finish();
}

void PlayerBot::finish() {
  if (kind_ == Action::Kind::WalkTo) input_.setStick({0, 0});  // the finger leaves the stick
  running_ = false;
  wait_ = false;
  target_.reset();
  path_ = {};
}

}  // namespace nh
