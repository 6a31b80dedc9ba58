#pragma once
// The ad service's configuration: the game identifier, test mode, the banner, the test ad's
// countdown, and the failures a test build may inject to show the not-ready paths.
//
// assets/config.json, section "ads" (every key optional):
//   "gameId": "4718203"    seven decimal digits; anything else switches ads off
//   "testMode": true       the service serves test ads only
//   "banner": true         a test banner along the bottom once initialised
//   "countdown": 5         seconds before a shown ad may be closed
//   "failRate": {"initialize": 0, "load": 0, "show": 0}   chance 0..1 that a call fails
//   "delay": {"initialize": 0.5, "load": 1.0, "show": 0.3} seconds before its answer
// The environment overrides: NIGHTHOUSE_AD_GAME_ID, NIGHTHOUSE_AD_TEST_MODE (1/0, true/false);
// NIGHTHOUSE_CONFIG names another config file.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ads/ad_simulation.h"

namespace nh::ads {

struct AdConfig {
  AdSimulation::Settings settings;
  float countdown = 5;
  std::array<double, 3> failRate{0, 0, 0};  // by Op
  std::array<double, 3> delay{0.5, 1.0, 0.3};
};

using Environment = std::function<const char*(const char*)>;

// The config file `file` (NIGHTHOUSE_CONFIG, when set, instead), then the environment. Each
// problem is added to `problems` once, naming the file and the key; a file that cannot be read
// or parsed switches ads off, a bad value keeps its default.
AdConfig loadAdConfig(const std::string& file, std::vector<std::string>& problems,
                      const Environment& env = {});

// The window's answers: each call fails with its fail rate (drawn from a generator of its own,
// so the game's random numbers are untouched) and answers after its delay; a shown ad waits
// for the player.
ReplyRule configuredRule(const AdConfig& config, std::uint64_t seed = 1);

}  // namespace nh::ads
