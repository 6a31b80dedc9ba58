// The silent output: voices live for their clip's length (forever when looping) so that
// "is it still playing" reads the same as with a sound card.
#include <map>

#include "engine/audio/sound_output.h"

namespace nh::audio {
namespace {

class SilentOutput final : public SoundOutput {
 public:
  std::string description() const override { return "silent"; }
  bool silent() const override { return true; }
  Voice start(const Clip& clip, const VoiceSettings& s) override {
    Voice v = next_++;
    voices_[v] = {s.loop, clip.seconds()};
    return v;
  }
  void stop(Voice voice) override { voices_.erase(voice); }
  bool playing(Voice voice) const override { return voices_.count(voice) > 0; }
  void place(Voice, glm::vec3, float) override {}
  void setListener(glm::vec3, glm::vec3, glm::vec3) override {}
  void update(float dt) override {
    for (auto it = voices_.begin(); it != voices_.end();) {
      it->second.left -= dt;
      if (!it->second.loop && it->second.left <= 0) it = voices_.erase(it);
      else ++it;
    }
  }
  int voicesInUse() const override { return int(voices_.size()); }

 private:
  struct State { bool loop; double left; };
  std::map<Voice, State> voices_;
  Voice next_ = 1;
};

}  // namespace

std::unique_ptr<SoundOutput> makeSilentOutput() { return std::make_unique<SilentOutput>(); }

}  // namespace nh::audio
