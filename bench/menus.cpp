// The menus in a window on SDL's offscreen driver: each menu scene loaded and its first frame
// finished, against the Test Room in the same run; and `nighthouse` from its start to the first
// frame of "Main Menu" shown, against the same for the Test Room, each a fresh process.
// Run: SDL_VIDEODRIVER=offscreen nh_bench_menus
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "app/game_scenes.h"
#include "engine/window/windowed_game.h"

namespace {

const char* kScenes[] = {"Main Menu", "Main Menu 1", "settings", "About", "info", "Test Room"};

nh::PlayOptions options() {
  nh::PlayOptions o;
  o.assetDir = NH_ASSET_DIR;
  o.sound = false;
  o.storeDir = "/tmp/nh_bench_menus_store";
  return o;
}

nh::WindowedGame& game() {
  static std::unique_ptr<nh::Window> window = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return nh::openSdlWindow({"bench", {1280, 720}, false, false, false});
  }();
  static std::unique_ptr<nh::WindowedGame> g = std::make_unique<nh::WindowedGame>(
      *window, options(),
      [](const nh::BackendOptions& b) { return nh::gameSceneFactory(NH_ASSET_DIR, b); });
  return *g;
}

// The scene loaded into the running game and its first frame drawn and finished.
void BM_SceneFirstFrame(benchmark::State& state) {
  const std::string scene = kScenes[state.range(0)];
  state.SetLabel(scene);
  nh::WindowedGame& g = game();
  for (auto _ : state) {
    std::string error;
    if (!g.load(scene, error)) state.SkipWithError(error.c_str());
    g.frame(1.0f / 60);
    glFinish();
  }
}
BENCHMARK(BM_SceneFirstFrame)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

std::string nighthouse() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "nighthouse")
      .string();
}

// A fresh `nighthouse play` to its first frame shown, as the game itself reports it.
void BM_StartToFirstFrame(benchmark::State& state) {
  const bool menu = state.range(0) == 0;
  state.SetLabel(menu ? "Main Menu (no command's scene)" : "Test Room");
  const std::string command = "NIGHTHOUSE_TIMING=1 NIGHTHOUSE_DATA=/tmp/nh_bench_menus_store "
                              "SDL_VIDEODRIVER=offscreen '" + nighthouse() + "' play --no-sound --frames 1" +
                              (menu ? "" : " --scene 'Test Room'") + " 2>&1";
  double reported = 0;
  for (auto _ : state) {
    // From the moment the process is asked for to the moment it says its first frame is shown.
    const auto asked = std::chrono::steady_clock::now();
    FILE* out = popen(command.c_str(), "r");
    if (!out) {
      state.SkipWithError("cannot start nighthouse");
      break;
    }
    double ms = -1;
    std::chrono::steady_clock::time_point shown;
    char line[512];
    while (std::fgets(line, sizeof line, out))
      if (std::sscanf(line, "first frame shown %lf ms after start", &ms) == 1)
        shown = std::chrono::steady_clock::now();
    pclose(out);
    if (ms < 0) {
      state.SkipWithError("nighthouse reported no first frame");
      break;
    }
    reported += ms;
    state.SetIterationTime(std::chrono::duration<double>(shown - asked).count());
  }
  // The game's own count, from the play command on: the rest is the process starting.
  state.counters["from_play_ms"] = benchmark::Counter(reported / std::max<double>(1, state.iterations()));
}
BENCHMARK(BM_StartToFirstFrame)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
