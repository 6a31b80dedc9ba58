#pragma once
// What a running game shares across scene loads: the clock, the random generator, the
// trace, the log and the platform services. One per game run (several can exist side by
// side, so tests can run scenes in parallel); behaviours reach it through their scene.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <variant>

#include "platform/player_settings.h"

namespace nh {

class GameObject;
class Input;
class Store;
class AdService;

struct Clock {
  double time = 0;            // scaled seconds since the game started
  double unscaledTime = 0;    // real seconds since the game started
  double sceneTime = 0;       // real seconds since the current scene started
  float deltaTime = 0;        // scaled seconds of this frame
  float unscaledDeltaTime = 0;
  std::int64_t frame = 0;     // frames since the current scene started
};

// Uniform random numbers from one seeded generator, so runs can repeat exactly.
class Random {
 public:
  explicit Random(std::uint64_t seed = 5489u) : engine_(seed) {}
  void seed(std::uint64_t seed) { engine_.seed(seed); }
  // An integer in [min, maxExclusive); min when the range is empty.
  int range(int min, int maxExclusive);
  // A float in [min, max].
  float range(float min, float max);

 private:
  std::mt19937_64 engine_;
};

using TraceValue = std::variant<bool, int, double, std::string>;
struct TraceField {
  std::string_view key;
  TraceValue value;
};

// Receives every discrete change of the game (the `sim` trace).
class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void event(std::string_view ev, const GameObject* object,
                     std::initializer_list<TraceField> fields) = 0;
  // Whether continuous values (light intensity) are wanted too.
  virtual bool wantsContinuous() const { return false; }
};

// The edges of the screen that a phone keeps for itself (a notch, rounded corners, the
// gesture bar), in drawable pixels. The interface's canvases lay their elements out inside.
struct ScreenInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
};

struct Services {
  Clock clock;
  Random random;
  float timeScale = 1.0f;
  float maxDeltaTime = 0.1f;  // a stall does not teleport the game
  int qualityLevel = 1;
  bool android = false;
  ScreenInsets safeArea;  // set by the window every frame; none headless or on a desktop
  PlayerSettings settings;  // read from the store at start; the settings screen changes them
  TraceSink* trace = nullptr;
  std::function<void(std::string_view)> log;  // the debug log; stdout when unset

  // Platform services, set by the runner (headless, window or test).
  Input* input = nullptr;
  Store* store = nullptr;
  AdService* ads = nullptr;

  // Requests taken up by the runtime at the end of the frame.
  std::string requestedScene;
  bool sceneRequested = false;
  std::string loadedScene;  // what the scene being played was loaded as: an index name or a file
  bool quitRequested = false;
};

}  // namespace nh
