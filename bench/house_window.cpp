// A whole house in the window on SDL's offscreen driver: frames per second at 1280×720 of a
// house of two storeys (24 Test Room rooms packed wall to wall: 600 renderers, 24 lamps; the
// player in a middle room of the ground floor, the torch on), standing still and looking
// around, with the process's resident memory.
// Run: SDL_VIDEODRIVER=offscreen nh_bench_house_window [--scene FILE|NAME] [--quality N];
// for two cores, taskset -c 4,5 nh_bench_house_window.
// `--picture FILE [--looking FRAMES]` writes the measured frame as a PNG instead; `--all-lights`
// gives every lit draw all the frame's lights (the plain form, to compare with).
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "house_scenes.h"
#include "window_bench.h"

namespace {

std::string sceneArg;  // empty: the generated house
int quality = 1;
bool allLights = false;  // every lit draw given all the frame's lights (the plain form)

// The generated house, written once; the player, the camera and the torch moved into the
// middle room of the ground floor's second row.
std::string houseFile() {
  namespace fs = std::filesystem;
  const fs::path file =
      fs::temp_directory_path() / fmt::format("nh-house-window-{}.json", ::getpid());
  std::ifstream in(std::string(NH_ASSET_DIR) + "/scenes/test_room.json");
  nlohmann::json scene =
      nh::bench::copiesOf(nlohmann::json::parse(in), {"Room"}, 24, nh::bench::houseLayout());
  const auto middle = nh::bench::houseLayout().offset(5);
  for (auto& o : scene["objects"]) {
    const std::string name = o.value("name", "");
    if (name != "Player" && name != "Main Camera") continue;
    for (int axis = 0; axis < 3; ++axis)
      o["position"][axis] = o["position"][axis].get<float>() + middle[std::size_t(axis)];
  }
  std::ofstream(file) << scene.dump(1) << "\n";
  return file.string();
}

nh::WindowedGame& house() {
  static std::unique_ptr<nh::WindowedGame> game = [] {
    auto g = std::make_unique<nh::WindowedGame>(
        nh::bench::benchWindow(), nh::bench::windowOptions("/tmp/nh_bench_house_store"),
        nh::bench::windowFactory());
    const std::string file = sceneArg.empty() ? houseFile() : sceneArg;
    std::string error;
    if (!g->load(file, error)) throw std::runtime_error(error);
    if (sceneArg.empty()) std::filesystem::remove(file);
    for (const char* path : {"Torch Mount/Held Torch", "Torch Mount/Held Torch/Lights"})
      if (auto* o = g->scene().findPath(path)) o->setActive(true);
    g->scene().setQualityLevel(quality);
    g->renderer().setAllLightsEverywhere(allLights);
    for (int i = 0; i < 60; ++i) g->frame(1.0f / 60);
    return g;
  }();
  return *game;
}

// Each iteration one frame; range(0) = 1: the player looks around.
void BM_HouseFrame(benchmark::State& state) {
  nh::WindowedGame& game = house();
  std::optional<nh::bench::LookingAround> looking;
  if (state.range(0)) looking.emplace(game);
  game.frame(1.0f / 60);
  glFinish();
  std::vector<double> submits;
  double lights = 0;
  const double cpuBefore = nh::bench::processCpuMs();
  for (auto _ : state) {
    if (looking) looking->step();
    game.frame(1.0f / 60);
    submits.push_back(game.renderer().stats().submitMs);
    lights += game.renderer().stats().lights;
    glFinish();
  }
  const double cpu = nh::bench::processCpuMs() - cpuBefore;
  const auto& stats = game.renderer().stats();
  state.counters["cpu_ms"] = cpu / double(std::max<std::int64_t>(1, state.iterations()));
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  double sum = 0;
  for (double s : submits) sum += s;
  state.counters["submit_ms"] = submits.empty() ? 0 : sum / double(submits.size());
  state.counters["lights"] = lights / double(std::max<std::int64_t>(1, state.iterations()));
  state.counters["draws"] = stats.drawCalls;
  state.counters["tris"] = stats.triangles;
  state.counters["rss_mb"] = nh::bench::statusMb("VmRSS");
  state.counters["hwm_mb"] = nh::bench::statusMb("VmHWM");
}
BENCHMARK(BM_HouseFrame)
    ->ArgNames({"looking"})
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

int writePicture(const char* path, int lookingFrames) {
  nh::WindowedGame& game = house();
  if (lookingFrames > 0) {
    nh::bench::LookingAround sweep(game);
    for (int i = 0; i < lookingFrames; ++i) {
      sweep.step();
      game.frame(1.0f / 60);
    }
  } else {
    for (int i = 0; i < 3; ++i) game.frame(1.0f / 60);
  }
  nh::render::writePng(path, game.size(), game.pixels());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Our own options first; the rest are Google Benchmark's.
  std::vector<char*> rest = {argv[0]};
  const char* picture = nullptr;
  int looking = 0;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (hasValue && std::strcmp(argv[i], "--scene") == 0) sceneArg = argv[++i];
    else if (hasValue && std::strcmp(argv[i], "--quality") == 0) quality = std::atoi(argv[++i]);
    else if (hasValue && std::strcmp(argv[i], "--picture") == 0) picture = argv[++i];
    else if (hasValue && std::strcmp(argv[i], "--looking") == 0) looking = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--all-lights") == 0) allLights = true;
    else rest.push_back(argv[i]);
  }
  if (picture) return writePicture(picture, looking);
  int count = int(rest.size());
  benchmark::Initialize(&count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
