#pragma once
// Text that came from a player or a level designer (file contents, names, command lines),
// made safe for a one-line message, and files read whole with a size limit.
#include <cstddef>
#include <string>
#include <string_view>

namespace nh {

// No scene, prefab, script or store comes near this; a larger file is refused unread.
constexpr std::size_t kMaxInputFileBytes = 16u << 20;  // 16 MiB

// `text` in double quotes with quotes, backslashes and control characters escaped
// ("a\nb" -> "\"a\\nb\"", ESC -> "\\x1b"), cut after `limit` bytes with "..." and the
// full length, so a message stays one short line whatever the text holds.
std::string quote(std::string_view text, std::size_t limit = 60);
// A message made one line: control characters escaped as in quote(), quotes left as they
// are, and cut after `limit` bytes with "..." and the full length.
std::string oneLine(std::string_view message, std::size_t limit = 1000);
// `text` as is when it is short, else its first `limit` bytes (never half a UTF-8
// character) and "...". For text that is already escaped, such as a JSON dump.
std::string clipped(std::string_view text, std::size_t limit = 60);

// Reads a whole file of at most `limit` bytes into `text`. False with `error` saying why
// in a few words: "no such file", "it is a folder", "permission denied",
// "it is larger than 16 MiB" (the system's reason for anything it refused).
bool readFileText(const std::string& file, std::string& text, std::string& error,
                  std::size_t limit = kMaxInputFileBytes);

}  // namespace nh
