/*
 * Turns the requests queued on audio sources into voices of a SoundOutput, once per frame. Sources
 * are entered as their components arrive; sceneReady then loads the clips that settings name, so
 * that a first play need not wait for them. Each afterLateFrame pass updates the output, then for
 * each source compares its enabled state with the last pass, serves its requests, forgets ended
 * voices and moves the rest. Captions gathered on the way are shown after that loop.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "platform/captions.h"

namespace nh::audio {
namespace {

// Every text setting of a component, the lists' items too: the names of the clips a scene
// plays are among them.
class TextSettings final : public FieldVisitor {
 public:
  std::vector<std::string> found;
  void visit(const char*, bool&, FieldUse) override {}
  void visit(const char*, int&, FieldUse) override {}
  void visit(const char*, float&, FieldUse) override {}
  void visit(const char*, std::string& v, FieldUse use) override {
    // State fields are left out, so just the settings of a component reach the clip library.
    if (use != FieldUse::State) found.push_back(v);
  }
  void visit(const char*, glm::vec2&, FieldUse) override {}
  void visit(const char*, glm::vec3&, FieldUse) override {}
  void visit(const char*, glm::vec4&, FieldUse) override {}
  void visit(const char*, RefBase&, const RefKind&, FieldUse) override {}
  void visit(const char*, std::vector<RefBase*>&, const RefKind&, FieldUse,
             void (*)(void*, std::size_t, std::vector<RefBase*>&), void*) override {}
  void visit(const char*, std::vector<std::string>& v, FieldUse use) override {
    if (use != FieldUse::State) found.insert(found.end(), v.begin(), v.end());
  }
  void visit(const char*, std::vector<Binding>&, FieldUse) override {}
};

}  // namespace

AudioSystem::AudioSystem(Scene& scene, SoundOutput& output, ClipLibrary& clips)
    : scene_(scene), output_(output), clips_(clips) {}

// The references bind to the owned objects, which works because ownOutput_ and ownClips_ are
// declared before output_ and clips_ and are therefore built first.
AudioSystem::AudioSystem(Scene& scene)
    : ownOutput_(makeSilentOutput()),
      ownClips_(std::make_unique<ClipLibrary>("", nullptr)),
      scene_(scene),
      output_(*ownOutput_),
      clips_(*ownClips_) {}

AudioSystem::~AudioSystem() {
  for (auto& [order, e] : sources_) stopAll(e.s);
}

void AudioSystem::componentAdded(Component& c) {
  cameras_.added(c);
  // A source that is already entered is refused by try_emplace, so a repeated call neither numbers
  // it twice nor loses its voices. Both maps share the number, which rises after a real insertion.
  if (auto* a = dynamic_cast<AudioSource*>(&c); a && arrival_.try_emplace(a, added_).second)
    sources_.emplace(added_++, Entry{a, {}});
}

void AudioSystem::componentRemoved(Component& c) {
  cameras_.removed(c);
  if (auto* a = dynamic_cast<AudioSource*>(&c)) {
    if (auto it = arrival_.find(a); it != arrival_.end()) {
      // Stopping comes before erasing, because the entry holds the handles of the voices.
      stopAll(sources_.at(it->second).s);
      sources_.erase(it->second);
      arrival_.erase(it);
    }
  }
}

void AudioSystem::sceneReady() {
  TextSettings texts;
  for (GameObject* o : scene_.allObjects())
    for (auto& c : o->components()) c->fields(texts);
  // Sorting brings equal names together, which std::unique needs to drop them. Texts that name no
  // sound do no harm, as prepare() passes over them silently.
  std::sort(texts.found.begin(), texts.found.end());
  texts.found.erase(std::unique(texts.found.begin(), texts.found.end()), texts.found.end());
  for (const std::string& name : texts.found) clips_.prepare(name);
}

void AudioSystem::stopAll(Source& s) {
  output_.stop(s.main);
  for (auto v : s.shots) output_.stop(v);
  s.main = 0;
  s.shots.clear();
}

void AudioSystem::startMain(AudioSource& a, Source& s, const std::string& clip) {
  // The old main voice ends even when the new clip turns out to be missing; one-shots play on.
  output_.stop(s.main);
  s.main = 0;
  if (const Clip* c = clips_.get(clip, a.gameObject().path())) {
    s.main = output_.start(*c, {a.loop, gainOf(a), a.spatial, a.transform().position()});
    caption(a, *c);
  }
}

float AudioSystem::gainOf(const AudioSource& a) const {
  // The player's volumes, applied in every frame a voice sounds, so a change is heard at once.
  const PlayerSettings& p = scene_.services().settings;
  // For example, volume 0.5, master 0.8 and effects 0.5 give 0.2; a music source takes the music
  // volume in place of the effects one.
  return a.volume * p.masterVolume * (a.music ? p.musicVolume : p.effectsVolume);
}

void AudioSystem::caption(const AudioSource& a, const Clip& clip) {
  if (!captions_) captions_ = scene_.system<Captions>();
  if (!captions_ || !captions_->on()) return;
  const std::string& text = a.caption.empty() ? clip.caption : a.caption;
  if (text.empty()) return;
  // Long enough to read, not so long that it outstays the sound; a loop is told once.
  const double seconds = a.loop ? 4.0 : std::clamp(clip.seconds() + 0.5, 2.0, 5.0);
  // Queued for tellCaptions() rather than shown here. Without a loop, a 1 s clip gives 1.5, raised
  // to 2 s; a 3 s clip gives 3.5 s; a 10 s clip is cut to 5 s.
  said_.push_back({text, seconds, &a.gameObject()});
}

void AudioSystem::tellCaptions() {
  for (const Said& c : said_) captions_->show(c.text, c.seconds, c.object);
  said_.clear();
}

void AudioSystem::afterLateFrame(float dt) {
  if (const Camera* camera = cameras_.shown(scene_))
    output_.setListener(camera->transform().position(), camera->transform().forward(),
                        camera->transform().up());
  // Runs before the sources are looked at, so voices that ended are already gone when playing() is
  // asked, and a silent voice started below does not lose this frame's dt.
  output_.update(dt);
  for (auto& [order, e] : sources_) {
    AudioSource* a = e.source;
    Source& s = e.s;
    bool audible = a->isActiveAndEnabled();
    // Only the step from silent to audible counts. A request already waiting wins over the
    // automatic play, which would otherwise start the source a second time.
    if (audible && !s.audible && a->playOnAwake && a->requests().empty()) {
      // Activated or enabled again: a source that plays on awake starts over (traced like
      // any other play; the request is taken up just below).
      a->play();
    }
    if (!audible && s.audible) {
      stopAll(s);
      a->setPlaying(false);
    }
    // Stored after both comparisons above, which need the state of the previous pass.
    s.audible = audible;
    for (auto& r : a->requests()) {
      if (!audible) continue;  // a silenced source drops what it was asked
      if (r.oneShot) {
        if (const Clip* c = clips_.get(r.clip, a->gameObject().path()))
          if (auto v = output_.start(*c, {false, gainOf(*a), a->spatial, a->transform().position()})) {
            s.shots.push_back(v);
            caption(*a, *c);
          }
      } else if (r.clip.empty()) {
        // An empty clip name is the request to stop. It ends the main voice and lets one-shots run
        // out.
        output_.stop(s.main);
        s.main = 0;
      } else {
        startMain(*a, s, r.clip);
      }
    }
    a->requests().clear();
    std::erase_if(s.shots, [&](SoundOutput::Voice v) { return !output_.playing(v); });
    // The main voice ended by itself, so the component is told that it no longer plays.
    if (s.main && !output_.playing(s.main)) {
      s.main = 0;
      a->setPlaying(false);
    }
    if (s.main || !s.shots.empty()) {
      glm::vec3 p = a->transform().position();
      const float gain = gainOf(*a);
      // Position and gain are sent again in each pass, so voices follow a moving object and
      // changed volumes.
      if (s.main) output_.place(s.main, p, gain);
      for (auto v : s.shots) output_.place(v, p, gain);
    }
  }
  if (!said_.empty()) tellCaptions();
}

int AudioSystem::voices() const {
  int n = 0;
  for (auto& [order, e] : sources_) n += (e.s.main ? 1 : 0) + int(e.s.shots.size());
  return n;
}

Sound openSound(const std::string& audioDir, ClipLibrary::Warn warn, std::string& message) {
  Sound s;
  s.output = openSoundOutput(message);
  s.clips = std::make_unique<ClipLibrary>(audioDir, std::move(warn));
  return s;
}

void installAudio(Scene& scene, Sound* sound) {
  scene.addSystem(std::make_unique<Captions>(scene));
  // Both parts are needed; a Sound lacking either one falls back to the scene's own silent output.
  if (sound && sound->output && sound->clips)
    scene.addSystem(std::make_unique<AudioSystem>(scene, *sound->output, *sound->clips));
  else
    scene.addSystem(std::make_unique<AudioSystem>(scene));
}

}  // namespace nh::audio
