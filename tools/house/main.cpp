// Writes the house's shell prefabs from its plan:
//
//   build/release/tools/house/nh_house_shell tools/house/plan.json assets
//
// Run it after changing the plan and check the files in; a test fails while they differ.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "shell.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: nh_house_shell PLAN ASSET_DIR\n");
    return 2;
  }
  try {
    std::ifstream in(argv[1]);
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    const auto plan = nlohmann::ordered_json::parse(in);
    for (const auto& [name, text] : nh::house::shellPrefabs(plan)) {
      const std::filesystem::path file = std::filesystem::path(argv[2]) / "prefabs" / name;
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary) << text;
      std::printf("wrote %s\n", file.string().c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nh_house_shell: %s\n", e.what());
    return 1;
  }
  return 0;
}
