#pragma once
// What the tests of whole scenes share: a file's text, a scene played headless by `sim` as its
// trace lines, and the time of the first line of an event.
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_scenes.h"
#include "engine/sim/runner.h"

namespace nh::test {

using Json = nlohmann::json;

inline std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A script of this folder's scripts/.
inline std::string script(const std::string& file) {
  return readFile(std::string(NH_TEST_DIR) + "/scripts/" + file);
}

// The trace of `o` played with `script` (JSON text), each line parsed.
inline std::vector<Json> playTrace(const SimOptions& o, const std::string& script = "[]") {
  std::vector<Json> out;
  for (const std::string& l : simulate(gameSceneFactory(NH_ASSET_DIR), o, script))
    out.push_back(Json::parse(l));
  return out;
}

// A run's trace lines with the questions the walkthrough tests ask of them.
struct SimTrace {
  std::vector<Json> lines;

  // The time of the first line from `from` on with this event and object, and with
  // `key` == `value` when a key is given.
  std::optional<double> first(const std::string& ev, const std::string& obj, double from = 0,
                              const char* key = nullptr, const Json& value = {}) const {
    for (const Json& l : lines)
      if (l["t"].get<double>() >= from - 1e-9 && l["ev"] == ev && l.value("obj", "") == obj &&
          (!key || (l.contains(key) && l[key] == value)))
        return l["t"].get<double>();
    return std::nullopt;
  }
  // How many lines of this event (on this object, when given).
  int count(const std::string& ev, const std::string& obj = "") const {
    int n = 0;
    for (const Json& l : lines) n += l["ev"] == ev && (obj.empty() || l.value("obj", "") == obj);
    return n;
  }
};

// The time of the first trace line of `ev` on `obj` (with that value, when given) from `from` on.
inline std::optional<double> first(const std::vector<Json>& trace, const std::string& ev,
                                   const std::string& obj, const Json& value = {},
                                   double from = 0) {
  for (const Json& l : trace)
    if (l["t"].get<double>() >= from - 1e-9 && l["ev"] == ev && l.value("obj", "") == obj &&
        (value.is_null() || l.value("value", Json()) == value))
      return l["t"].get<double>();
  return std::nullopt;
}

}  // namespace nh::test
