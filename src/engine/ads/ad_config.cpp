/*
 * Builds the ad settings in layers and turns them into a rule for answering calls. Built-in
 * defaults come first, then the valid values of the configuration file, then the environment, so a
 * later layer wins. Faulty input is collected as messages rather than thrown, and loading carries
 * on with the remaining keys. The resulting rule keeps its own copy of the configuration and its
 * own random generator.
 */
#include "engine/ads/ad_config.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/uniform.h"

namespace nh::ads {

namespace {

using nlohmann::json;

// The order must match the Op enumerators: readRates stores by position here, and configuredRule
// reads the same arrays by the enumerator's number.
constexpr const char* kOps[] = {"initialize", "load", "show"};

// Each operation is checked by itself, so one bad entry is reported and keeps its default while
// its valid neighbours are still stored.
void readRates(const json& section, const char* key, std::array<double, 3>& out, double max,
               const std::string& where, std::vector<std::string>& problems) {
  if (!section.contains(key)) return;
  const json& v = section[key];
  if (!v.is_object()) {
    problems.push_back(fmt::format("{}: \"ads.{}\" must be an object of initialize, load, show",
                                   where, key));
    return;
  }
  for (auto& [op, value] : v.items()) {
    int i = 0;
    while (i < 3 && op != kOps[i]) ++i;
    if (i == 3) {
      problems.push_back(fmt::format("{}: \"ads.{}.{}\": unknown operation (known: initialize, "
                                     "load, show)", where, key, op));
    } else if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > max) {
      problems.push_back(fmt::format("{}: \"ads.{}.{}\" must be a number from 0 to {}", where,
                                     key, op, max));
    } else {
      out[i] = value.get<double>();
    }
  }
}

}  // namespace

AdConfig loadAdConfig(const std::string& defaultFile, std::vector<std::string>& problems,
                      const Environment& environment) {
  // A caller-supplied lookup replaces the process environment entirely. A variable set to an empty
  // string counts as unset, so it cannot blank out a value from the file.
  auto env = [&](const char* name) -> const char* {
    const char* v = environment ? environment(name) : std::getenv(name);
    return v && *v ? v : nullptr;
  };
  AdConfig c;
  const std::string file = env("NIGHTHOUSE_CONFIG") ? env("NIGHTHOUSE_CONFIG") : defaultFile;
  std::ifstream in(file, std::ios::binary);
  json doc;
  if (!in) {
    problems.push_back(fmt::format("{}: cannot read the game's configuration; ads are off", file));
    c.settings.off = true;
  } else {
    std::stringstream text;
    text << in.rdbuf();
    try {
      doc = json::parse(text.str());
    } catch (const json::parse_error& e) {
      problems.push_back(fmt::format("{}: {}; ads are off", file, e.what()));
      c.settings.off = true;
    }
  }
  // After a failed read or parse, doc is still null and this becomes an empty object. The code
  // below then keeps the defaults, and the environment is still applied, but settings.off stays
  // true.
  const json section = doc.is_object() && doc.contains("ads") ? doc["ads"] : json::object();
  if (!section.is_object()) problems.push_back(fmt::format("{}: \"ads\" must be an object", file));
  if (section.is_object()) {
    if (section.contains("gameId")) {
      if (section["gameId"].is_string()) c.settings.gameId = section["gameId"].get<std::string>();
      else c.settings.gameId = section["gameId"].dump();  // reported as not seven digits
    }
    auto flag = [&](const char* key, bool& out) {
      if (!section.contains(key)) return;
      if (section[key].is_boolean()) out = section[key].get<bool>();
      else problems.push_back(fmt::format("{}: \"ads.{}\" must be true or false", file, key));
    };
    flag("testMode", c.settings.testMode);
    flag("banner", c.settings.banner);
    if (section.contains("countdown")) {
      const json& v = section["countdown"];
      if (v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 600)
        c.countdown = v.get<float>();
      else
        problems.push_back(fmt::format("{}: \"ads.countdown\" must be 0 to 600 seconds", file));
    }
    readRates(section, "failRate", c.failRate, 1, file, problems);
    readRates(section, "delay", c.delay, 600, file, problems);
  }
  // The identifier is stored unchecked; AdSimulation::initialize checks the one it is passed.
  if (const char* id = env("NIGHTHOUSE_AD_GAME_ID")) c.settings.gameId = id;
  if (const char* mode = env("NIGHTHOUSE_AD_TEST_MODE")) {
    const std::string m = mode;
    if (m == "1" || m == "true") c.settings.testMode = true;
    else if (m == "0" || m == "false") c.settings.testMode = false;
    else problems.push_back("NIGHTHOUSE_AD_TEST_MODE must be 1, 0, true or false, not \"" + m + "\"");
  }
  return c;
}

ReplyRule configuredRule(const AdConfig& config, std::uint64_t seed) {
  // The generator is shared through a pointer because std::function may copy the rule: copies then
  // continue one sequence instead of each repeating it. It also lets the non-mutable lambda
  // advance the generator.
  auto random = std::make_shared<std::mt19937_64>(seed);
  return [config, random](Op op, std::string_view) {
    const int i = static_cast<int>(op);
    Reply r;
    r.seconds = config.delay[i];
    // One number is drawn per call, even at a rate of 0, so changing a rate does not shift the
    // later draws. The strict comparison means a draw of exactly 0 still succeeds at rate 0.
    r.fail = uniformReal(*random, 0.0, 1.0) < config.failRate[i];
    // With no completion set, AdSimulation files no close of its own after the start and waits for
    // closeShown.
    if (op == Op::Show) r.completion.reset();  // the player closes it
    return r;
  };
}

}  // namespace nh::ads
