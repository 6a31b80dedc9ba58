#include "engine/sim/bot.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/input/virtual_input.h"
#include "engine/navigation/navigation_system.h"
#include "engine/sim/json_line.h"
#include "engine/sim/trace.h"
#include "platform/components.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/transform.h"

namespace nh {

namespace {

constexpr float kDegrees = 57.2957795f;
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
// Without the look control's own sensitivity, a drag of a pixel is taken to turn this much.
constexpr float kDefaultSensitivity = 0.2f;

float wrap180(float degrees) {
  degrees = std::fmod(degrees, 360.0f);
  if (degrees > 180.0f) degrees -= 360.0f;
  if (degrees <= -180.0f) degrees += 360.0f;
  return degrees;
}

float flatDistance(const glm::vec3& a, const glm::vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

float yawOf(const glm::vec3& d) { return std::atan2(d.x, d.z) * kDegrees; }
float pitchOf(const glm::vec3& unit) {
  return std::asin(std::clamp(-unit.y, -1.0f, 1.0f)) * kDegrees;
}

// Distance on the ground from `p` to the segment from `a` to `b`.
float flatDistanceToSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  const glm::vec2 q(p.x, p.z), s(a.x, a.z), e(b.x, b.z);
  const glm::vec2 d = e - s;
  const float len2 = glm::dot(d, d);
  const float u = len2 > 1e-8f ? std::clamp(glm::dot(q - s, d) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(q - (s + u * d));
}

// The float settings and state of the look control on the camera: its sensitivity, the
// angles it is turning to, and the limits of its pitch.
class LookFields final : public FieldVisitor {
 public:
  std::optional<float> sensitivity, pitch, yaw, minPitch, maxPitch;
  void visit(const char* n, float& v, FieldUse) override {
    if (!std::strcmp(n, "RotateSen")) sensitivity = v;
    else if (!std::strcmp(n, "Xaxis")) pitch = v;
    else if (!std::strcmp(n, "Yaxis")) yaw = v;
    else if (!std::strcmp(n, "RotationMin")) minPitch = v;
    else if (!std::strcmp(n, "RotationMax")) maxPitch = v;
  }
  void visit(const char*, bool&, FieldUse) override {}
  void visit(const char*, int&, FieldUse) override {}
  void visit(const char*, std::string&, FieldUse) override {}
  void visit(const char*, glm::vec2&, FieldUse) override {}
  void visit(const char*, glm::vec3&, FieldUse) override {}
  void visit(const char*, glm::vec4&, FieldUse) override {}
  void visit(const char*, RefBase&, const RefKind&, FieldUse) override {}
  void visit(const char*, std::vector<RefBase*>&, const RefKind&, FieldUse,
             void (*)(void*, std::size_t, std::vector<RefBase*>&), void*) override {}
  void visit(const char*, std::vector<std::string>&, FieldUse) override {}
  void visit(const char*, std::vector<Binding>&, FieldUse) override {}
};

// Grows `box` by the world corners of a unit cube placed by `local` on `t`.
void addBox(const Transform& t, const glm::vec3& center, const glm::vec3& size, glm::vec3& lo,
            glm::vec3& hi) {
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    const glm::vec3 w = t.transformPoint(center + corner * size);
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
}

// The centre of what the look ray can hit on `object` and under it (its colliders), else of
// what is drawn there, else its position.
glm::vec3 boundsCentre(const GameObject& object) {
  glm::vec3 lo(INFINITY), hi(-INFINITY);
  bool any = false;
  for (int pass = 0; pass < 2 && !any; ++pass) {
    std::vector<const GameObject*> todo{&object};
    while (!todo.empty()) {
      const GameObject* o = todo.back();
      todo.pop_back();
      if (!o->activeInHierarchy()) continue;
      for (const GameObject* c : o->children()) todo.push_back(c);
      const Transform& t = o->transform();
      for (const auto& c : o->components()) {
        if (!c->enabled()) continue;
        if (pass == 0) {
          if (auto* b = dynamic_cast<const BoxCollider*>(c.get())) {
            addBox(t, b->center, b->size, lo, hi);
          } else if (auto* s = dynamic_cast<const SphereCollider*>(c.get())) {
            addBox(t, s->center, glm::vec3(2 * s->radius), lo, hi);
          } else if (auto* k = dynamic_cast<const CapsuleCollider*>(c.get())) {
            glm::vec3 size(2 * k->radius);
            size[std::clamp(k->direction, 0, 2)] = std::max(k->height, 2 * k->radius);
            addBox(t, k->center, size, lo, hi);
          } else if (dynamic_cast<const Collider*>(c.get())) {
            addBox(t, glm::vec3(0), glm::vec3(0), lo, hi);
          } else {
            continue;
          }
          any = true;
        } else if (std::strcmp(c->typeName(), "MeshRenderer") == 0) {
          addBox(t, glm::vec3(0), glm::vec3(1), lo, hi);  // primitives are unit sized
          any = true;
        }
      }
    }
  }
  return any ? (lo + hi) * 0.5f : object.transform().position();
}

void vec(JsonLine& out, std::string_view key, const glm::vec3& v) { out.member(key, v); }

}  // namespace

struct PlayerBot::View {
  glm::vec3 eye{0.0f}, forward{0, 0, 1};  // the look ray as it stands
  float shownYaw = 0;                     // the view's yaw as the walking reads it
  float yaw = 0, pitch = 0;               // where the view is turning to
  float sensitivity = kDefaultSensitivity;
  float minPitch = -89, maxPitch = 89;
  bool exact = false;                     // yaw and pitch are the look control's own targets
};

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

bool PlayerBot::readView(Scene& scene, View& view) {
  GameObject* camera = this->camera(scene);
  if (!camera) return false;
  const Transform& t = camera->transform();
  view.eye = t.position();
  const glm::vec3 f = t.forward();
  if (!(glm::length(f) > 1e-5f)) return false;
  view.forward = glm::normalize(f);
  view.shownYaw = t.eulerAngles().y;
  view.yaw = yawOf(view.forward);
  view.pitch = pitchOf(view.forward);
  for (const auto& c : camera->components()) {
    LookFields look;
    c->fields(look);
    if (!look.sensitivity || !(*look.sensitivity > 0)) continue;
    view.sensitivity = *look.sensitivity;
    if (look.yaw && look.pitch) {
      view.yaw = *look.yaw;
      view.pitch = *look.pitch;
      view.exact = true;
    }
    if (look.minPitch && look.maxPitch) {
      view.minPitch = *look.minPitch;
      view.maxPitch = *look.maxPitch;
    }
    break;
  }
  return true;
}

glm::vec2 PlayerBot::turnToward(const View& view, float yaw, float pitch) const {
  // Reading the view itself rather than where it is turning to, the bot drags a part of the
  // way each frame, so the view's smoothing does not make it overshoot.
  const float gain = view.exact ? 1.0f : 0.2f;
  glm::vec2 step(wrap180(yaw - view.yaw),
                 std::clamp(pitch, view.minPitch, view.maxPitch) - view.pitch);
  step *= gain;
  const float most = kTurnRate * static_cast<float>(dt_);
  const float length = glm::length(step);
  if (length < 1e-4f) return glm::vec2(0.0f);
  if (length > most) step *= most / length;
  return glm::vec2(step.x, -step.y) / view.sensitivity;  // dragging up raises the view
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
  onAim_ = 0;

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
  View view;
  if (!readView(scene, view)) {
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

float PlayerBot::remaining(const glm::vec3& at) const {
  if (path_.corners.empty()) return 0;
  float total = glm::length(path_.corners[next_] - at);
  for (std::size_t i = next_ + 1; i < path_.corners.size(); ++i)
    total += glm::length(path_.corners[i] - path_.corners[i - 1]);
  return total;
}

std::optional<glm::vec2> PlayerBot::walk(Scene& scene, GameObject& player, const View& view) {
  const glm::vec3 p = player.transform().position();
  if (flatDistance(p, goal_) <= radius_ && std::abs(p.y - goal_.y) <= kArriveHeight) {
    arrive(&player);
    return std::nullopt;
  }
  if (elapsed() >= seconds_ - 1e-9) {
    giveUp(fmt::format("time is up after {:g} s", seconds_), &player);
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
  if (left < best_ - kProgress) {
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
  return turnToward(view, heading_, 0.0f);
}

std::optional<glm::vec2> PlayerBot::look(const View& view) {
  const glm::vec3 to = aimPoint() - view.eye;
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
  return turnToward(view, yawOf(unit), pitchOf(unit));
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
