/*
 * Builds JSON by appending to one string. Everything that writes a key, a value or an opening
 * bracket passes through separate(), which decides from two flags whether a comma is due. open()
 * stacks the closing bracket that close() later writes. Callers must themselves give each value in
 * an object a key and balance open() with close().
 */
#include "engine/sim/json_line.h"

#include <cmath>

#include <fmt/format.h>

namespace nh {

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there
        // and be escaped as a control character.
        if (static_cast<unsigned char>(c) < 0x20)
          out += fmt::format("\\u{:04x}", c);
        else
          out += c;
    }
  }
  out += '"';
}

std::string formatSeconds(double seconds) {
  // Six decimals always leave a point that stops the trimming: 100 becomes "100.000000", then
  // "100.", then "100".
  std::string s = fmt::format("{:.6f}", seconds);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A tiny negative such as -0.0000001 rounds to "-0.000000" and is trimmed to "-0".
  if (s == "-0") s = "0";
  return s;
}

void JsonLine::separate() {
  // The comma, if due, was already written before the key.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_) out_ += ',';
  first_ = false;
}

JsonLine& JsonLine::open(char bracket) {
  // Must run before first_ is reset, as the comma belongs to the enclosing level.
  separate();
  out_ += bracket;
  stack_ += bracket == '{' ? '}' : ']';
  first_ = true;
  return *this;
}

JsonLine& JsonLine::close() {
  // Needs an open bracket on the stack.
  out_ += stack_.back();
  stack_.pop_back();
  // The container just closed counts as a member of the level around it.
  first_ = false;
  return *this;
}

JsonLine& JsonLine::key(std::string_view k) {
  separate();
  appendJsonString(out_, k);
  out_ += ':';
  afterKey_ = true;
  return *this;
}

JsonLine& JsonLine::value(bool v) {
  separate();
  out_ += v ? "true" : "false";
  return *this;
}

JsonLine& JsonLine::value(int v) {
  return value(static_cast<long long>(v));
}

JsonLine& JsonLine::value(long long v) {
  separate();
  fmt::format_to(std::back_inserter(out_), "{}", v);
  return *this;
}

JsonLine& JsonLine::value(double v) {
  separate();
  if (!std::isfinite(v)) {
    out_ += "null";  // JSON has no infinities
  } else if (static_cast<double>(static_cast<float>(v)) == v) {
    fmt::format_to(std::back_inserter(out_), "{}", static_cast<float>(v));
  } else {
    fmt::format_to(std::back_inserter(out_), "{}", v);
  }
  return *this;
}

JsonLine& JsonLine::value(std::string_view v) {
  separate();
  appendJsonString(out_, v);
  return *this;
}

JsonLine& JsonLine::value(const glm::vec3& v) {
  open('[');
  value(double(v.x)).value(double(v.y)).value(double(v.z));
  return close();
}

JsonLine& JsonLine::null() {
  separate();
  out_ += "null";
  return *this;
}

JsonLine& JsonLine::raw(std::string_view json) {
  separate();
  out_ += json;
  return *this;
}

}  // namespace nh
