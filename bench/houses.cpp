// Chapter-sized houses made from the fixture scenes, played headless.
//
// The generator (house_scenes.h) copies the rooms of a fixture scene N times side by side (the
// Test Room's "Room"; the Test Catch's house, its enemy, waypoints and ambience), each copy's
// references pointing into the copy, and keeps one player, camera and interface; "house" packs
// 24 Test Room rooms wall to wall on two storeys (600 renderers, 24 lamps). Every generated scene
// is a valid scene file: `nh_bench_houses --write DIR` writes them, so they can be played in
// the window or validated like any other.
//
// The measurement runs each scene through the `sim` runner (its trace written to nowhere) for
// a minute of game time and reports the real-time factor and the frame times.
//
//   nh_bench_houses [--copies 1,10,30] [--seconds 60] [--write DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/game_scenes.h"
#include "engine/sim/runner.h"
#include "engine/sim/script.h"
#include "house_scenes.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

struct Fixture {
  const char* kind;        // "room", "catch" or "house"
  const char* file;        // under assets/scenes
  std::vector<std::string> repeated;  // root objects copied for every room
  const char* script;      // under tests, or ""
  nh::bench::Layout layout;
  std::vector<int> copies;  // its own counts, or none for the --copies list
};

const Fixture kFixtures[] = {
    {"room", "test_room.json", {"Room"}, "", {}, {}},
    {"catch", "test_catch.json", {"House", "Enemy", "Waypoints", "Ambience"},
     "enemy/catch_walkthrough.json", {}, {}},
    // The Test Room's room packed wall to wall, 4 × 3 rooms a storey, two storeys.
    {"house", "test_room.json", {"Room"}, "", nh::bench::houseLayout(), {24}},
};

std::vector<int> parseList(const std::string& s) {
  std::vector<int> out;
  std::stringstream in(s);
  for (std::string item; std::getline(in, item, ',');) out.push_back(std::stoi(item));
  return out;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> copies = {1, 10, 30};
  double seconds = 60;
  std::string writeDir;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--copies") copies = parseList(argv[i + 1]);
    else if (flag == "--seconds") seconds = std::atof(argv[i + 1]);
    else if (flag == "--write") writeDir = argv[i + 1];
    else {
      std::fprintf(stderr, "nh_bench_houses: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  const std::string assets = NH_ASSET_DIR;
  const fs::path scratch = writeDir.empty() ? fs::temp_directory_path() /
                                                  fmt::format("nh-houses-{}", ::getpid())
                                            : fs::path(writeDir);
  fs::create_directories(scratch);

  std::printf("%-6s %6s %10s %9s %9s %9s %9s %10s\n", "scene", "copies", "x realtime",
              "mean ms", "p50 ms", "p99 ms", "max ms", "load+1 ms");
  for (const Fixture& f : kFixtures) {
    std::ifstream in(assets + "/scenes/" + f.file);
    const json base = json::parse(in);
    for (int n : f.copies.empty() ? copies : f.copies) {
      const fs::path file = scratch / fmt::format("{}_x{}.json", f.kind, n);
      std::ofstream(file) << nh::bench::copiesOf(base, f.repeated, n, f.layout).dump(1) << "\n";
      if (!writeDir.empty()) continue;

      nh::SimOptions options;
      options.scene = file.string();
      options.seconds = seconds;
      options.seed = 1;
      nh::Script script;
      if (*f.script) script = nh::loadScript(assets + "/../tests/" + f.script);
      std::vector<double> frames;
      frames.reserve(std::size_t(seconds * 60) + 2);
      auto last = std::chrono::steady_clock::now();
      const auto begin = last;
      nh::SimHooks hooks;
      hooks.interrupted = [&] {
        const auto now = std::chrono::steady_clock::now();
        frames.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        return false;
      };
      const auto result = nh::runSim(nh::gameSceneFactory(assets), options, script,
                                     [](const std::string&) {}, hooks);
      if (!result.loadError.empty()) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), result.loadError.c_str());
        return 1;
      }
      const double wall =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      const double game = double(result.frames) * options.dt;
      // The first entry holds the load and the first frame: reported on its own.
      const double first = frames.empty() ? 0 : frames.front();
      if (!frames.empty()) frames.erase(frames.begin());
      double sum = 0;
      for (double ms : frames) sum += ms;
      std::printf("%-6s %6d %10.0f %9.3f %9.3f %9.3f %9.3f %10.2f\n", f.kind, n, game / wall,
                  sum / double(frames.size()), percentile(frames, 0.5), percentile(frames, 0.99),
                  percentile(frames, 1.0), first);
    }
  }
  if (writeDir.empty()) fs::remove_all(scratch);
  return 0;
}
