/*
 * Holds the state changes and setting checks of scene components. A setter compares with the
 * stored value and returns early when nothing changes, otherwise stores it and reports to the
 * scene's trace, so a trace shows changes rather than calls. Sounds go further: they are queued as
 * requests for a backend to drain, and the playing flag is kept beside the queue. The checks
 * append a fault for each bad setting and change nothing.
 */
#include "platform/components.h"

#include <fmt/format.h>

#include "platform/scene.h"

namespace nh {

void Light::setIntensity(float value) {
  if (value == intensity_) return;
  intensity_ = value;
  // `tracing()` comes first because the second test goes through the trace pointer. A value that
  // moves every frame is traced only if the trace wants such changes.
  if (scene().tracing() && scene().services().trace->wantsContinuous())
    scene().trace("intensity", &gameObject(), {{"value", static_cast<double>(value)}});
}

glm::vec4 MeshRenderer::getColor(std::string_view property) const {
  auto it = material.colors.find(property);
  return it != material.colors.end() ? it->second : material.color;
}

void MeshRenderer::setColor(std::string_view property, const glm::vec4& value) {
  auto it = material.colors.find(property);
  // A name not yet in the map is stored even if the value equals the base colour `getColor` falls
  // back to; from then on it no longer follows that base.
  if (it != material.colors.end() && it->second == value) return;
  material.colors.insert_or_assign(std::string(property), value);
  // Colours change as smoothly as intensities (the torch's glow), so they are traced with them.
  if (scene().tracing() && scene().services().trace->wantsContinuous())
    scene().trace("color", &gameObject(),
                  {{"property", std::string(property)},
                   {"r", double(value.r)},
                   {"g", double(value.g)},
                   {"b", double(value.b)},
                   {"a", double(value.a)}});
}

void TextLabel::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  scene().trace("text", &gameObject(), {{"value", text_}});
}

bool Animator::getBool(std::string_view flag) const {
  auto it = flags_.find(flag);
  return it != flags_.end() && it->second;
}

void Animator::setBool(std::string_view flag, bool value) {
  auto it = flags_.find(flag);
  if (it != flags_.end() && it->second == value) return;
  // The entry is still made, so `flags()` lists the flag, but nothing is traced.
  if (it == flags_.end() && !value) {
    flags_.emplace(std::string(flag), false);
    return;  // an unset flag already reads false
  }
  flags_.insert_or_assign(std::string(flag), value);
  scene().trace("animator", &gameObject(), {{"flag", std::string(flag)}, {"value", value}});
}

void AudioSource::onAttached() {
  // Tested only on attaching: an object inactive at that moment is not started here later.
  if (playOnAwake && gameObject().activeInHierarchy()) play();
}

void AudioSource::request(Request r) {
  // Without an audio backend nobody drains the queue; keep only the newest requests.
  if (requests_.size() >= 64) requests_.erase(requests_.begin());
  requests_.push_back(std::move(r));
}

// No early return when already playing: each call queues and traces another request.
void AudioSource::play() {
  playing_ = true;
  request({clip, false});
  scene().trace("sound", &gameObject(), {{"clip", clip}, {"oneShot", false}});
}

void AudioSource::playOneShot(const std::string& shot) {
  // `playing_` stays as it was, so `isPlaying()` does not report a one-shot and `stop()` queues
  // nothing for it alone.
  request({shot, true});
  scene().trace("sound", &gameObject(), {{"clip", shot}, {"oneShot", true}});
}

void AudioSource::stop() {
  if (!playing_) return;
  playing_ = false;
  request({"", false});
}

void ParticleSystem::onAttached() {
  if (playOnAwake && gameObject().activeInHierarchy()) play();
}

void ParticleSystem::play() {
  if (playing_) return;
  playing_ = true;
  scene().trace("particles", &gameObject(), {{"playing", true}});
}

void ParticleSystem::stop() {
  if (!playing_) return;
  playing_ = false;
  scene().trace("particles", &gameObject(), {{"playing", false}});
}

void MeshRenderer::checkSettings(std::vector<SettingFault>& faults) const {
  if (textureFit != "tile" && textureFit != "stretch")
    faults.push_back({"textureFit", fmt::format("'textureFit' expects \"tile\" or \"stretch\", "
                                                "found \"{}\"", textureFit)});
  const glm::vec4& r = textureRect;
  bool inside = true;
  // NaN fails both comparisons, so it counts as outside.
  for (int i = 0; i < 4; ++i) inside = inside && r[i] >= 0 && r[i] <= 1;
  // Only equal edges are refused, not reversed ones: [1, 0, 0, 1] passes, [0.5, 0, 0.5, 1] has no
  // width and fails.
  if (!inside || r.x == r.z || r.y == r.w)
    faults.push_back({"textureRect",
                      fmt::format("'textureRect' expects [left, top, right, bottom] within 0-1 "
                                  "with some width and height, found [{}, {}, {}, {}]",
                                  r.x, r.y, r.z, r.w)});
}

void Environment::checkSettings(std::vector<SettingFault>& faults) const {
  auto colour = [&](const char* name, const glm::vec3& c) {
    // The range test is negated so that NaN is a fault too. The first bad channel ends the check:
    // (2, -1, 0) gives one fault, not two.
    for (int i = 0; i < 3; ++i)
      if (!(c[i] >= 0 && c[i] <= 1)) {
        faults.push_back({name, fmt::format("'{}' expects a colour [r, g, b] of values 0-1, "
                                            "found [{}, {}, {}]", name, c.r, c.g, c.b)});
        return;
      }
  };
  colour("ambient", ambient);
  colour("fog", fog);
  if (!(fogDensity >= 0 && fogDensity <= 1))
    faults.push_back({"fogDensity", fmt::format("'fogDensity' expects 0-1 per metre (0 for no "
                                                "fog), found {}", fogDensity)});
}

}  // namespace nh
