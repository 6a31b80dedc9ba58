// The tall figure's cost: the Test Catch at medium quality in a 1280x720 window on SDL's
// offscreen driver, 900 frames (15 s of its rounds, through the view and the torch's beam),
// with the enemy as the scene has it (`figure:1`) and with its renderers switched off and the
// old figure built in their place (`figure:0`: a capsule body, a ball head, a bar of eyes, two
// capsule arms). Same scene, same walk, same run: the ratio of the two is the figure's price.
// Resident memory is compared between builds in processes of their own (bench/README.md).
// Run: SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=0 nh_bench_figure (llvmpipe drawing on the
// calling thread: `frame_cpu_ms`, the CPU time of a whole frame, holds on a loaded machine,
// where `fps` does not).
#include <ctime>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "app/game_scenes.h"
#include "engine/window/windowed_game.h"
#include "platform/components.h"

namespace {

nh::PlayOptions options() {
  nh::PlayOptions o;
  o.assetDir = NH_ASSET_DIR;
  o.sound = false;
  o.storeDir = "/tmp/nh_bench_figure_store";
  return o;
}

nh::Window& window() {
  static std::unique_ptr<nh::Window> w = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return nh::openSdlWindow({"bench", {1280, 720}, false, false, false});
  }();
  return *w;
}

// CPU time of this thread. With LP_NUM_THREADS=0 llvmpipe rasterises on it too, so this is the
// whole work of a frame, which a loaded machine stretches in real time but not in CPU time.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void hideRenderers(nh::GameObject& o) {
  if (auto* r = o.getComponent<nh::MeshRenderer>()) r->setEnabled(false);
  for (nh::GameObject* child : o.children()) hideRenderers(*child);
}

// The figure the enemy was before: five primitives under one body that bobs with the walk.
void oldFigure(nh::Scene& scene, nh::GameObject& enemy) {
  hideRenderers(enemy);
  nh::GameObject& body = scene.createObject("Old Body", &enemy);
  auto part = [&](const char* name, const char* mesh, glm::vec3 at, glm::vec3 size, glm::vec4 colour,
                  glm::vec4 emission = {0, 0, 0, 1}) {
    nh::GameObject& o = scene.createObject(name, &body);
    o.transform().setLocalPosition(at);
    o.transform().setLocalScale(size);
    auto& r = o.addComponent<nh::MeshRenderer>();
    r.mesh = mesh;
    r.material.color = colour;
    r.material.emission = emission;
  };
  const glm::vec4 dark{0.12f, 0.1f, 0.1f, 1};
  part("Torso", "capsule", {0, 0.95f, 0}, {0.45f, 0.9f, 0.3f}, dark);
  part("Head", "sphere", {0, 1.72f, 0}, {0.26f, 0.3f, 0.26f}, {0.75f, 0.72f, 0.68f, 1});
  part("Eyes", "box", {0, 1.76f, 0.12f}, {0.16f, 0.03f, 0.03f}, {0.1f, 0, 0, 1}, {0.9f, 0.05f, 0.02f, 1});
  part("Left", "capsule", {-0.28f, 1.05f, 0.1f}, {0.08f, 0.6f, 0.08f}, dark);
  part("Right", "capsule", {0.28f, 1.05f, 0.1f}, {0.08f, 0.6f, 0.08f}, dark);
}

void BM_CatchFigure(benchmark::State& state) {
  auto game = std::make_unique<nh::WindowedGame>(
      window(), options(),
      [](const nh::BackendOptions& b) { return nh::gameSceneFactory(NH_ASSET_DIR, b); });
  std::string error;
  if (!game->load("Test Catch", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  game->scene().setQualityLevel(1);
  if (state.range(0) == 0) oldFigure(game->scene(), *game->scene().findPath("Enemy"));
  game->frame(1.0f / 60);
  glFinish();
  double draws = 0, tris = 0, submit = 0;
  const double cpuStart = threadCpuMs();
  for (auto _ : state) {
    game->frame(1.0f / 60);
    glFinish();
    draws += game->renderer().stats().drawCalls;
    tris += game->renderer().stats().triangles;
    submit += game->renderer().stats().submitMs;
  }
  const double n = double(state.iterations());
  state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["draws"] = draws / n;
  state.counters["tris"] = tris / n;
  state.counters["submit_ms"] = submit / n;
  state.counters["frame_cpu_ms"] = (threadCpuMs() - cpuStart) / n;
}
// Alternating, so a change in the machine's load falls on both.
BENCHMARK(BM_CatchFigure)
    ->ArgName("figure")
    ->Args({0})->Args({1})->Args({0})->Args({1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(900);

}  // namespace

BENCHMARK_MAIN();
