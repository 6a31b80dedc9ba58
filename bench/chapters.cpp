// Chapters headless: how long a load takes (the walkable mesh's bake included), the frame
// times of a whole play by the sim's bot, and how many times faster than real time it runs.
// Each scene is measured beside the Test Room standing still, the peer of the same run.
//
//   nh_bench_chapters [--load SCENE]... [--play SCENE SCRIPT [SECONDS]]... [--loads N]
//
// --load times N loads of a scene (15). --play plays SCENE with SCRIPT, a sim script (bot
// actions with "wait"), until its last action has ended or for SECONDS of game time (default
// 1800); its load is timed too. Without options: the loads of both chapters, both chapter
// walkthroughs from the title screen, the Test House toured by bench/house_tour.json and the
// Test Room played by tests/player/scripts/new_player.json.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/game_scenes.h"
#include "engine/sim/runner.h"
#include "engine/sim/script.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Play {
  std::string scene, script;
  double seconds = 1800;
  bool played = true;  // false: its loads only
};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

struct Figures {
  double loadFirst = 0, loadMedian = 0, loadMax = 0;  // one frame's run, the load included
  double game = 0, wall = 0;           // seconds of the play
  double p50 = 0, p99 = 0, max = 0;    // frame times, ms
  long long frames = 0;
  bool ended = false;                  // the script's last action ended before the time limit
};

Figures measure(const Play& play, int loads) {
  const std::string assets = NH_ASSET_DIR;
  Figures f;
  std::vector<double> loadTimes;
  for (int i = 0; i < loads; ++i) {
    nh::SimOptions o;
    o.scene = play.scene;
    o.frames = 1;
    const auto start = Clock::now();
    nh::runSim(nh::gameSceneFactory(assets), o, {}, [](const std::string&) {});
    loadTimes.push_back(ms(Clock::now() - start));
  }
  f.loadFirst = loadTimes.front();  // with the sounds only this scene makes
  f.loadMedian = percentile(loadTimes, 0.5);
  f.loadMax = percentile(loadTimes, 1.0);
  if (!play.played) return f;

  nh::Script script;
  if (!play.script.empty()) script = nh::loadScript(play.script);
  // A stop after the last action: with "wait" it comes when the last bot action ends.
  nh::Action stop;
  stop.kind = nh::Action::Kind::Stop;
  stop.index = int(script.actions.size());
  stop.t = script.lastTime();
  if (!script.actions.empty()) script.actions.push_back(stop);
  nh::SimOptions o;
  o.scene = play.scene;
  o.seconds = play.seconds;  // the game's own seed, as the walkthroughs' tests play them
  std::vector<double> frames;
  auto last = Clock::now();
  const auto begin = last;
  nh::SimHooks hooks;
  hooks.interrupted = [&] {
    const auto now = Clock::now();
    frames.push_back(ms(now - last));
    last = now;
    return false;
  };
  const nh::SimResult r =
      nh::runSim(nh::gameSceneFactory(assets), o, script, [](const std::string&) {}, hooks);
  if (!r.loadError.empty()) {
    std::fprintf(stderr, "%s: %s\n", play.scene.c_str(), r.loadError.c_str());
    std::exit(1);
  }
  f.wall = std::chrono::duration<double>(Clock::now() - begin).count();
  f.frames = r.frames;
  f.game = double(r.frames) * o.dt;
  f.ended = r.stopped || script.actions.empty();
  if (!frames.empty()) frames.erase(frames.begin());  // the load and the first frame
  f.p50 = percentile(frames, 0.5);
  f.p99 = percentile(frames, 0.99);
  f.max = percentile(frames, 1.0);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string assets = NH_ASSET_DIR;
  std::vector<Play> plays;
  int loads = 15;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--load" && i + 1 < argc) {
      plays.push_back({argv[++i], "", 0, false});
    } else if (flag == "--play" && i + 2 < argc) {
      Play p{argv[i + 1], argv[i + 2]};
      i += 2;
      if (i + 1 < argc && argv[i + 1][0] != '-') p.seconds = std::atof(argv[++i]);
      plays.push_back(p);
    } else if (flag == "--loads" && i + 1 < argc) {
      loads = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr,
                   "usage: nh_bench_chapters [--load SCENE]... [--play SCENE SCRIPT [SECONDS]]... "
                   "[--loads N]\n");
      return 2;
    }
  }
  if (plays.empty()) {
    const std::string scripts = assets + "/../tests/chapter/scripts/";
    plays.push_back({"Chapter 1", "", 0, false});
    plays.push_back({"Chapter 2", "", 0, false});
    plays.push_back({"Main Menu", scripts + "chapter1_walkthrough.json"});
    plays.push_back({"Main Menu", scripts + "chapter2_walkthrough.json"});
    plays.push_back({"Test House", assets + "/../bench/house_tour.json"});
    plays.push_back({"Test Room", assets + "/../tests/player/scripts/new_player.json"});
  }
  // The peer: the Test Room standing still for a minute.
  const Figures peer = measure({"Test Room", "", 60}, loads);
  std::printf("%-12s %8s %9s %8s %8s %9s %8s %8s %8s %9s %6s\n", "scene", "first ms", "load ms", "(max)",
              "/peer", "played s", "p50 ms", "p99 ms", "max ms", "x real", "/peer");
  auto row = [&](const std::string& name, const Figures& f) {
    if (f.frames == 0 && &f != &peer) {
      std::printf("%-12s %8.2f %9.2f %8.2f %8.2f\n", name.c_str(), f.loadFirst, f.loadMedian,
                  f.loadMax, f.loadMedian / peer.loadMedian);
      return;
    }
    std::printf("%-12s %8.2f %9.2f %8.2f %8.2f %9.1f %8.3f %8.3f %8.3f %9.0f %6.2f%s\n", name.c_str(),
                f.loadFirst, f.loadMedian, f.loadMax, f.loadMedian / peer.loadMedian, f.game, f.p50, f.p99,
                f.max, f.game / f.wall, (f.game / f.wall) / (peer.game / peer.wall),
                f.ended || &f == &peer ? "" : "  (time limit: the script did not end)");
  };
  row("(peer)", peer);
  for (const Play& p : plays) {
    // A play from the title screen is named by its script.
    std::string name = p.scene;
    if (p.played && !p.script.empty() && p.scene == "Main Menu") {
      name = p.script.substr(p.script.find_last_of('/') + 1);
      name = name.substr(0, name.find('_'));
    }
    row(name, measure(p, loads));
  }
  return 0;
}
