#pragma once
// Runs a fixture scene of tests/scenarios/scenes through the headless runner and reads its
// trace back.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_registry.h"
#include "engine/backends.h"
#include "engine/loader/loader.h"
#include "engine/sim/runner.h"

namespace nh::test {

inline constexpr double kNever = -1;

struct Trace {
  std::vector<nlohmann::json> lines;

  // The time of the first line at or after `from` with this event, object and member value
  // (any line of that event and object when `key` is null).
  std::optional<double> first(const std::string& ev, const std::string& obj, const char* key,
                              const nlohmann::json& value, double from = 0) const {
    for (const auto& l : lines)
      if (l["t"].get<double>() >= from - 1e-9 && l["ev"] == ev && l.value("obj", "") == obj &&
          (!key || (l.contains(key) && l[key] == value)))
        return l["t"].get<double>();
    return std::nullopt;
  }
  // Lines with this event (and object, when given).
  std::vector<nlohmann::json> all(const std::string& ev, const std::string& obj = "") const {
    std::vector<nlohmann::json> out;
    for (const auto& l : lines)
      if (l["ev"] == ev && (obj.empty() || l.value("obj", "") == obj)) out.push_back(l);
    return out;
  }
};

inline Runtime::SceneFactory fixtureScenes() {
  return sceneFactory(gameRegistry(), NH_TEST_DIR, [](Scene& s) { installBackends(s); });
}

inline Trace runScenario(SimOptions options, const std::string& script = "[]") {
  Trace trace;
  for (const std::string& l : simulate(fixtureScenes(), options, script))
    trace.lines.push_back(nlohmann::json::parse(l));
  return trace;
}

inline Trace runScenario(const std::string& scene, double seconds,
                         const std::string& script = "[]") {
  SimOptions o;
  o.scene = scene;
  o.seconds = seconds;
  return runScenario(o, script);
}

}  // namespace nh::test
