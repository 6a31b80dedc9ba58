// The playable slice in a window on SDL's offscreen driver: frames per second of the Test
// Room with the torch on at each quality preset (game logic, picture and interface, finished
// on the GPU each frame), standing still and looking around, the CPU time to issue a frame,
// and the time to the first frame.
// Run: SDL_VIDEODRIVER=offscreen nh_bench_render; for two cores,
// taskset -c 4,5 nh_bench_render (llvmpipe starts a raster thread per core it may use).
// `nh_bench_render --picture FILE [--quality N] [--looking FRAMES] [--house]` writes the
// measured frame as a PNG instead (after that many frames of looking around; of the house).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "window_bench.h"

namespace {

nh::PlayOptions options() { return nh::bench::windowOptions("/tmp/nh_bench_render_store"); }
nh::WindowedGame::FactoryMaker factory() { return nh::bench::windowFactory(); }
nh::Window& window() { return nh::bench::benchWindow(); }
using nh::bench::LookingAround;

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

// Each iteration one frame at quality range(0); range(1) = 1: the player looks around.
void BM_SliceFrame(benchmark::State& state) {
  nh::WindowedGame& game = slice();
  game.scene().setQualityLevel(int(state.range(0)));
  std::optional<LookingAround> looking;
  if (state.range(1)) looking.emplace(game);
  game.frame(1.0f / 60);
  glFinish();
  double submit = 0, ui = 0;
  int kept = 0;
  std::vector<double> submits;
  for (auto _ : state) {
    if (looking) looking->step();
    game.frame(1.0f / 60);
    submit += game.renderer().stats().submitMs;
    submits.push_back(game.renderer().stats().submitMs);
    ui += game.ui().submitMs();
    kept += game.renderer().stats().shadowKept;
    glFinish();
  }
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["submit_ms"] = submit / double(state.iterations());
  // The middle frame's, which a few slow frames (another process taking a core) do not move.
  std::nth_element(submits.begin(), submits.begin() + submits.size() / 2, submits.end());
  state.counters["submit_mid_ms"] = submits.empty() ? 0 : submits[submits.size() / 2];
  state.counters["ui_ms"] = ui / double(state.iterations());
  state.counters["draws"] = game.renderer().stats().drawCalls;
  state.counters["tris"] = game.renderer().stats().triangles;
  state.counters["shadow_kept"] = double(kept) / double(state.iterations());
}
// Every quality standing still first: looking around leaves the view turned a little.
BENCHMARK(BM_SliceFrame)
    ->ArgNames({"quality", "looking"})
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int looking : {0, 1})
        for (int quality = 0; quality <= 3; ++quality) b->Args({quality, looking});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// The Test House, standing in the hall by the front door and looking up it, with a torch's
// spot light held at the eye as the chapters give it (the scene itself has none). Every room,
// the stairs and their furniture are loaded, so this is the house's draw cost.
nh::WindowedGame& house() {
  static std::unique_ptr<nh::WindowedGame> game = [] {
    auto g = std::make_unique<nh::WindowedGame>(window(), options(), factory());
    std::string error;
    if (!g->load("Test House", error)) throw std::runtime_error(error);
    nh::GameObject* camera = g->scene().findPath("Main Camera");
    if (!camera) throw std::runtime_error("Test House has no 'Main Camera'");
    auto& torch = g->scene().createObject("Torch", camera).addComponent<nh::Light>();
    torch.type = "spot";
    torch.color = {1, 0.95f, 0.8f, 1};
    torch.range = 14;
    torch.spotAngle = 50;
    torch.setIntensity(6);
    for (int i = 0; i < 60; ++i) g->frame(1.0f / 60);
    return g;
  }();
  return *game;
}

// As BM_SliceFrame, in the house: each iteration one frame at quality range(0), looking
// around when range(1) is 1. Run beside BM_SliceFrame for the ratio to the Test Room.
void BM_HouseFrame(benchmark::State& state) {
  nh::WindowedGame& game = house();
  game.scene().setQualityLevel(int(state.range(0)));
  std::optional<LookingAround> looking;
  if (state.range(1)) looking.emplace(game);
  game.frame(1.0f / 60);
  glFinish();
  double submit = 0;
  for (auto _ : state) {
    if (looking) looking->step();
    game.frame(1.0f / 60);
    submit += game.renderer().stats().submitMs;
    glFinish();
  }
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["submit_ms"] = submit / double(state.iterations());
  state.counters["draws"] = game.renderer().stats().drawCalls;
  state.counters["tris"] = game.renderer().stats().triangles;
}
BENCHMARK(BM_HouseFrame)
    ->ArgNames({"quality", "looking"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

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

// The frame the benchmark measures, as a picture: to compare the look before and after a change;
// after `looking` frames of looking around, when that is above 0.
int writePicture(const char* path, int quality, int looking, bool inHouse) {
  nh::WindowedGame& game = inHouse ? house() : slice();
  game.scene().setQualityLevel(quality);
  if (looking > 0) {
    LookingAround sweep(game);
    for (int i = 0; i < looking; ++i) {
      sweep.step();
      game.frame(1.0f / 60);
    }
    nh::render::writePng(path, game.size(), game.pixels());
    return 0;
  }
  for (int i = 0; i < 3; ++i) game.frame(1.0f / 60);
  nh::render::writePng(path, game.size(), game.pixels());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--picture") == 0) {
      int quality = 1, looking = 0;
      bool inHouse = false;
      for (int k = 1; k < argc; ++k) {
        if (k + 1 < argc && std::strcmp(argv[k], "--quality") == 0) quality = std::atoi(argv[k + 1]);
        if (k + 1 < argc && std::strcmp(argv[k], "--looking") == 0) looking = std::atoi(argv[k + 1]);
        if (std::strcmp(argv[k], "--house") == 0) inHouse = true;
      }
      return writePicture(argv[i + 1], quality, looking, inHouse);
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
