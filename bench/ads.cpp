// A service that fails every call: what the ad members' retries cost a frame, and whether
// memory stays flat over ten minutes of play.
//
// The scene: kCopies objects, each carrying all seven ad members (enabled), on the simulated ad
// service. BM_AdsIdle is the peer: the service answers everything, so after their first load
// the members only run their (empty) frame events. BM_AdsFailing/<op> makes every
// initialisation, load or show fail: each member asks again from its failure callback, one call
// and one callback per member per frame. Reported per frame and per member.
//
// BM_AdsTenMinutes plays 36,000 frames (10 minutes at 60 fps) with every initialisation failing
// and reports the resident memory and the answers waiting, at 1 and at 10 minutes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include <fmt/format.h>

#include "ads/triggers.h"
#include "engine/ads/ad_answers.h"
#include "engine/ads/ad_simulation.h"
#include "platform/scene.h"

namespace nh {
namespace {

constexpr int kCopies = 100;
constexpr int kMembersPerCopy = 7;

double residentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Rig {
  Services services;
  ads::AdSimulation service{{.gameId = "1234567"}, services};
  ads::ScriptedAnswers answers;
  std::unique_ptr<Scene> scene = std::make_unique<Scene>("Ads", services);
  std::vector<game::AdMember*> shows;
  float dt = 1.0f / 60.0f;

  explicit Rig(const char* answer) {
    services.ads = &service;
    services.log = [](std::string_view) {};
    std::string why;
    if (answer) answers.apply(nlohmann::json::parse(answer), why);
    service.setRule([this](ads::Op op, std::string_view p) { return answers.reply(op, p); });
    for (int i = 0; i < kCopies; ++i) {
      GameObject& o = scene->createObject(fmt::format("Copy{}", i));
      GameObject& notice = scene->createObject(fmt::format("Notice{}", i));
      auto& m = o.addComponent<game::AdManager>();
      m.image = m.panel = &notice;
      auto& r = o.addComponent<game::rewardAD>();
      r.panel = r.image = r.button = r.button1 = &notice;
      auto& r1 = o.addComponent<game::rewardAD1>();
      r1.image = r1.image1 = r1.image3 = &notice;
      auto& r2 = o.addComponent<game::rewardAD2>();
      r2.image = r2.image1 = r2.image3 = &notice;
      o.addComponent<game::rewardAD3>().image = &notice;
      o.addComponent<game::rewardAD4>();
      o.addComponent<game::fullScreenAD>();
      shows.insert(shows.end(), {&m, &r, &r1, &r2});
    }
  }
  void frame() {
    scene->beginFrame(dt);
    service.deliver(services.clock.unscaledTime);
    scene->runFrame();
  }
};

void BM_AdsIdle(benchmark::State& state) {
  Rig rig(nullptr);
  for (int i = 0; i < 10; ++i) rig.frame();
  for (auto _ : state) rig.frame();
  state.counters["perMember"] = benchmark::Counter(
      double(state.iterations()) * kCopies * kMembersPerCopy,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// 0: every initialisation fails; 1: every load; 2: every show (asked for once by four members
// of each copy, then asked again from each failure).
void BM_AdsFailing(benchmark::State& state) {
  const char* answers[] = {R"({"initialize": "fail"})", R"({"load": "fail"})",
                           R"({"show": "fail"})"};
  Rig rig(answers[state.range(0)]);
  for (int i = 0; i < 10; ++i) rig.frame();
  if (state.range(0) == 2)
    for (game::AdMember* m : rig.shows) m->gameObject().scene().invoke(m->gameObject(), m->typeName(), "ShowRewardedVideo");
  for (int i = 0; i < 10; ++i) rig.frame();
  for (auto _ : state) rig.frame();
  state.counters["pending"] = double(rig.service.pending());
  state.counters["perMember"] = benchmark::Counter(
      double(state.iterations()) * kCopies * kMembersPerCopy,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AdsTenMinutes(benchmark::State& state) {
  for (auto _ : state) {
    Rig rig(R"({"initialize": "fail"})");
    double at1 = 0, pending1 = 0;
    for (int f = 1; f <= 36000; ++f) {
      rig.frame();
      if (f == 3600) at1 = residentMb(), pending1 = double(rig.service.pending());
    }
    state.counters["rssMb1min"] = at1;
    state.counters["rssMb10min"] = residentMb();
    state.counters["pending1min"] = pending1;
    state.counters["pending10min"] = double(rig.service.pending());
  }
}

BENCHMARK(BM_AdsIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdsFailing)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdsTenMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nh

BENCHMARK_MAIN();
