#pragma once
// The clips that scenes name: a file in the audio folder (NAME, NAME.ogg or NAME.wav), or
// one of the sounds this game makes itself. Each is made once and kept.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/sound_output.h"

namespace nh::audio {

// The sounds made by our own code: "footsteps" (a loop), "door", "click", "scream",
// "thunder", "laugh", "wind" (a loop), "creak", "heartbeat" (a loop).
const std::vector<std::string>& synthesisedClipNames();
// Empty when the name is not one of them.
Clip synthesise(const std::string& name, int sampleRate = 22050);

// Reads a WAV (8 or 16-bit PCM) or an Ogg Vorbis file, mixed down to mono. Throws
// std::runtime_error naming the file.
Clip readClipFile(const std::string& path);

class ClipLibrary {
 public:
  using Warn = std::function<void(const std::string&)>;
  ClipLibrary(std::string audioDir, Warn warn) : dir_(std::move(audioDir)), warn_(std::move(warn)) {}
  // The clip, or null (after one message naming the clip and `object`) when there is none.
  const Clip* get(const std::string& name, const std::string& object);
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  std::string dir_;
  Warn warn_;
  std::map<std::string, std::unique_ptr<Clip>> clips_;  // null: known missing
  std::vector<std::string> warnings_;
};

}  // namespace nh::audio
