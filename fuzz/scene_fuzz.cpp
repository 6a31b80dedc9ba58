// Fuzzes the scene loader with prefabs and the first frames of what it builds.
//
// An input is a scene file, optionally followed by a line "#prefab" and a prefab file; the
// prefab is saved as "fuzz" in a prefabs folder beside the scene, so the scene can use it
// ({"prefab": "fuzz"}) along with the game's own prefabs. Each input is checked the way
// `nighthouse validate` checks it, then played for a few frames as `nighthouse sim` would.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/game_scenes.h"
#include "engine/sim/runner.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
  fs::path root = fs::temp_directory_path() / ("nh_scene_fuzz_" + std::to_string(::getpid()));
  fs::path scene = root / "scenes" / "fuzz.json";
  fs::path prefab = root / "prefabs" / "fuzz.json";
  Folder() {
    fs::create_directories(scene.parent_path());
    fs::create_directories(prefab.parent_path());
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

void write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Folder folder;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find("\n#prefab\n");
  write(folder.scene, input.substr(0, split));
  std::error_code ec;
  if (split == std::string::npos) fs::remove(folder.prefab, ec);
  else write(folder.prefab, input.substr(split + 9));

  const std::string assets = NH_ASSET_DIR;
  std::ostringstream report;
  const int status = nh::validateFiles({folder.scene.string()}, report, nh::gameRegistry(), assets,
                                       [&](nh::Scene& scene) {
                                         nh::BackendOptions backends;
                                         backends.assetDir = assets;
                                         nh::installBackends(scene, backends);
                                       });
  if (status != 0) return 0;
  nh::SimOptions options;
  options.scene = folder.scene.string();
  options.frames = 4;
  nh::runSim(nh::gameSceneFactory(assets), options, nh::Script{}, [](const std::string&) {});
  return 0;
}
