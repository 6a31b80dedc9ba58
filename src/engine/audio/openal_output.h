#pragma once
// SoundOutput on OpenAL Soft: one AL source per voice, one AL buffer per clip.
#include <map>

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/audio/sound_output.h"

namespace nh::audio {

class OpenAlOutput : public SoundOutput {
 public:
  // Takes a device that is open; makes a context on it with `attributes` (may be null).
  OpenAlOutput(ALCdevice* device, const ALCint* attributes, std::string description);
  ~OpenAlOutput() override;
  bool ok() const { return context_ != nullptr; }

  std::string description() const override { return description_; }
  bool silent() const override { return false; }
  Voice start(const Clip& clip, const VoiceSettings& settings) override;
  void stop(Voice voice) override;
  bool playing(Voice voice) const override;
  void place(Voice voice, glm::vec3 position, float volume) override;
  void setListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) override;
  void update(float dt) override;
  int voicesInUse() const override { return int(voices_.size()); }

 protected:
  void applyMasterVolume(float volume) override;
  ALCdevice* device_;
  ALCcontext* context_ = nullptr;

 private:
  ALuint bufferOf(const Clip& clip);
  std::string description_;
  std::map<const Clip*, ALuint> buffers_;
  std::map<Voice, ALuint> voices_;
  Voice next_ = 1;
};

// Mixes into memory instead of a sound card, the same on every machine.
class LoopbackOutput final : public OpenAlOutput {
 public:
  LoopbackOutput(ALCdevice* device, const ALCint* attributes, int sampleRate);
  // Mixes the next `frames` frames: interleaved stereo 16-bit samples.
  std::vector<std::int16_t> render(int frames);
  int sampleRate() const { return sampleRate_; }

 private:
  int sampleRate_;
};

}  // namespace nh::audio
