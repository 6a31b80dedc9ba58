// The JSON text of the shell files: an object or list on one line when it fits in 150
// columns, otherwise one member a line; numbers with at most four decimals.
#include <cstdio>
#include <iterator>
#include <string>

#include "shell.h"

namespace nh::house {
namespace {

using Json = nlohmann::ordered_json;

// Fixed notation leaves a decimal point, which stops the zero trimming before it reaches the whole
// part: 100.0000 becomes "100." and then "100", 2.5000 becomes "2.5".
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  // A small negative such as -0.00001 rounds to "-0.0000" and trims to "-0".
  return s == "-0" ? "0" : s;
}

std::string compact(const Json& v) {
  if (v.is_object()) {
    std::string s = "{";
    for (auto it = v.begin(); it != v.end(); ++it)
      s += (it == v.begin() ? "" : ", ") + Json(it.key()).dump() + ": " + compact(it.value());
    return s + "}";
  }
  if (v.is_array()) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + compact(v[i]);
    return s + "]";
  }
  // Only floats are rounded; integers, strings, booleans and null keep the library's own text.
  if (v.is_number_float()) return number(v.get<double>());
  return v.dump();
}

// Appends at the current position, so the caller has already written the padding or key. At indent
// 4, a list of 146 characters stays whole and one of 147 is split; a scalar is never split.
void pretty(const Json& v, int indent, std::string& out) {
  const std::string one = compact(v);
  if (indent + one.size() <= 150 || !(v.is_object() || v.is_array())) {
    out += one;
    return;
  }
  const std::string pad(indent + 2, ' ');
  if (v.is_object()) {
    out += "{\n";
    for (auto it = v.begin(); it != v.end(); ++it) {
      out += pad + Json(it.key()).dump() + ": ";
      pretty(it.value(), indent + 2, out);
      out += std::next(it) == v.end() ? "\n" : ",\n";
    }
  } else {
    out += "[\n";
    for (std::size_t i = 0; i < v.size(); ++i) {
      out += pad;
      pretty(v[i], indent + 2, out);
      out += i + 1 == v.size() ? "\n" : ",\n";
    }
  }
  // No newline here: the caller adds the comma or line end.
  out += std::string(indent, ' ') + (v.is_object() ? "}" : "]");
}

}  // namespace

std::string format(const nlohmann::ordered_json& value) {
  std::string out;
  pretty(value, 0, out);
  return out + "\n";
}

}  // namespace nh::house
