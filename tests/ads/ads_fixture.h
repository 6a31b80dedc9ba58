#pragma once
// A hand-driven scene with the simulated ad service, for the ad members' tests.
#include <string>
#include <vector>

#include "engine/ads/ad_answers.h"
#include "engine/ads/ad_simulation.h"
#include "platform/services.h"
#include "support/frames.h"

namespace nh::test {

// Records the ad service's calls and callbacks, and the debug log.
struct AdTrace final : TraceSink {
  std::vector<std::string> lines;  // "adCall load rewardedVideo AdManager", ...
  void event(std::string_view ev, const GameObject*, std::initializer_list<TraceField> f) override {
    if (ev != "adCall" && ev != "adCallback") return;
    std::string line(ev);
    for (const TraceField& x : f)
      if (auto* s = std::get_if<std::string>(&x.value); s && !s->empty()) line += " " + *s;
    lines.push_back(line);
  }
  int count(std::string_view needle) const {
    int n = 0;
    for (auto& l : lines) n += l == needle;
    return n;
  }
};

struct AdGame {
  AdTrace trace;
  std::vector<std::string> log;
  TestGame game;
  ads::AdSimulation service{{.gameId = "1234567"}, game.services};
  ads::ScriptedAnswers answers;
  std::vector<std::string> reports;

  AdGame() {
    game.services.trace = &trace;
    game.services.ads = &service;
    game.services.log = [this](std::string_view l) { log.emplace_back(l); };
    service.setRule([this](ads::Op op, std::string_view p) { return answers.reply(op, p); });
    service.setReport([this](const std::string& m) { reports.push_back(m); });
  }
  Scene& scene() { return *game.scene; }
  void answer(const char* json) {
    std::string why;
    if (!answers.apply(nlohmann::json::parse(json), why)) throw std::runtime_error(why);
  }
  // One frame: the service's due answers come at its start, as in the game.
  void step() {
    game.scene->beginFrame(game.dt);
    service.deliver(game.services.clock.unscaledTime);
    game.scene->runFrame();
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  void runUntil(double seconds) {
    while (game.now() + 1e-9 < seconds) step();
  }
  int logged(std::string_view line) const {
    int n = 0;
    for (auto& l : log) n += l == line;
    return n;
  }
};

}  // namespace nh::test
