#pragma once
// What the window benchmarks share: the game's options without sound, an offscreen window of
// 1280×720, a finger sweeping the look area, and the process's resident memory.
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "app/game_scenes.h"
#include "engine/window/windowed_game.h"

namespace nh::bench {

inline PlayOptions windowOptions(const std::string& storeDir) {
  PlayOptions o;
  o.assetDir = NH_ASSET_DIR;
  o.sound = false;
  o.storeDir = storeDir;
  return o;
}

inline WindowedGame::FactoryMaker windowFactory() {
  return [](const BackendOptions& b) { return gameSceneFactory(NH_ASSET_DIR, b); };
}

inline Window& benchWindow() {
  static std::unique_ptr<Window> w = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return openSdlWindow({"bench", {1280, 720}, false, false, false});
  }();
  return *w;
}

// A finger on the look area, sweeping the view from side to side: the camera and the torch
// turn every frame, so its shadow map is drawn every frame.
class LookingAround {
 public:
  explicit LookingAround(WindowedGame& game) : game_(game) { send(Type::FingerDown, {0, 0}); }
  ~LookingAround() {
    send(Type::FingerMove, start_ - at_);  // back to where the sweep began
    send(Type::FingerUp, {0, 0});
  }
  LookingAround(const LookingAround&) = delete;
  LookingAround& operator=(const LookingAround&) = delete;
  void step() {
    // 3 px a frame at 0.2 degrees a pixel: 36 degrees a second, turning back every second.
    if (++frames_ % 60 == 0) direction_ = -direction_;
    send(Type::FingerMove, {3.0f * direction_, 0});
  }

 private:
  using Type = WindowEvent::Type;
  void send(Type type, glm::vec2 delta) {
    WindowEvent e;
    e.type = type;
    e.finger = 7;
    at_ += delta;
    e.position = at_;
    e.delta = delta;
    game_.handle(e);
  }
  WindowedGame& game_;
  const glm::vec2 start_{900, 360};  // inside the look area, the right 60 % of the screen
  glm::vec2 at_ = start_;
  float direction_ = 1;
  int frames_ = 30;  // starts at the middle of a sweep
};

// CPU time of the whole process so far (every thread: the software renderer's raster threads
// too), in milliseconds: the work a frame costs, which other processes on the machine move
// less than its wall time.
inline double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A line of /proc/self/status in MB ("VmRSS": resident now, "VmHWM": the peak so far).
inline double statusMb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + ":", 0) == 0) return std::atof(line.c_str() + key.size() + 1) / 1024.0;
  return 0;
}

}  // namespace nh::bench
