#pragma once
// A behaviour with one field of every kind a scene can set, a registry that knows it, and a
// helper that loads scene text from a scratch folder.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/loader/loader.h"
#include "engine/registry.h"
#include "platform/behaviour.h"
#include "platform/components.h"

namespace nh::test {

class Probe final : public Behaviour {
  NH_BEHAVIOUR(Probe)
 public:
  bool flag = false;
  int count = 3;
  float speed = 1.5f;
  std::string label = "none";
  glm::vec2 offset{0};
  glm::vec3 point{0};
  glm::vec4 colour{1};
  Ref<GameObject> target;
  Ref<Light> light;
  std::vector<Ref<Light>> lights;
  std::vector<std::string> words;
  std::vector<Binding> onClick;
  int level = 0;
  bool played = false;

  void fields(FieldVisitor& v) override {
    v("flag", flag)("count", count)("speed", speed)("label", label)("offset", offset)(
        "point", point)("colour", colour)("target", target);
    v.optional("light", light)("lights", lights)("words", words)("onClick", onClick);
    v.state("level", level);
  }
  void operations(Operations& o) override {
    o("play", &Probe::play, this)("setLevel", &Probe::setLevel, this);
  }
  void play() { played = true; }
  bool enabledWhenAttached = true;
  void onAttached() override { enabledWhenAttached = enabled(); }
  void setLevel(int n) { level = n; }
};

inline const Registry& testRegistry() {
  static const Registry r = [] {
    Registry made;
    registerRuntimeComponents(made);
    made.add<Probe>();
    return made;
  }();
  return r;
}

// A scratch folder per test process, removed when the process ends.
inline const struct Scratch {
  std::filesystem::path root = std::filesystem::temp_directory_path() /
                               ("nh_loader_" + std::to_string(::getpid()));
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
} kScratch;

// Writes scene text into the scratch "scenes" folder (prefabs come from tests/loader/prefabs).
inline std::string writeScene(const std::string& name, const std::string& text) {
  const auto dir = kScratch.root / "scenes";
  std::filesystem::create_directories(dir);
  const auto file = dir / name;
  std::ofstream(file) << text;
  return file.string();
}

inline SceneLoader testLoader() { return SceneLoader(testRegistry(), NH_TEST_DIR); }

}  // namespace nh::test
