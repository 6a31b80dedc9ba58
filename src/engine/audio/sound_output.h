#pragma once
// Where sound goes: an OpenAL Soft device, OpenAL's in-memory loopback device (tests), or
// the silent output that keeps every call working where no device opens.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace nh::audio {

// Mono 16-bit samples.
struct Clip {
  std::string name;
  int sampleRate = 22050;
  std::vector<std::int16_t> samples;
  std::string caption;  // its words on the caption line; "" for none
  double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0; }
};

struct VoiceSettings {
  bool loop = false;
  float volume = 1;
  bool spatial = true;     // placed at `position`; otherwise heard as-is at the listener
  glm::vec3 position{0};
};

class SoundOutput {
 public:
  using Voice = int;  // 0 is never a voice
  virtual ~SoundOutput() = default;
  // "OpenAL Soft: <device>", "OpenAL Soft loopback", "silent".
  virtual std::string description() const = 0;
  virtual bool silent() const = 0;

  // Starts `clip` on a new voice; the clip must outlive the voice.
  virtual Voice start(const Clip& clip, const VoiceSettings& settings) = 0;
  virtual void stop(Voice voice) = 0;
  virtual bool playing(Voice voice) const = 0;
  virtual void place(Voice voice, glm::vec3 position, float volume) = 0;
  virtual void setListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) = 0;
  // Lets the output forget voices that have ended; `dt` is real seconds since the last call.
  virtual void update(float dt) = 0;
  virtual int voicesInUse() const = 0;

  // The loudness of everything, 0..1: lowered while an ad is on screen.
  void setMasterVolume(float volume) {
    master_ = volume;
    applyMasterVolume(volume);
  }
  float masterVolume() const { return master_; }

 protected:
  virtual void applyMasterVolume(float volume) {}

 private:
  float master_ = 1;
};

std::unique_ptr<SoundOutput> makeSilentOutput();
// Opens the default device. With none, returns null and says why in `why`.
std::unique_ptr<SoundOutput> openDeviceOutput(std::string& why);
// An OpenAL loopback device that mixes into memory at `sampleRate` (stereo 16-bit).
class LoopbackOutput;
std::unique_ptr<LoopbackOutput> openLoopbackOutput(int sampleRate, std::string& why);

// The device for a windowed game: a sound card if one opens, else silent with a message.
std::unique_ptr<SoundOutput> openSoundOutput(std::string& message);

}  // namespace nh::audio
