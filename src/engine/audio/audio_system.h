#pragma once
// Sound for one scene: plays what its audio sources ask for, keeps each voice at its object
// and the listener at the shown camera. A source sounds only while it is enabled on an
// active object; enabling one that plays on awake starts it again (the footsteps).
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/audio/camera_index.h"
#include "engine/audio/clips.h"
#include "engine/audio/sound_output.h"
#include "platform/components.h"
#include "platform/scene.h"

namespace nh {
class Captions;
}

namespace nh::audio {

class AudioSystem final : public SceneSystem {
 public:
  AudioSystem(Scene& scene, SoundOutput& output, ClipLibrary& clips);
  // Silent, owning its output and clips.
  explicit AudioSystem(Scene& scene);
  ~AudioSystem() override;  // every voice of the scene stops with it

  void componentAdded(Component& c) override;
  void componentRemoved(Component& c) override;
  void afterLateFrame(float dt) override;
  // Makes or reads, before the first frame, every clip that a setting of the scene names.
  void sceneReady() override;

  // Voices playing for this scene (main and one-shot), for tests.
  int voices() const;
  SoundOutput& output() { return output_; }

 private:
  struct Source {
    SoundOutput::Voice main = 0;
    std::vector<SoundOutput::Voice> shots;
    bool audible = false;
  };
  // A caption to tell at the end of this pass.
  struct Said {
    std::string text;
    double seconds;
    const GameObject* object;
  };
  void startMain(AudioSource& a, Source& s, const std::string& clip);
  void stopAll(Source& s);
  // The source's volume times the player's master and music or effects volume.
  float gainOf(const AudioSource& a) const;
  void caption(const AudioSource& a, const Clip& clip);  // when captions are on
  void tellCaptions();

  std::unique_ptr<SoundOutput> ownOutput_;
  std::unique_ptr<ClipLibrary> ownClips_;
  Scene& scene_;
  SoundOutput& output_;
  ClipLibrary& clips_;
  // The sources in the order they came into the scene, which is the order they are started,
  // traced and captioned in: never the order of their addresses, which differs between
  // allocators (the desktop and the browser) and between runs of a changed scene.
  struct Entry {
    AudioSource* source;
    Source s;
  };
  std::map<long, Entry> sources_;
  std::unordered_map<const AudioSource*, long> arrival_;
  CameraIndex cameras_;
  Captions* captions_ = nullptr;  // the scene's caption line, found at the first caption
  std::vector<Said> said_;
  long added_ = 0;
};

// The sound of a game run: where it goes and the clips made or read so far. Outlives scenes.
struct Sound {
  std::unique_ptr<SoundOutput> output;
  std::unique_ptr<ClipLibrary> clips;
};
// A sound card if one opens (else silent, with `message` saying so); clips from `audioDir`.
Sound openSound(const std::string& audioDir, ClipLibrary::Warn warn, std::string& message);

// Puts sound and the caption line on a scene. Without a Sound, the scene gets a silent output of its own that
// knows only the made sounds and keeps quiet about the rest.
void installAudio(Scene& scene, Sound* sound);

}  // namespace nh::audio
