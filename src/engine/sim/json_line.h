#pragma once
// Writes one JSON object on one line, fast, with numbers as short as they read back.
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

namespace nh {

class JsonLine {
 public:
  // Opens an object (or an array with '['); members are separated automatically.
  JsonLine& open(char bracket = '{');
  JsonLine& close();
  JsonLine& key(std::string_view k);
  JsonLine& value(bool v);
  JsonLine& value(int v);
  JsonLine& value(long long v);
  // Doubles that came from floats print as the float would ("0.3", not 0.30000001...).
  JsonLine& value(double v);
  JsonLine& value(std::string_view v);
  JsonLine& value(const char* v) { return value(std::string_view(v)); }
  JsonLine& value(const glm::vec3& v);
  JsonLine& null();
  // A piece of JSON written by someone else.
  JsonLine& raw(std::string_view json);
  template <class T>
  JsonLine& member(std::string_view k, const T& v) {
    return key(k).value(v);
  }

  const std::string& str() const { return out_; }
  std::string take() { return std::move(out_); }
  void clear() {
    out_.clear();
    stack_.clear();
    first_ = true;
    afterKey_ = false;
  }

 private:
  void separate();
  std::string out_;
  std::string stack_;  // the closing brackets still owed
  bool first_ = true;  // no member written yet in the innermost object or array
  bool afterKey_ = false;
};

// JSON string escaping, quotes included.
void appendJsonString(std::string& out, std::string_view text);
// "0.5", "17", "0.016667": at most six decimals, trailing zeros dropped.
std::string formatSeconds(double seconds);

}  // namespace nh
