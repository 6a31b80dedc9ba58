/*
 * Samples keyframe tracks, finds controller states and clips by name, and holds the play request
 * passed from game code to the animation backend. `play` only records the name and resets the
 * time; the backend collects it with `takeRequest`, so of two plays before that the later wins.
 */
#include "platform/animation.h"

#include <algorithm>

#include <glm/common.hpp>

namespace nh {

glm::vec3 AnimationTrack::sample(float time) const {
  if (keys.empty()) return glm::vec3(0.0f);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The first key after `time`; the one before it starts the segment.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  // For a finite time the returns above guarantee a key on both sides, so stepping back is valid.
  auto prev = next - 1;
  if (interpolation == Interpolation::Step) return prev->value;
  const float span = next->time - prev->time;
  float u = span > 0 ? (time - prev->time) / span : 1.0f;
  // With keys at 1 and 3 seconds, time 1.5 gives 0.25, which Smooth eases to 0.15625.
  if (interpolation == Interpolation::Smooth) u = u * u * (3.0f - 2.0f * u);
  return glm::mix(prev->value, next->value, u);
}

int AnimatorController::findState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::findClip(std::string_view name) const {
  for (std::size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) return static_cast<int>(i);
  return -1;
}

void AnimationPlayer::play(std::string_view name) {
  requested_ = name;
  hasRequest_ = true;
  current_ = name;
  playing_ = true;
  time_ = 0;
}

// Also drops a request not yet collected, while the clip name and time stay readable.
void AnimationPlayer::stop() {
  hasRequest_ = false;
  playing_ = false;
}

bool AnimationPlayer::takeRequest(std::string& name) {
  if (!hasRequest_) return false;
  hasRequest_ = false;
  name = std::move(requested_);
  requested_.clear();
  return true;
}

}  // namespace nh
