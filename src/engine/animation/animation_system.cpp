/*
 * Plays the clips of Animators and AnimationPlayers by writing sampled values to transforms,
 * lights and rects each frame. Every such component has a run object with its own bindings, and
 * tracks that match a binding's path, property and relative flag share it, so its last value
 * carries over from clip to clip. A controller run advances time, takes at most one transition and
 * writes a pose that may be cross-faded; a player run serves play requests and advances one clip.
 * Both bind again when the component's data pointer changes.
 */
#include "engine/animation/animation_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/common.hpp>

#include "platform/animation.h"
#include "platform/components.h"
#include "platform/ui.h"

namespace nh {

namespace {

// One animated value: a property of an object below the animated one, with its pose at rest
// (captured when first bound) and the value last written, in track space.
struct TrackBinding {
  std::string path;
  TrackProperty property = TrackProperty::Position;
  bool relative = true;
  Ref<GameObject> target;
  Ref<Light> light;
  Ref<Rect> rect;
  glm::vec2 restOffset{0.0f};
  glm::vec3 restPosition{0.0f};
  glm::quat restRotation{1, 0, 0, 0};
  glm::vec3 restScale{1.0f};
  glm::vec3 last{0.0f};

  // `relative` is part of the match because it changes what a value means: (0, 0, 0) is the rest
  // position for a relative track but the parent's origin for an absolute one.
  bool matches(const AnimationTrack& t) const {
    return path == t.path && property == t.property && relative == t.relative;
  }

  // Binds to the target under `root`; a path that names nothing leaves the binding idle.
  void bind(GameObject& root) {
    GameObject* o = path.empty() ? &root : root.findPath(path);
    target = o;
    if (!o) return;
    Transform& t = o->transform();
    restPosition = t.localPosition();
    restRotation = t.localRotation();
    restScale = t.localScale();
    switch (property) {
      case TrackProperty::Position:
        // `last` starts as the track value that stands for the pose at rest: no offset, no turn or
        // a factor of 1 when relative, the current value otherwise. A cross-fade can then start
        // from it before anything has been written.
        last = relative ? glm::vec3(0) : restPosition;
        break;
      case TrackProperty::Rotation:
        last = relative ? glm::vec3(0) : t.localEulerAngles();
        break;
      case TrackProperty::Scale:
        last = relative ? glm::vec3(1) : restScale;
        break;
      case TrackProperty::Intensity:
        light = o->getComponent<Light>();
        last = glm::vec3(light ? light->intensity() : 0.0f, 0, 0);
        break;
      case TrackProperty::Offset:
        rect = o->getComponent<Rect>();
        restOffset = rect ? rect->offset() : glm::vec2(0.0f);
        last = relative ? glm::vec3(0) : glm::vec3(restOffset, 0);
        break;
    }
  }

  void write(const glm::vec3& value) {
    // The comparison is with the last value written here, not with the object, so a change made
    // elsewhere stays until the track's value changes.
    if (value == last) return;  // unchanged poses leave the transform's version alone
    last = value;
    GameObject* o = target.get();
    if (!o) return;
    Transform& t = o->transform();
    switch (property) {
      case TrackProperty::Position:
        // The offset is turned by the rest rotation, so it follows the object's own axes as they
        // stood at binding, not the parent's.
        t.setLocalPosition(relative ? restPosition + restRotation * value : value);
        break;
      case TrackProperty::Rotation:
        t.setLocalRotation(relative ? restRotation * quatFromEuler(value) : quatFromEuler(value));
        break;
      case TrackProperty::Scale:
        // Relative scale is a factor: a rest scale of 2 and a value of 1.5 give 3.
        t.setLocalScale(relative ? restScale * value : value);
        break;
      case TrackProperty::Intensity:
        if (Light* l = light.get()) l->setIntensity(value.x);
        break;
      case TrackProperty::Offset:
        if (Rect* r = rect.get())
          r->setOffset(relative ? restOffset + glm::vec2(value) : glm::vec2(value));
        break;
    }
  }
};

// Finds or adds the binding for a track; returns its index.
int bindingFor(std::vector<TrackBinding>& bindings, const AnimationTrack& track, GameObject& root) {
  for (std::size_t i = 0; i < bindings.size(); ++i)
    if (bindings[i].matches(track)) return static_cast<int>(i);
  TrackBinding b;
  b.path = track.path;
  b.property = track.property;
  b.relative = track.relative && track.property != TrackProperty::Intensity;
  b.bind(root);
  bindings.push_back(std::move(b));
  return static_cast<int>(bindings.size() - 1);
}

// With length 2 and time 5, a looping clip gives 1 and any other gives 2. A loop at exactly its
// length is back at 0.
float clipTime(const AnimationClip& clip, float time) {
  if (clip.loop && clip.length > 0) return std::fmod(time, clip.length);
  return std::min(time, clip.length);
}

// A clip bound to the bindings of one animated object.
struct BoundClip {
  // Points into the clip list that the run's `data` keeps alive.
  const AnimationClip* clip = nullptr;
  // Indexes rather than pointers, because the binding list can still grow, and move in memory,
  // while later clips are bound.
  std::vector<int> binding;  // per track
};

BoundClip bindClip(const AnimationClip& clip, std::vector<TrackBinding>& bindings,
                   GameObject& root) {
  BoundClip b{&clip, {}};
  for (const AnimationTrack& t : clip.tracks) b.binding.push_back(bindingFor(bindings, t, root));
  return b;
}

// Writes the clip at `time`; during a cross-fade mixes from the values it started from.
void apply(const BoundClip& bc, float time, std::vector<TrackBinding>& bindings,
           const std::vector<glm::vec3>* from, float weight) {
  const float t = clipTime(*bc.clip, time);
  for (std::size_t i = 0; i < bc.clip->tracks.size(); ++i) {
    const int b = bc.binding[i];
    glm::vec3 v = bc.clip->tracks[i].sample(t);
    // `from` is indexed by binding, not by track. From 0 towards 10 at weight 0.25 gives 2.5.
    // Rotations are mixed as Euler angles, component by component.
    if (from && weight < 1.0f) v = glm::mix((*from)[b], v, weight);
    bindings[b].write(v);
  }
}

}  // namespace

struct AnimationSystem::ControllerRun {
  Animator* animator;
  std::shared_ptr<const AnimatorController> data;  // what the bindings were made for
  std::vector<TrackBinding> bindings;
  std::vector<BoundClip> clips;  // per clip of the controller
  int state = -1;
  float stateTime = 0;
  float blendLength = 0;
  float blendTime = 0;
  std::vector<glm::vec3> blendFrom;
  bool settled = false;  // the state's pose is written and will not change until a transition

  void bind() {
    data = animator->controllerData;
    // Rest poses are captured afresh from where the objects stand now, including any pose an
    // earlier controller left behind.
    bindings.clear();
    clips.clear();
    state = -1;
    GameObject& root = animator->gameObject();
    for (const AnimationClip& c : data->clips) clips.push_back(bindClip(c, bindings, root));
  }

  bool holds(const AnimatorTransition& t) const {
    // A "*" transition is skipped when its target is already the current state; otherwise it would
    // enter that state again each frame while its conditions hold.
    if (t.from == AnimatorTransition::kAnyState ? t.to == state : t.from != state) return false;
    // State time is scaled by the state's speed, so at speed 2 an exit time of 1 is reached after
    // half a second.
    if (stateTime < t.exitTime) return false;
    for (const FlagCondition& c : t.conditions)
      if (animator->getBool(c.flag) != c.value) return false;
    return true;
  }

  void enter(int next, float blend) {
    state = next;
    stateTime = 0;
    blendLength = blend;
    blendTime = 0;
    blendFrom.resize(bindings.size());
    // Takes the values last written, so a transition that interrupts a fade starts from the
    // half-mixed pose instead of jumping.
    for (std::size_t i = 0; i < bindings.size(); ++i) blendFrom[i] = bindings[i].last;
    settled = false;
    animator->setState(data->states[next].name);
  }

  void step(float dt) {
    if (animator->controllerData != data) bind();
    if (data->states.empty()) return;
    // The first step after binding enters the default state without a blend. Transitions are still
    // tested below, so that state can be left in the same frame.
    if (state < 0) {
      enter(std::clamp(data->defaultState, 0, static_cast<int>(data->states.size()) - 1), 0);
    } else {
      // The speed affects the clip and exit times but not the fade, which runs in unscaled
      // seconds.
      stateTime += dt * data->states[state].speed;
      blendTime += dt;
    }
    for (const AnimatorTransition& t : data->transitions) {
      if (holds(t)) {
        enter(t.to, t.blend);
        break;  // one transition a frame
      }
    }
    // Time and transitions are handled above, so a settled state can still be left; enter() clears
    // the mark.
    if (settled) return;
    const int clip = data->states[state].clip;
    // A state without a clip writes nothing and leaves the objects in the pose they had.
    if (clip < 0) {
      settled = true;
      return;
    }
    const BoundClip& bc = clips[clip];
    // A blend of 0.2 s gives weight 0.25 after 0.05 s, and 0 on the frame of entry.
    const float weight = blendLength > 0 ? std::min(blendTime / blendLength, 1.0f) : 1.0f;
    apply(bc, stateTime, bindings, &blendFrom, weight);
    // The fade must be over too, since a short clip can end before it.
    settled = weight >= 1.0f && !bc.clip->loop && stateTime >= bc.clip->length;
  }
};

struct AnimationSystem::PlayerRun {
  AnimationPlayer* player;
  std::shared_ptr<const std::vector<AnimationClip>> data;
  std::vector<TrackBinding> bindings;
  std::vector<BoundClip> clips;
  int clip = -1;
  float time = 0;
  bool wasLive = false;

  void bind() {
    data = player->clips;
    bindings.clear();
    clips.clear();
    clip = -1;
    if (!data) return;
    for (const AnimationClip& c : *data)
      clips.push_back(bindClip(c, bindings, player->gameObject()));
  }

  // An unknown name stops playback. A known one shows its first pose at once, and its time starts
  // to advance on the next step.
  void start(const std::string& name) {
    clip = -1;
    for (std::size_t i = 0; i < clips.size(); ++i)
      if (clips[i].clip->name == name) clip = static_cast<int>(i);
    time = 0;
    if (clip < 0) {
      player->advance(0, false);  // no such clip: nothing plays
      return;
    }
    apply(clips[clip], 0, bindings, nullptr, 1);
    player->advance(0, true);
  }

  void step(float dt) {
    if (player->clips != data) bind();
    const bool live = player->isActiveAndEnabled();
    const bool becameLive = live && !wasLive;
    // Updated before the early return, so being enabled again counts as becoming live and
    // automatic play starts over. A waiting request takes precedence over it.
    wasLive = live;
    if (!live) return;
    std::string requested;
    if (player->takeRequest(requested)) {
      start(requested);
    } else if (becameLive && player->playAutomatically && !player->clip.empty()) {
      start(player->clip);
    } else if (clip >= 0 && player->isPlaying()) {
      const AnimationClip& c = *clips[clip].clip;
      time += dt;
      // Written before the end is tested: at length 1 and time 1.02 the time is clamped to 1, so
      // the clip stops on its final pose.
      apply(clips[clip], time, bindings, nullptr, 1);
      if (!c.loop && time >= c.length) {
        player->advance(c.length, false);
        clip = -1;
      } else {
        player->advance(clipTime(c, time), true);
      }
    }
  }
};

AnimationSystem::AnimationSystem() = default;
AnimationSystem::~AnimationSystem() = default;

void AnimationSystem::componentAdded(Component& c) {
  if (auto* a = dynamic_cast<Animator*>(&c)) {
    // Binding waits for the first step, when the run's null data differs from the component's.
    controllers_.push_back(std::make_unique<ControllerRun>());
    controllers_.back()->animator = a;
  } else if (auto* p = dynamic_cast<AnimationPlayer*>(&c)) {
    players_.push_back(std::make_unique<PlayerRun>());
    players_.back()->player = p;
  }
}

void AnimationSystem::componentRemoved(Component& c) {
  // Runs hold plain pointers to their components, so they must go when the component does.
  std::erase_if(controllers_, [&](const auto& r) { return r->animator == &c; });
  std::erase_if(players_, [&](const auto& r) { return r->player == &c; });
}

void AnimationSystem::afterLateFrame(float dt) {
  for (auto& r : controllers_) {
    // A disabled Animator's time stands still and later resumes in the same state. Players are
    // stepped regardless, because they have to notice when they become live.
    if (!r->animator->controllerData || !r->animator->isActiveAndEnabled()) continue;
    r->step(dt);
  }
  for (auto& r : players_) r->step(dt);
}

// Counts controllers that are bound but not settled, so one in a looping state keeps counting,
// along with players in the middle of a clip.
std::size_t AnimationSystem::moving() const {
  std::size_t n = 0;
  for (auto& r : controllers_)
    if (r->data && !r->settled) ++n;
  for (auto& r : players_)
    if (r->clip >= 0 && r->player->isPlaying()) ++n;
  return n;
}

void installAnimation(Scene& scene) {
  scene.addSystem(std::make_unique<AnimationSystem>());
}

}  // namespace nh
