#include "engine/sim/bot_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/components.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/transform.h"

namespace nh {

namespace {

constexpr float kRadians = 0.0174532925f;

// What the bot reads of the look control on the camera: its sensitivity, the angles it is
// turning to, the limits of its pitch and the object it keeps its offset from.
class LookFields final : public FieldVisitor {
 public:
  std::optional<float> sensitivity, pitch, yaw, minPitch, maxPitch;
  GameObject* followed = nullptr;  // what the view keeps its offset from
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
  void visit(const char* n, RefBase& v, const RefKind&, FieldUse) override {
    if (!std::strcmp(n, "player")) followed = dynamic_cast<GameObject*>(v.raw());
  }
  void visit(const char*, std::vector<RefBase*>&, const RefKind&, FieldUse,
             void (*)(void*, std::size_t, std::vector<RefBase*>&), void*) override {}
  void visit(const char*, std::vector<std::string>&, FieldUse) override {}
  void visit(const char*, std::vector<Binding>&, FieldUse) override {}
};

// Grows the box from `lo` to `hi` by the world corners of a box of `size` at `center` in the
// axes of `t`.
void addBox(const Transform& t, const glm::vec3& center, const glm::vec3& size, glm::vec3& lo,
            glm::vec3& hi) {
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    const glm::vec3 w = t.transformPoint(center + corner * size);
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
}

}  // namespace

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
        if (auto* k = dynamic_cast<const Collider*>(c.get()); k && k->isTrigger) continue;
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

float wrap180(float degrees) {
  degrees = std::fmod(degrees, 360.0f);
  if (degrees > 180.0f) degrees -= 360.0f;
  if (degrees <= -180.0f) degrees += 360.0f;
  return degrees;
}

float yawOf(const glm::vec3& d) { return std::atan2(d.x, d.z) * kDegrees; }
float pitchOf(const glm::vec3& unit) {
  return std::asin(std::clamp(-unit.y, -1.0f, 1.0f)) * kDegrees;
}

bool readView(const GameObject& camera, BotView& view) {
  const Transform& t = camera.transform();
  view.eye = t.position();
  const glm::vec3 f = t.forward();
  if (!(glm::length(f) > 1e-5f)) return false;
  view.forward = glm::normalize(f);
  view.shownYaw = t.eulerAngles().y;
  view.yaw = yawOf(view.forward);
  view.pitch = pitchOf(view.forward);
  for (const auto& c : camera.components()) {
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
    // The eye's offset from what it follows, read in the view's own axes.
    if (look.followed) {
      const glm::vec3 anchor = look.followed->transform().position();
      const glm::vec3 d = view.eye - anchor;
      view.swing = ViewSwing{anchor, {glm::dot(d, t.forward()), glm::dot(d, t.up()),
                                      glm::dot(d, t.right())}};
    }
    break;
  }
  return true;
}

glm::vec2 dragToward(const BotView& view, float yaw, float pitch, float dt) {
  // Reading the view itself rather than where it is turning to, the bot drags a part of the
  // way each frame, so the view's smoothing does not make it overshoot.
  const float gain = view.exact ? 1.0f : 0.2f;
  glm::vec2 step(wrap180(yaw - view.yaw),
                 std::clamp(pitch, view.minPitch, view.maxPitch) - view.pitch);
  step *= gain;
  const float most = kTurnRate * dt;
  const float length = glm::length(step);
  if (length < 1e-4f) return glm::vec2(0.0f);
  if (length > most) step *= most / length;
  return glm::vec2(step.x, -step.y) / view.sensitivity;  // dragging up raises the view
}

glm::vec3 viewForward(float pitch, float yaw) {
  const float p = pitch * kRadians, y = yaw * kRadians;
  return {std::cos(p) * std::sin(y), -std::sin(p), std::cos(p) * std::cos(y)};
}

glm::vec3 viewUp(float pitch, float yaw) {
  const float p = pitch * kRadians, y = yaw * kRadians;
  return {std::sin(p) * std::sin(y), std::cos(p), std::sin(p) * std::cos(y)};
}

glm::vec3 viewRight(float yaw) {
  const float y = yaw * kRadians;
  return {std::cos(y), 0, -std::sin(y)};
}

std::optional<glm::vec2> aimThrough(const ViewSwing& swing, const glm::vec3& target,
                                    float pitchNow, float minPitch, float maxPitch) {
  // How far above the look ray, in degrees, the target lies seen from the eye at `pitch`:
  // nothing when the eye has swung past it (the target behind the eye's heading).
  auto miss = [&](float pitch, float yaw) -> std::optional<float> {
    const glm::vec3 to = target - swing.eye(pitch, yaw);
    const float ahead = to.x * std::sin(yaw * kRadians) + to.z * std::cos(yaw * kRadians);
    if (!(ahead > 1e-4f)) return std::nullopt;
    return std::atan2(-to.y, ahead) / kRadians - pitch;
  };
  auto yawFrom = [&](float pitch, float yaw) {
    const glm::vec3 to = target - swing.eye(pitch, yaw);
    return std::atan2(to.x, to.z) / kRadians;
  };
  const glm::vec3 flat = target - swing.anchor;
  float yaw = std::atan2(flat.x, flat.z) / kRadians;
  float pitch = pitchNow;
  for (int round = 0; round < 4; ++round) {
    // The pitch nearest the one before where the miss changes sign: one-degree cells from
    // the lower limit, looked at outward from the one that pitch lies in, each narrowed by
    // halves where it changes sign, until no nearer cell is left.
    const int cells = std::max(1, int(std::ceil(maxPitch - minPitch)));
    const int home = std::clamp(int(std::floor(pitch - minPitch)), 0, cells - 1);
    std::optional<float> best;
    auto look = [&](int cell) {
      const float a = minPitch + float(cell);
      const float b = std::min(a + 1.0f, maxPitch);
      const std::optional<float> before = miss(a, yaw), after = miss(b, yaw);
      if (!before || !after || (*before <= 0) == (*after <= 0) ||
          !(std::abs(*before - *after) < 90.0f))
        return;
      float lo = a, hi = b;
      for (int i = 0; i < 24; ++i) {
        const float mid = 0.5f * (lo + hi);
        const std::optional<float> m = miss(mid, yaw);
        if (!m) break;
        ((*m <= 0) == (*before <= 0) ? lo : hi) = mid;
      }
      const float root = 0.5f * (lo + hi);
      if (!best || std::abs(root - pitch) < std::abs(*best - pitch)) best = root;
    };
    look(home);
    for (int step = 1; step < cells; ++step) {
      // Every root in these two cells lies at least this far from the pitch.
      const float nearest = std::min(pitch - (minPitch + float(home - step + 1)),
                                     minPitch + float(home + step) - pitch);
      if (best && std::abs(*best - pitch) < nearest) break;
      if (home - step >= 0) look(home - step);
      if (home + step < cells) look(home + step);
    }
    if (!best) return std::nullopt;
    pitch = *best;
    yaw = yawFrom(pitch, yaw);
  }
  return glm::vec2(yaw, pitch);
}

}  // namespace nh
