// What ten Lighting and ten sounds behaviours add to a frame.
//
// BM_AtmosphereFrame: one frame of a scene of twenty objects, ten carrying a light and ten an
// audio source, with the game's audio backend (silent output). With /1 the lights carry
// Lighting (five flashing, five fading with a hold) and the sources sounds (three clips each);
// /0 is the peer, the same objects without the behaviours. The difference of the two is the
// cost of the behaviours, the frame driver's dispatch to them included. Frames run for a
// minute of game time per iteration, so the random sounds do come and are mixed in.
#include <benchmark/benchmark.h>

#include <memory>

#include "atmosphere/ambient.h"
#include "atmosphere/lightning.h"
#include "engine/audio/audio_system.h"
#include "platform/components.h"
#include "platform/scene.h"

namespace {

using namespace nh;

constexpr int kFrames = 3600;  // a minute at 60 fps
constexpr float kDt = 1.0f / 60.0f;

struct Storm {
  Services services;
  std::unique_ptr<Scene> scene = std::make_unique<Scene>("Storm", services);

  explicit Storm(bool behaviours) {
    for (int i = 0; i < 10; ++i) {
      GameObject& flash = scene->createObject("Flash " + std::to_string(i));
      Light& light = flash.addComponent<Light>();
      light.setIntensity(i % 2 ? 8.0f : -40.0f + i);
      GameObject& corner = scene->createObject("Corner " + std::to_string(i));
      corner.addComponent<AudioSource>();
      if (!behaviours) continue;
      auto& l = flash.addComponent<game::Lighting>();
      if (i % 2 == 0) {
        l.flashingFlg = true;
        l.lighting = 40;
        l.minLight = -300;
        l.maxLight = 4;
      } else {
        l.keepOnTime = 2;
        l.keepTime = 1;
      }
      corner.addComponent<game::sounds>().clips = {"creak", "knock", "whisper"};
    }
    audio::installAudio(*scene, nullptr);
    scene->sceneReady();
    scene->frame(kDt);  // the start events
  }
};

void BM_AtmosphereFrame(benchmark::State& state) {
  const bool behaviours = state.range(0) != 0;
  state.SetLabel(behaviours ? "10 Lighting + 10 sounds" : "the same objects alone");
  for (auto _ : state) {
    state.PauseTiming();
    Storm storm(behaviours);
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) storm.scene->frame(kDt);
    state.PauseTiming();
    storm.scene.reset();
    state.ResumeTiming();
  }
  state.counters["frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrames,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AtmosphereFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
