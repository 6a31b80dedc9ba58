// Loading and validating a scene of 2,000 objects, generated here: 100 rooms of 20 objects
// (walls and props with renderers and colliders, a lamp, a clock with a behaviour that
// references its text). Peers in the same run: parsing the same text with plain nlohmann-json
// (no positions), and building the same scene by hand in code.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/game_registry.h"
#include "chapter/timers.h"
#include "engine/loader/json_doc.h"
#include "engine/loader/loader.h"
#include "platform/components.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace {

constexpr int kRooms = 100;
constexpr int kPropsPerRoom = 17;  // + the room, its lamp and its clock: 20 objects a room

// The text is the same on every call, so both parse benchmarks and the scene file work on
// identical input. Strings that pass through fmt::format need their JSON braces doubled; the
// lamp's and the first part of the clock's don't pass through it and keep single ones.
std::string sceneText() {
  std::string objects;
  for (int r = 0; r < kRooms; ++r) {
    std::string children;
    // Props stand in rows of five, one unit apart, by integer division: prop 7 is at x 2, z 1 and
    // the last, 16, at x 1, z 3. Each ends in a comma, which stays valid JSON only because the
    // lamp and clock follow.
    for (int p = 0; p < kPropsPerRoom; ++p)
      children += fmt::format(
          R"({{"name": "Prop {}", "position": [{}, 0.5, {}], "scale": [0.5, 1, 0.5],
              "components": [{{"component": "MeshRenderer", "mesh": "box", "color": [0.4, 0.3, 0.2, 1]}},
                             {{"component": "BoxCollider", "size": [1, 1, 1]}}]}},)",
          p, p % 5, p / 5);
    children += R"({"name": "Lamp", "position": [0, 3, 0],
                    "components": [{"component": "Light", "type": "point", "intensity": 1.2, "range": 6}]},)";
    // Last child, so no comma after it. The behaviour's text is a path from the root, so it has to
    // carry the room's number: in room 3 it is "Room 3/Clock", the very object that holds the
    // label.
    children += R"({"name": "Clock", "components": [{"component": "TextLabel", "text": "11:55"}],
                    "behaviours": [{"behaviour": "Timers", "text": )" +
                fmt::format(R"("Room {}/Clock", "theTime": 715}}]}})", r);
    // The separator goes before each room but the first, so the list has no trailing comma.
    objects += fmt::format(R"({}{{"name": "Room {}", "position": [{}, 0, 0], "children": [{}]}})",
                           r == 0 ? "" : ",\n", r, r * 10, children);
  }
  return R"({"name": "Big House", "objects": [)" + objects + "]}";
}

// The static is set on the first call only, so the file is written once per process. The temporary
// stream closes at the end of its statement, before the path is handed out.
const std::string& sceneFile() {
  static const std::string file = [] {
    const auto path = std::filesystem::temp_directory_path() / "nh_bench_loader_scene.json";
    std::ofstream(path) << sceneText();
    return path.string();
  }();
  return file;
}

void BM_ParsePlainJson(benchmark::State& state) {
  const std::string text = sceneText();
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParsePlainJson)->Unit(benchmark::kMillisecond);

// The text is already in memory, and each pass parses into a fresh document.
void BM_ParseWithPositions(benchmark::State& state) {
  const std::string text = sceneText();
  for (auto _ : state) {
    nh::JsonDoc doc;
    benchmark::DoNotOptimize(doc.parse("scene.json", text));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseWithPositions)->Unit(benchmark::kMillisecond);

// Repeats the hierarchy of sceneText() in code, so a change to the objects there belongs here too,
// or the comparison with loading no longer holds.
void BM_BuildByHand(benchmark::State& state) {
  for (auto _ : state) {
    // Declared before the scene so that it is destroyed after it. Both go at the end of each pass,
    // so teardown is timed as well.
    nh::Services services;
    nh::Scene scene("Big House", services);
    scene.setQuiet(true);
    for (int r = 0; r < kRooms; ++r) {
      auto& room = scene.createObject(fmt::format("Room {}", r));
      room.transform().setLocalPosition({r * 10.0f, 0, 0});
      for (int p = 0; p < kPropsPerRoom; ++p) {
        auto& prop = scene.createObject(fmt::format("Prop {}", p), &room);
        prop.transform().setLocalPosition({p % 5, 0.5f, p / 5});
        prop.transform().setLocalScale({0.5f, 1, 0.5f});
        prop.addComponent<nh::MeshRenderer>().material.color = {0.4f, 0.3f, 0.2f, 1};
        prop.addComponent<nh::BoxCollider>();
      }
      auto& lamp = scene.createObject("Lamp", &room);
      lamp.transform().setLocalPosition({0, 3, 0});
      lamp.addComponent<nh::Light>().range = 6;
      auto& clock = scene.createObject("Clock", &room);
      auto& text = clock.addComponent<nh::TextLabel>();
      auto& timers = clock.addComponent<nh::game::Timers>();
      // Set directly as a pointer, where the file names the label by path.
      timers.text = &text;
      timers.theTime = 715;
    }
    benchmark::DoNotOptimize(scene.roots().size());
  }
}
BENCHMARK(BM_BuildByHand)->Unit(benchmark::kMillisecond);

void BM_LoadScene(benchmark::State& state) {
  const nh::SceneLoader loader(nh::gameRegistry(), "");
  // Fetched before the loop, which keeps generating and writing the file out of the timing.
  const std::string& file = sceneFile();
  for (auto _ : state) {
    nh::Services services;
    auto scene = loader.load(file, services);
    benchmark::DoNotOptimize(scene.get());
  }
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

void BM_ValidateScene(benchmark::State& state) {
  const std::string& file = sceneFile();
  for (auto _ : state) {
    // Takes the validator's messages; a nonzero result marks the benchmark as failed.
    std::ostringstream out;
    if (nh::validateFiles({file}, out, nh::gameRegistry()) != 0) state.SkipWithError("the generated scene is invalid");
  }
}
BENCHMARK(BM_ValidateScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
