/*
 * Shortens and escapes text for one-line messages, and reads whole files under a size limit.
 * quote() and oneLine() cut the raw text with head() and escape it afterwards, so their limit
 * counts input bytes and the result can be longer. readFileText() returns false with a short
 * reason in `error` and leaves `text` empty when it fails.
 */
#include "engine/user_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace nh {

namespace {

// The first `limit` bytes of `text`, shortened so no UTF-8 character is cut in two.
std::string_view head(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // text[end] is the first byte dropped; while it is a continuation byte (10xxxxxx) the cut lies
  // inside a character and moves back. For "aé", 3 bytes, with limit 2, end goes from 2 to 1 and
  // "a" remains.
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

void escape(std::string_view text, bool quotes, std::string& out) {
  for (const char ch : text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the c < 0x20 test, so
    // UTF-8 letters would be escaped.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += quotes ? "\\\"" : "\""; break;
      case '\\': out += quotes ? "\\\\" : "\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) out += fmt::format("\\x{:02x}", c);
        else out += ch;
    }
  }
}

}  // namespace

std::string clipped(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  return std::string(head(text, limit)) + "...";
}

std::string quote(std::string_view text, std::size_t limit) {
  std::string out = "\"";
  escape(head(text, limit), true, out);
  out += '"';
  if (text.size() > limit) out += fmt::format("... ({} bytes)", text.size());
  return out;
}

std::string oneLine(std::string_view message, std::size_t limit) {
  std::string out;
  escape(head(message, limit), false, out);
  if (message.size() > limit) out += fmt::format("... ({} bytes)", message.size());
  return out;
}

namespace {

std::string reason(int error) {
  switch (error) {
    case ENOENT: return "no such file";
    case EISDIR: return "it is a folder";
    default: return std::strerror(error);
  }
}

std::string size(std::size_t bytes) {
  // 16777216 gives "16 MiB", 1000 gives "1000 bytes".
  return bytes % (1u << 20) == 0 ? fmt::format("{} MiB", bytes >> 20)
                                 : fmt::format("{} bytes", bytes);
}

}  // namespace

bool readFileText(const std::string& file, std::string& text, std::string& error,
                  std::size_t limit) {
  text.clear();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = reason(errno);
    return false;
  }
  auto fail = [&](std::string why) {
    ::close(fd);
    text.clear();
    error = std::move(why);
    return false;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(reason(errno));
  if (S_ISDIR(st.st_mode)) return fail(reason(EISDIR));
  if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > limit)
    return fail(fmt::format("it is larger than {}", size(limit)));
  // Devices and pipes have no size to ask: they are read up to the limit and no further.
  char buffer[1 << 16];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(reason(errno));
    }
    if (n == 0) break;
    // Checked before each append, since a regular file can also grow after fstat(); `text` never
    // exceeds the limit.
    if (text.size() + static_cast<std::size_t>(n) > limit)
      return fail(fmt::format("it is larger than {}", size(limit)));
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace nh
