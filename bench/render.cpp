// The playable slice in a window on SDL's offscreen driver: frames per second of the Test
// Room with the torch on at each quality preset (game logic, picture and interface, finished
// on the GPU each frame), the CPU time to issue a frame, and the time to the first frame.
// Run: SDL_VIDEODRIVER=offscreen nh_bench_render; for two cores,
// LP_NUM_THREADS=2 taskset -c 0,1 nh_bench_render.
// `nh_bench_render --picture FILE [--quality N]` writes the measured frame as a PNG instead.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "engine/loader/game_scenes.h"
#include "engine/window/windowed_game.h"

namespace {

nh::PlayOptions options() {
  nh::PlayOptions o;
  o.assetDir = NH_ASSET_DIR;
  o.sound = false;
  o.storeDir = "/tmp/nh_bench_render_store";
  return o;
}

nh::WindowedGame::FactoryMaker factory() {
  return [](const nh::BackendOptions& b) { return nh::gameSceneFactory(NH_ASSET_DIR, b); };
}

nh::Window& window() {
  static std::unique_ptr<nh::Window> w = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return nh::openSdlWindow({"bench", {1280, 720}, false, false, false});
  }();
  return *w;
}

// The Test Room a few seconds in, the torch in hand and switched on.
nh::WindowedGame& slice() {
  static std::unique_ptr<nh::WindowedGame> game = [] {
    auto g = std::make_unique<nh::WindowedGame>(window(), options(), factory());
    std::string error;
    if (!g->load("Test Room", error)) throw std::runtime_error(error);
    for (const char* path : {"Torch Mount/Held Torch", "Torch Mount/Held Torch/Lights"})
      if (auto* o = g->scene().findPath(path)) o->setActive(true);
    for (int i = 0; i < 60; ++i) g->frame(1.0f / 60);
    return g;
  }();
  return *game;
}

void BM_SliceFrame(benchmark::State& state) {
  nh::WindowedGame& game = slice();
  game.scene().setQualityLevel(int(state.range(0)));
  game.frame(1.0f / 60);
  glFinish();
  double submit = 0, ui = 0;
  for (auto _ : state) {
    game.frame(1.0f / 60);
    submit += game.renderer().stats().submitMs;
    ui += game.ui().submitMs();
    glFinish();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["submit_ms"] = submit / double(state.iterations());
  state.counters["ui_ms"] = ui / double(state.iterations());
  state.counters["draws"] = game.renderer().stats().drawCalls;
  state.counters["tris"] = game.renderer().stats().triangles;
}
BENCHMARK(BM_SliceFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// From nothing to the first frame of the Test Room finished: renderer, interface, scene load,
// one frame drawn (the window itself is already open, as SDL opens it before any of this).
void BM_FirstFrame(benchmark::State& state) {
  window();
  for (auto _ : state) {
    nh::WindowedGame game(window(), options(), factory());
    std::string error;
    if (!game.load("Test Room", error)) state.SkipWithError(error.c_str());
    game.frame(1.0f / 60);
    glFinish();
  }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The frame the benchmark measures, as a picture: to compare the look before and after a change.
int writePicture(const char* path, int quality) {
  nh::WindowedGame& game = slice();
  game.scene().setQualityLevel(quality);
  for (int i = 0; i < 3; ++i) game.frame(1.0f / 60);
  nh::render::writePng(path, game.size(), game.pixels());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--picture") == 0) {
      int quality = 1;
      for (int k = 1; k + 1 < argc; ++k)
        if (std::strcmp(argv[k], "--quality") == 0) quality = std::atoi(argv[k + 1]);
      return writePicture(argv[i + 1], quality);
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
