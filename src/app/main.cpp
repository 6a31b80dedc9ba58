// nighthouse: until the window exists, plays a small built-in opening headless and prints
// what happened.
#include <cstdio>

#include <fmt/format.h>

#include "chapter/opening.h"
#include "chapter/timers.h"
#include "engine/runtime.h"
#include "platform/components.h"

namespace {

class PrintTrace final : public nh::TraceSink {
 public:
  explicit PrintTrace(const nh::Services& s) : services_(s) {}
  void event(std::string_view ev, const nh::GameObject* object,
             std::initializer_list<nh::TraceField> fields) override {
    std::string line = fmt::format("{:7.2f}s  {:<10}", services_.clock.time, ev);
    if (object) line += " " + object->path();
    for (const auto& f : fields) {
      line += fmt::format(" {}=", f.key);
      std::visit([&](const auto& v) { line += fmt::format("{}", v); }, f.value);
    }
    std::puts(line.c_str());
  }

 private:
  const nh::Services& services_;
};

std::unique_ptr<nh::Scene> openingScene(const std::string& name, nh::Services& services) {
  auto scene = std::make_unique<nh::Scene>(name, services);
  auto& room = scene->createObject("Room");
  auto& director = scene->createObject("Director");
  auto& opening = director.addComponent<nh::game::start>();
  auto prop = [&](const char* n) {
    auto& o = scene->createObject(n, &room);
    o.setActive(false);
    return &o;
  };
  opening.cat = prop("cat");
  opening.glass = prop("glass");
  opening.tv = prop("tv");
  opening.video = prop("video");
  opening.video->addComponent<nh::MeshRenderer>();
  opening.amb = prop("amb");
  opening.canvas = prop("canvas");
  opening.canvas1 = prop("canvas1");
  opening.image = prop("image");
  opening.image1 = prop("image1");
  opening.touch = prop("touch");
  auto& clock = scene->createObject("Clock");
  clock.addComponent<nh::TextLabel>();
  clock.addComponent<nh::game::Timers>().theTime = 715;
  return scene;
}

}  // namespace

int main() {
  nh::Runtime runtime(openingScene);
  PrintTrace trace(runtime.services());
  runtime.services().trace = &trace;
  runtime.load("Opening");
  for (int frame = 0; frame < 60 * 36; ++frame) runtime.frame(1.0f / 60.0f);
  std::puts("the opening is over");
  return 0;
}
