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
// "thunder", "laugh", "wind" (a loop), "creak", "heartbeat" (a loop), "knock", "whisper",
// "rain" (a loop).
const std::vector<std::string>& synthesisedClipNames();
// The caption of a made sound ("[thunder]"); "" for those that need none (footsteps, click).
std::string madeClipCaption(const std::string& name);
// Empty when the name is not one of them.
Clip synthesise(const std::string& name, int sampleRate = 22050);
// The made sound of that name at the game's rate, made once per process and kept (so no
// scene load makes it again); null when the name is not one of them. Safe from any thread.
const Clip* madeClip(const std::string& name);

// Reads a WAV (8 or 16-bit PCM) or an Ogg Vorbis file, mixed down to mono. Throws
// std::runtime_error naming the file.
Clip readClipFile(const std::string& path);

class ClipLibrary {
 public:
  using Warn = std::function<void(const std::string&)>;
  ClipLibrary(std::string audioDir, Warn warn) : dir_(std::move(audioDir)), warn_(std::move(warn)) {}
  // The clip, or null (after one message naming the clip and `object`) when there is none.
  const Clip* get(const std::string& name, const std::string& object);
  // Makes or reads the clip now if `name` is a made sound or a file in the folder, so that
  // its first play costs nothing; says nothing about names that are neither.
  void prepare(const std::string& name);
  // Whether the clip has been made or read (or found missing) already.
  bool known(const std::string& name) const { return clips_.count(name) > 0; }
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  std::string dir_;
  Warn warn_;
  std::string fileOf(const std::string& name) const;  // "" when there is none

  std::map<std::string, const Clip*> clips_;  // null: known missing
  std::vector<std::unique_ptr<Clip>> read_;   // the clips read from files
  std::vector<std::string> warnings_;
};

}  // namespace nh::audio
