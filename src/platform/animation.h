#pragma once
// Keyframed clips, animation controllers and the animation player.
//
// A controller is data from the scene file or a prefab: named boolean flags, states that each
// play a clip, and transitions between states on flag conditions. The flags themselves live on
// the Animator (platform/components.h); the animation backend (engine/animation) steps the
// controllers and players after the late frame events and writes the tracks to the scene.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/fields.h"
#include "platform/object.h"

namespace nh {

// What a track writes on its target object.
enum class TrackProperty {
  Position,   // local position; relative tracks move along the object's own axes at rest
  Rotation,   // local Euler degrees; relative tracks turn after the rotation at rest
  Scale,      // local scale; relative tracks multiply the scale at rest
  Intensity,  // intensity of the target's Light
  Offset,     // the target's UI Rect offset in reference pixels (x, y); relative tracks add to it
};

enum class Interpolation { Linear, Step, Smooth };

struct Keyframe {
  float time = 0;
  glm::vec3 value{0.0f};  // Intensity uses x only, Offset x and y
};

struct AnimationTrack {
  std::string path;  // the target below the animated object; "" for the object itself
  TrackProperty property = TrackProperty::Position;
  Interpolation interpolation = Interpolation::Linear;
  bool relative = true;        // position, rotation, scale: offsets from the pose at rest
  std::vector<Keyframe> keys;  // at least one, sorted by time

  // The track's value at `time`; before the first key the first value, after the last the last.
  glm::vec3 sample(float time) const;
};

struct AnimationClip {
  std::string name;
  float length = 0;  // the last key's time unless the data says otherwise
  bool loop = false;
  std::vector<AnimationTrack> tracks;
};

struct FlagCondition {
  std::string flag;
  bool value = true;
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // a state index, or any state but the target
  int to = 0;
  std::vector<FlagCondition> conditions;  // all must hold; none means "at once"
  float exitTime = 0;                     // seconds the source state must have played first
  float blend = 0;  // seconds of cross-fade from the pose the transition starts from
};

struct AnimatorState {
  std::string name;
  int clip = -1;  // index into the controller's clips; -1 holds the pose
  float speed = 1;
};

struct AnimatorController {
  std::vector<std::string> flags;  // the flags the controller offers
  std::vector<AnimationClip> clips;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // tried in order; the first that holds is taken
  int defaultState = 0;

  int findState(std::string_view name) const;
  int findClip(std::string_view name) const;
};

// Plays a clip on its object: the default clip whenever the player becomes enabled on an
// active object (and when the scene starts with it so), or any clip by name on request.
class AnimationPlayer final : public Component {
  NH_COMPONENT(AnimationPlayer, "animation")
 public:
  std::string clip;                                         // the default clip
  bool playAutomatically = true;                            // play the default clip when enabled
  std::shared_ptr<const std::vector<AnimationClip>> clips;  // from the scene file

  void play() { play(clip); }
  void play(std::string_view name);
  void stop();
  bool isPlaying() const { return playing_; }
  const std::string& playingClip() const { return current_; }
  float time() const { return time_; }

  void fields(FieldVisitor& v) override {
    v("clip", clip)("playAutomatically", playAutomatically).state("playing", playing_);
  }

  // The backend's side: a pending play request, the clip time and the playing flag.
  bool takeRequest(std::string& name);
  void advance(float time, bool playing) {
    time_ = time;
    playing_ = playing;
  }

 private:
  std::string current_;
  std::string requested_;
  bool hasRequest_ = false;
  bool playing_ = false;
  float time_ = 0;
};

}  // namespace nh
