// The closing cut-scene and the ways out, as whole runs at 60 fps.
//
// BM_TestEnding: the "Test Ending" scene with every backend for 36 s (the closing plays 32 s),
// the player left alone (the peer) or entering the end volume twice, at 0 s and 2 s, as the
// game's trigger events deliver it to every behaviour on the player.
// BM_ClosingAlone: the same 36 s in a world built in code around `endmenu`, `endpanel` and
// `Timers1`, so the frame is little but the cut-scene: with no entry (the peer) and two.
// BM_WayOut: the whole run of `end` (6 s) and of the doll ending `end1` (16 s, until the last
// copy has run) in a world built in code: no ending (the peer), one copy (the watched object
// hidden for one frame only), the copies of every frame it stays hidden merged, or one literal
// timed sequence per copy.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/game_scenes.h"
#include "chapter/closing.h"
#include "chapter/endings.h"
#include "chapter/timers.h"
#include "enemy/catch.h"
#include "engine/input/virtual_input.h"
#include "interaction/dolls.h"
#include "platform/animation.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/scheduler.h"
#include "platform/ui.h"
#include "support/frames.h"

namespace {

using namespace nh;
using namespace nh::game;

constexpr float kDt = 1.0f / 60.0f;

void perFrame(benchmark::State& state, int frames, std::size_t peakLive) {
  state.counters["frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["peakSequences"] = static_cast<double>(peakLive);
}

// Delivers an entry into `volume` to every behaviour on `player`, as the physics step does.
void enter(GameObject& player, Collider& volume) {
  for (auto& c : player.components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get()))
      Scene::guarded([&] { b->onTriggerEnter(volume); });
}

constexpr int kClosingFrames = 36 * 60;
constexpr int kSecondEntry = 2 * 60;

void BM_TestEnding(benchmark::State& state) {
  const bool entries = state.range(0) != 0;
  state.SetLabel(entries ? "two entries" : "no entry");
  const Runtime::SceneFactory factory = gameSceneFactory(NH_ASSET_DIR);
  std::size_t peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Services services;
    VirtualInput input;
    services.input = &input;
    std::unique_ptr<Scene> scene = factory("Test Ending", services);
    GameObject& player = *scene->findPath("Player");
    Collider& volume = scene->findPath("End Room/End Volume")->require<BoxCollider>();
    auto frame = [&] {
      input.beginFrame(*scene);
      scene->frame(kDt);
      input.endFrame();
    };
    frame();
    state.ResumeTiming();
    for (int f = 0; f < kClosingFrames; ++f) {
      if (entries && (f == 0 || f == kSecondEntry)) enter(player, volume);
      frame();
      peak = std::max(peak, scene->scheduler().live());
    }
    state.PauseTiming();
    if (entries && !scene->findPath("Canvas/End Panel")->activeSelf())
      state.SkipWithError("the closing did not reach the end panel");
    scene.reset();
    state.ResumeTiming();
  }
  perFrame(state, kClosingFrames, peak);
}
BENCHMARK(BM_TestEnding)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The closing's objects, the end panel and the run timer on a player, built in code.
struct ClosingWorld {
  test::TestGame game;
  GameObject* player;
  BoxCollider* volume;
  ClosingWorld() {
    Scene& s = *game.scene;
    auto obj = [&](const char* n, bool active = true) -> GameObject& {
      GameObject& o = s.createObject(n);
      o.setActive(active);
      return o;
    };
    auto animated = [&](const char* n, bool active = true) -> GameObject& {
      GameObject& o = obj(n, active);
      o.addComponent<Animator>();
      return o;
    };
    player = &obj("Player");
    auto& menu = player->addComponent<endmenu>();
    menu.door = &animated("door");
    menu.door1 = &animated("door1");
    menu.caam = &obj("caam");
    menu.cam = &obj("cam", false);
    menu.cam1 = &obj("cam1", false);
    GameObject& enemy = animated("enemy");
    enemy.addComponent<NavMeshAgent>();
    menu.enemy = &enemy;
    menu.aj = &obj("aj", false);
    menu.aj1 = &obj("aj1", false);
    menu.aj2 = &animated("aj2", false);
    menu.cam2 = &animated("cam2", false);
    menu.enemy1 = &obj("enemy1", false);
    menu.ob = &obj("ob");
    GameObject& ob1 = obj("ob1");
    ob1.addComponent<AudioSource>();
    menu.ob1 = &ob1;
    menu.panel = &obj("panel", false);
    menu.torch = &obj("torch");
    menu.ui = &obj("ui");
    menu.image = &obj("image", false);
    GameObject& handle = obj("handle");
    handle.addComponent<Joystick>();
    menu.handle = &handle;
    auto& card = player->addComponent<endpanel>();
    card.panel = &obj("card", false);
    card.text = &obj("text");
    card.tt = &obj("tt", false);
    auto& run = player->addComponent<Timers1>();
    run.text = &obj("label").addComponent<TextLabel>();
    run.Score = &obj("score").addComponent<TextLabel>();
    GameObject& end = obj("End Volume");
    end.setTag("end");
    volume = &end.addComponent<BoxCollider>();
    volume->isTrigger = true;
    game.step();
  }
};

void BM_ClosingAlone(benchmark::State& state) {
  const bool entries = state.range(0) != 0;
  state.SetLabel(entries ? "two entries" : "no entry");
  std::size_t peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<ClosingWorld>();
    state.ResumeTiming();
    for (int f = 0; f < kClosingFrames; ++f) {
      if (entries && (f == 0 || f == kSecondEntry)) enter(*world->player, *world->volume);
      world->game.step();
      peak = std::max(peak, world->game.scene->scheduler().live());
    }
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  perFrame(state, kClosingFrames, peak);
}
BENCHMARK(BM_ClosingAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

enum Copies { kNone, kOneCopy, kMerged, kLiteral };

// `end` or `end1` with everything it refers to, built in code.
template <class Ending>
struct WayOutWorld {
  test::TestGame game;
  Ending* ending;
  GameObject* watched;
  explicit WayOutWorld(Copies copies) {
    Scene& s = *game.scene;
    auto obj = [&](const char* n, bool active = true) -> GameObject& {
      GameObject& o = s.createObject(n);
      o.setActive(active);
      return o;
    };
    GameObject& director = obj("Director");
    DollCount* count = nullptr;
    if constexpr (std::is_same_v<Ending, end1>) {
      count = &director.template addComponent<DollCount>();
      count->text1 = &obj("count").template addComponent<TextLabel>();
    }
    ending = &director.template addComponent<Ending>();
    ending->setMergeCopies(copies != kLiteral);
    watched = &obj("neklace");
    ending->neklace = watched;
    GameObject& enemy = obj("enemy");
    enemy.template addComponent<Animator>();
    enemy.template addComponent<NavMeshAgent>();
    enemy.template addComponent<chase>().setEnabled(false);
    ending->enemy = &enemy;
    ending->door = &obj("door");
    ending->door->template addComponent<Animator>();
    ending->door1 = &obj("door1");
    ending->door1->template addComponent<Animator>();
    GameObject& am = obj("am");
    am.template addComponent<AudioSource>();
    ending->am = &am;
    ending->cam = &obj("cam");
    ending->cam1 = &obj("cam1", false);
    ending->cube = &obj("cube", false);
    if constexpr (std::is_same_v<Ending, end1>) {
      ending->cam2 = &obj("cam2", false);
      GameObject& handle = obj("handle");
      handle.template addComponent<Joystick>();
      ending->handle = &handle;
      ending->ui = &obj("ui");
      count->count = 5;
      // Copies: the count holds `neklace` down for 3 s, and it stays down until 5.1 s.
      // One copy: hidden by someone for one frame, the count out of its range.
      count->end = copies == kOneCopy || copies == kNone ? 10.0f : 2.0f;
    }
    game.step();
    if (copies == kOneCopy || (copies != kNone && !std::is_same_v<Ending, end1>))
      watched->setActive(false);
  }
};

template <class Ending>
void BM_WayOut(benchmark::State& state) {
  const Copies copies = static_cast<Copies>(state.range(0));
  state.SetLabel(copies == kNone      ? "no ending"
                 : copies == kOneCopy ? "one copy"
                 : copies == kMerged  ? "copies, merged"
                                      : "copies, literal");
  // Until the last copy has run: 15.2 s for `end1`, 5.2 s for `end`.
  const int frames = std::is_same_v<Ending, end1> ? 16 * 60 : 6 * 60;
  std::size_t peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<WayOutWorld<Ending>>(copies);
    state.ResumeTiming();
    for (int f = 0; f < frames; ++f) {
      world->game.step();
      // One copy: the watched object is back before the next frame event.
      if (copies == kOneCopy && f == 0) world->watched->setActive(true);
      peak = std::max(peak, world->game.scene->scheduler().live());
    }
    state.PauseTiming();
    if (copies != kNone && !world->game.scene->findPath("cube")->activeSelf())
      state.SkipWithError("the ending did not come back to play");
    world.reset();
    state.ResumeTiming();
  }
  perFrame(state, frames, peak);
}
BENCHMARK(BM_WayOut<end>)->Arg(kNone)->Arg(kOneCopy)->Arg(kMerged)->Arg(kLiteral)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WayOut<end1>)->Arg(kNone)->Arg(kOneCopy)->Arg(kMerged)->Arg(kLiteral)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
