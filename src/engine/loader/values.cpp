/*
 * Converts plain values between JSON and C++ types. Each readValue checks kind and range first and
 * sets `out` only on success, so a failed read leaves the caller's value as it was. The numeric
 * readers share number() for their checks, and the vector ones go through vector().
 */
#include "engine/loader/values.h"

#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

namespace nh {
namespace {

// A finite number, or what was wrong with it.
std::string number(const Json& v, double& out) {
  if (!v.is_number()) return "a number";
  out = v.get<double>();
  if (!std::isfinite(out)) return "a finite number";
  // Needed before callers narrow to float: 1e39 is finite as a double but exceeds the largest
  // float, about 3.4e38.
  if (std::abs(out) > std::numeric_limits<float>::max()) return "a number within float range";
  return "";
}

// Accepts minSize to N elements, so N must not exceed the length of Vec. Work happens on a copy of
// `out`: elements the list does not give keep the caller's values, and one bad element leaves
// `out` untouched.
template <int N, class Vec>
std::string vector(const Json& v, Vec& out, int minSize, const char* expected) {
  if (!v.is_array() || static_cast<int>(v.size()) < minSize || static_cast<int>(v.size()) > N)
    return expected;
  Vec r = out;
  for (int i = 0; i < static_cast<int>(v.size()); ++i) {
    double d = 0;
    std::string e = number(v[i], d);
    if (!e.empty()) return std::string(expected) + " of finite numbers";
    r[i] = static_cast<float>(d);
  }
  out = r;
  return "";
}

}  // namespace

std::string readValue(const Json& v, bool& out) {
  if (!v.is_boolean()) return "true or false";
  out = v.get<bool>();
  return "";
}

std::string readValue(const Json& v, int& out) {
  double d = 0;
  if (!v.is_number()) return "a whole number";
  std::string e = number(v, d);
  if (!e.empty()) return "a finite whole number";
  // The value counts, not its spelling: 3.0 reads as 3, while 2.5 is refused.
  if (d != std::floor(d)) return "a whole number";
  // Must come before the cast, as converting a double outside int's range is undefined. A double
  // holds every 32-bit int exactly, so the limits compare without rounding.
  if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
    return "a whole number within int range";
  out = static_cast<int>(d);
  return "";
}

std::string readValue(const Json& v, float& out) {
  double d = 0;
  std::string e = number(v, d);
  if (e.empty()) out = static_cast<float>(d);
  return e;
}

std::string readValue(const Json& v, std::string& out) {
  if (!v.is_string()) return "a string";
  out = v.get<std::string>();
  return "";
}

std::string readValue(const Json& v, glm::vec2& out) {
  return vector<2>(v, out, 2, "a list [x, y]");
}

std::string readValue(const Json& v, glm::vec3& out) {
  return vector<3>(v, out, 3, "a list [x, y, z]");
}

std::string readValue(const Json& v, glm::vec4& out) {
  // Starts from alpha 1 and not from `out`, so [0.5, 0, 0] gives alpha 1 whatever `out` held
  // before.
  glm::vec4 r{0, 0, 0, 1};
  std::string e = vector<4>(v, r, 3, "a list [r, g, b] or [r, g, b, a]");
  if (e.empty()) out = r;
  return e;
}

Json writeValue(bool v) { return v; }
Json writeValue(int v) { return v; }
// The shortest text that reads back as the same float: 0.05f is written as 0.05.
Json writeValue(float v) { return std::stod(fmt::format("{}", v)); }
Json writeValue(const std::string& v) { return v; }
// Each part goes through the float overload, so vectors get the same short decimals.
Json writeValue(const glm::vec2& v) { return Json::array({writeValue(v.x), writeValue(v.y)}); }
Json writeValue(const glm::vec3& v) {
  return Json::array({writeValue(v.x), writeValue(v.y), writeValue(v.z)});
}
Json writeValue(const glm::vec4& v) {
  return Json::array({writeValue(v.x), writeValue(v.y), writeValue(v.z), writeValue(v.w)});
}

}  // namespace nh
