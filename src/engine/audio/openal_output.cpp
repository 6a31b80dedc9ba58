/*
 * Plays clips through OpenAL, on a sound card or into memory, and falls back to the silent output
 * when no device opens. An OpenAlOutput owns its device and context from construction on; callers
 * check ok() before use, and dropping a failed one closes the device. Methods that touch sources
 * or the listener first make their own context current, because that choice is shared by the
 * process and another output may have changed it. Positions and directions have their z negated on
 * the way in.
 */
#include "engine/audio/openal_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <AL/alc.h>  // the browser's OpenAL (Web Audio): no extensions, no loopback device
#else
#include <AL/alext.h>
#endif

#include <fmt/format.h>

namespace nh::audio {
namespace {

// While a device is looked for, OpenAL and the system's sound backends under it (ALSA,
// PulseAudio) print what each backend tried to stderr; without a sound device that is a
// dozen lines of their own before the game's one clear line. They are kept quiet unless the
// player asked for OpenAL's log (ALSOFT_LOGLEVEL), which then shows everything.
class QuietBackends {
 public:
  QuietBackends() {
    if (std::getenv("ALSOFT_LOGLEVEL")) return;
    // Text buffered so far must go out before the descriptor is redirected, or it would vanish
    // into /dev/null.
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // If any step fails, stderr is put back at once and the backends are simply heard.
    if (saved_ < 0 || null < 0 || ::dup2(null, STDERR_FILENO) < 0) restore();
    // Descriptor 2 now refers to /dev/null by itself, so this one is no longer needed.
    if (null >= 0) ::close(null);
  }
  ~QuietBackends() { restore(); }
  QuietBackends(const QuietBackends&) = delete;
  QuietBackends& operator=(const QuietBackends&) = delete;

 private:
  void restore() {
    if (saved_ < 0) return;
    // Pushes out what was buffered during the quiet time while stderr still leads to /dev/null.
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    // Makes a second call do nothing, as when the destructor follows a failed constructor step.
    saved_ = -1;
  }
  int saved_ = -1;
};

}  // namespace

OpenAlOutput::OpenAlOutput(ALCdevice* device, const ALCint* attributes, std::string description)
    : device_(device), description_(std::move(description)) {
  context_ = alcCreateContext(device_, attributes);
  if (!context_) return;
  alcMakeContextCurrent(context_);
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

OpenAlOutput::~OpenAlOutput() {
  if (context_) {
    alcMakeContextCurrent(context_);
    // Sources go before buffers, since OpenAL refuses to delete a buffer that a source still uses.
    // The context is then released before it is destroyed, and the device closes last.
    for (auto& [v, source] : voices_) alDeleteSources(1, &source);
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  alcCloseDevice(device_);
}

ALuint OpenAlOutput::bufferOf(const Clip& clip) {
  // Buffers are kept by the clip's address until the output is destroyed, so a clip must stay
  // where it is, with its samples unchanged, for as long.
  if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  // The size is in bytes: 22050 samples make 44100.
  alBufferData(buffer, AL_FORMAT_MONO16, clip.samples.data(),
               ALsizei(clip.samples.size() * sizeof(std::int16_t)), clip.sampleRate);
  buffers_[&clip] = buffer;
  return buffer;
}

SoundOutput::Voice OpenAlOutput::start(const Clip& clip, const VoiceSettings& s) {
  if (!context_ || clip.samples.empty()) return 0;
  alcMakeContextCurrent(context_);
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return 0;
  alSourcei(source, AL_BUFFER, ALint(bufferOf(clip)));
  alSourcei(source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
  alSourcef(source, AL_GAIN, s.volume);
  // With the inverse clamped model and the default rolloff, gain is 1.5 / distance: full up to
  // 1.5, half at 3, and from 40 on it stays at 0.0375.
  alSourcef(source, AL_REFERENCE_DISTANCE, 1.5f);
  alSourcef(source, AL_MAX_DISTANCE, 40.0f);
  if (s.spatial) {
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    // OpenAL is right-handed: this game's +z forward is its -z.
    alSource3f(source, AL_POSITION, s.position.x, s.position.y, -s.position.z);
  } else {
    // Relative to the listener at distance zero, the sound has no direction and does not fade as
    // the camera moves.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
  }
  alSourcePlay(source);
  // Numbers rise and are not reused, so an old handle cannot reach a newer voice.
  Voice v = next_++;
  voices_[v] = source;
  return v;
}

void OpenAlOutput::stop(Voice voice) {
  auto it = voices_.find(voice);
  // Unknown voices are ignored, 0 and those already removed by update() among them; AudioSystem
  // relies on this when it stops a source that has no main voice.
  if (it == voices_.end()) return;
  alcMakeContextCurrent(context_);
  alSourceStop(it->second);
  alDeleteSources(1, &it->second);
  voices_.erase(it);
}

bool OpenAlOutput::playing(Voice voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return false;
  alcMakeContextCurrent(context_);
  ALint state = 0;
  alGetSourcei(it->second, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_INITIAL;
}

void OpenAlOutput::place(Voice voice, glm::vec3 p, float volume) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  alcMakeContextCurrent(context_);
  ALint relative = 0;
  alGetSourcei(it->second, AL_SOURCE_RELATIVE, &relative);
  // Voices that are not spatial stay at the listener; only their gain changes.
  if (!relative) alSource3f(it->second, AL_POSITION, p.x, p.y, -p.z);
  alSourcef(it->second, AL_GAIN, volume);
}

void OpenAlOutput::applyMasterVolume(float volume) {
  if (!context_) return;
  alcMakeContextCurrent(context_);
  // The listener's gain scales the whole mix, on top of each voice's own gain.
  alListenerf(AL_GAIN, volume);
}

void OpenAlOutput::setListener(glm::vec3 p, glm::vec3 forward, glm::vec3 up) {
  if (!context_) return;
  alcMakeContextCurrent(context_);
  alListener3f(AL_POSITION, p.x, p.y, -p.z);
  float orientation[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
  alListenerfv(AL_ORIENTATION, orientation);
}

// The time step is not needed, as OpenAL itself knows when a source has ended. Erasing hands back
// the next iterator, so the walk goes on.
void OpenAlOutput::update(float) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (!playing(it->first)) {
      alDeleteSources(1, &it->second);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

LoopbackOutput::LoopbackOutput(ALCdevice* device, const ALCint* attributes, int sampleRate)
    : OpenAlOutput(device, attributes, "OpenAL Soft loopback"), sampleRate_(sampleRate) {}

std::vector<std::int16_t> LoopbackOutput::render(int frames) {
  // Two samples per frame, zeroed at first, so the result is silence of the right length if the
  // render function is not there.
  std::vector<std::int16_t> out(size_t(frames) * 2);
#ifndef __EMSCRIPTEN__
  static auto renderSamples =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  alcMakeContextCurrent(context_);
  if (renderSamples && context_) renderSamples(device_, out.data(), frames);
#endif
  return out;
}

std::unique_ptr<SoundOutput> openDeviceOutput(std::string& why) {
  ALCdevice* device = nullptr;
  {
    // The inner block ends right after the open, which gives stderr back before anything else is
    // reported.
    QuietBackends quiet;
    device = alcOpenDevice(nullptr);
  }
  if (!device) {
    why = "no sound device could be opened";
    return nullptr;
  }
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  auto out = std::make_unique<OpenAlOutput>(device, nullptr,
                                            fmt::format("OpenAL Soft: {}", name ? name : "device"));
  if (!out->ok()) {
    why = "the sound device gave no context";
    return nullptr;
  }
  return out;
}

std::unique_ptr<LoopbackOutput> openLoopbackOutput(int sampleRate, std::string& why) {
#ifdef __EMSCRIPTEN__
  why = "the browser's OpenAL has no loopback device";
  return nullptr;
#else
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    why = "OpenAL has no loopback device (ALC_SOFT_loopback)";
    return nullptr;
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  ALCdevice* device = open ? open(nullptr) : nullptr;
  if (!device) {
    why = "the loopback device does not open";
    return nullptr;
  }
  // Pairs of key and value, ended by 0. Stereo and 16-bit must match the buffer that render()
  // allocates.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                               ALC_SHORT_SOFT, ALC_FREQUENCY, sampleRate, 0};
  auto out = std::make_unique<LoopbackOutput>(device, attributes, sampleRate);
  if (!out->ok()) {
    why = "the loopback device gave no context";
    return nullptr;
  }
  return out;
#endif
}

std::unique_ptr<SoundOutput> openSoundOutput(std::string& message) {
  std::string why;
  // On success `message` is left untouched.
  if (auto out = openDeviceOutput(why)) return out;
  message = fmt::format("sound: {}; the game runs silent", why);
  return makeSilentOutput();
}

}  // namespace nh::audio
