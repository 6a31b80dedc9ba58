/*
 * Finds sounds by name and turns them into mono 16-bit clips. A ClipLibrary looks in its own map
 * first, then for a file, then among the made sounds, which the whole process shares. Clips read
 * from files belong to the library, while made ones belong to the static map in madeClip(). A
 * failure is kept as a null clip, so a bad name costs one search and one warning.
 */
#include "engine/audio/clips.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include <fmt/format.h>
#include <stb_vorbis.h>

namespace nh::audio {
namespace {

// The top byte is widened to unsigned first, since shifting a value of 128 or more by 24 would run
// into the sign bit of an int.
std::uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | unsigned(p[3]) << 24; }
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }

Clip readWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), {});
  auto fail = [&](const char* why) { return std::runtime_error(fmt::format("sound '{}': {}", path, why)); };
  if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) || std::memcmp(d.data() + 8, "WAVE", 4))
    throw fail("not a WAV file");
  int channels = 0, rate = 0, bits = 0, format = 0;
  const unsigned char* data = nullptr;
  size_t dataSize = 0;
  for (size_t at = 12; at + 8 <= d.size();) {
    std::uint32_t size = le32(&d[at + 4]);
    // A chunk that claims more than the file holds is cut to what is there: in a 100-byte file, a
    // chunk at 36 gets at most 56 bytes.
    if (at + 8 + size > d.size()) size = std::uint32_t(d.size() - at - 8);
    if (!std::memcmp(&d[at], "fmt ", 4) && size >= 16) {
      format = le16(&d[at + 8]);
      channels = le16(&d[at + 10]);
      rate = int(le32(&d[at + 12]));
      bits = le16(&d[at + 22]);
    } else if (!std::memcmp(&d[at], "data", 4)) {
      data = &d[at + 8];
      dataSize = size;
    }
    // Chunks start on even offsets, so an odd size is followed by a padding byte: size 5 advances
    // by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  if (format != 1 || (bits != 8 && bits != 16) || channels < 1 || rate <= 0 || !data)
    throw fail("only 8 or 16-bit PCM WAV files are read");
  Clip clip;
  clip.sampleRate = rate;
  size_t frameBytes = size_t(channels) * (bits / 8);
  // Whole frames only: an incomplete one at the end is dropped. 16-bit stereo has 4 bytes per
  // frame.
  for (size_t f = 0; f + frameBytes <= dataSize; f += frameBytes) {
    int sum = 0;
    // 8-bit samples are unsigned with silence at 128, so 128 becomes 0 and 255 becomes 127 * 256 =
    // 32512. 16-bit samples are signed already.
    for (int c = 0; c < channels; ++c)
      sum += bits == 8 ? (int(data[f + c]) - 128) << 8 : std::int16_t(le16(data + f + c * 2));
    // The mean of the channels stays within 16 bits, where their sum might not.
    clip.samples.push_back(std::int16_t(sum / channels));
  }
  return clip;
}

Clip readOgg(const std::string& path) {
  int channels = 0, rate = 0;
  short* out = nullptr;
  int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &out);
  if (frames < 0 || !out) throw std::runtime_error(fmt::format("sound '{}': not a readable Ogg Vorbis file", path));
  Clip clip;
  clip.sampleRate = rate;
  clip.samples.resize(size_t(frames));
  for (int f = 0; f < frames; ++f) {
    int sum = 0;
    for (int c = 0; c < channels; ++c) sum += out[size_t(f) * channels + c];
    clip.samples[size_t(f)] = std::int16_t(sum / std::max(channels, 1));
  }
  // The decoder allocated this buffer with malloc and leaves freeing it to the caller.
  std::free(out);
  return clip;
}

}  // namespace

Clip readClipFile(const std::string& path) {
  std::filesystem::path p(path);
  return p.extension() == ".ogg" ? readOgg(path) : readWav(path);
}

const Clip* madeClip(const std::string& name) {
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<Clip>> made;
  // Held while the sound is made too, so a second thread asking for the same name waits instead of
  // making it again.
  std::lock_guard<std::mutex> hold(lock);
  if (auto it = made.find(name); it != made.end()) return it->second.get();
  std::unique_ptr<Clip> clip;
  if (Clip c = synthesise(name); !c.samples.empty()) {
    clip = std::make_unique<Clip>(std::move(c));
    clip->name = name;
    clip->caption = madeClipCaption(name);
  }
  // Unknown names are stored as null and not tried again. The clip sits behind a unique_ptr, so
  // its address holds as the map grows.
  return made.emplace(name, std::move(clip)).first->second.get();
}

std::string ClipLibrary::fileOf(const std::string& name) const {
  namespace fs = std::filesystem;
  if (name.empty() || dir_.empty()) return "";
  // The name as written wins over NAME.ogg, which wins over NAME.wav.
  for (const char* ext : {"", ".ogg", ".wav"}) {
    fs::path candidate = fs::path(dir_) / (name + ext);
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
  }
  return "";
}

void ClipLibrary::prepare(const std::string& name) {
  if (clips_.count(name)) return;
  // The check comes first because get() would warn about a name that is neither file nor made
  // sound.
  if (!fileOf(name).empty() || madeClip(name)) get(name, "");
}

const Clip* ClipLibrary::get(const std::string& name, const std::string& object) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  const Clip* clip = nullptr;
  std::string problem;
  // A file takes precedence over a made sound of the same name. If it cannot be read, the clip is
  // silent; the made sound does not step in.
  if (const std::string found = fileOf(name); !found.empty()) {
    try {
      read_.push_back(std::make_unique<Clip>(readClipFile(found)));
      read_.back()->name = name;
      clip = read_.back().get();
    } catch (const std::exception& e) {
      problem = e.what();
    }
  } else if (const Clip* made = madeClip(name)) {
    clip = made;
  } else {
    problem = fmt::format("sound '{}' not found in {} and not one of the made sounds ({})", name,
                          dir_, fmt::join(synthesisedClipNames(), ", "));
  }
  if (!clip) {
    std::string message = fmt::format("{} (played by '{}'); it stays silent", problem, object);
    warnings_.push_back(message);
    if (warn_) warn_(message);
  }
  // Null is stored as well, which keeps the warning above to one per name.
  return clips_.emplace(name, clip).first->second;
}

}  // namespace nh::audio
