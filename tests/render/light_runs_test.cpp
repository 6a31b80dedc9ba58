// Each lit draw is given only the lights that can reach what it draws (merged walls and
// furniture in runs of parts reached by the same lights, lone things each their own). A light
// left out adds exactly nothing there, so the picture must be the very one that giving every
// draw all the frame's lights makes: checked frame by frame over random runs of a small house
// where lamps come and go, things move, are hidden, copied and destroyed, the game pauses,
// the quality changes and new scenes are loaded.
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "gl_window.h"

#include "engine/render/renderer.h"
#include "platform/components.h"

namespace nh::render {
namespace {

// Three rooms in a row, each with its lamp, furniture and a ball; the camera with a torch.
struct House {
  Services services;
  std::unique_ptr<Scene> scene;
  GameObject* camera = nullptr;
  std::vector<GameObject*> things, lamps;

  explicit House(std::mt19937& random) { build(random); }
  void build(std::mt19937& random) {
    things.clear();
    lamps.clear();
    scene = std::make_unique<Scene>("House", services);
    auto uniform = [&](float lo, float hi) {
      return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    for (int room = 0; room < 3; ++room) {
      const float x = float(room) * 6;
      block("Floor", {x, -0.05f, 3}, {6, 0.1f, 8}, "builtin:planks");
      block("Wall", {x + 3, 1.5f, 3}, {0.2f, 3, room == 1 ? 3.0f : 8.0f}, "builtin:wallpaper");
      block("Back", {x, 1.5f, 7}, {6, 3, 0.2f}, "");
      for (int k = 0; k < 3; ++k)
        things.push_back(&block("Crate", {x + uniform(-2, 2), 0.4f, uniform(1, 6)},
                                glm::vec3(uniform(0.3f, 0.9f)), k == 0 ? "builtin:darkwood" : ""));
      GameObject& ball = scene->createObject("Ball");
      ball.transform().setLocalPosition({x + uniform(-2, 2), 1, uniform(1, 6)});
      ball.transform().setLocalScale(glm::vec3(0.3f));
      ball.addComponent<MeshRenderer>().mesh = "sphere";
      things.push_back(&ball);
      GameObject& lamp = scene->createObject("Lamp");
      lamp.transform().setLocalPosition({x + uniform(-1, 1), 2.5f, uniform(2, 5)});
      Light& l = lamp.addComponent<Light>();
      l.range = uniform(2, 7);
      l.color = {uniform(0.5f, 1), uniform(0.5f, 1), uniform(0.5f, 1), 1};
      l.setIntensity(uniform(0.5f, 2));
      lamps.push_back(&lamp);
    }
    camera = &scene->createObject("Camera");
    camera->transform().setLocalPosition({uniform(-1, 13), 1.5f, uniform(-1, 1)});
    camera->addComponent<Camera>();
    GameObject& torch = scene->createObject("Torch", camera);
    torch.transform().setLocalPosition({-0.3f, -0.2f, 0.2f});
    Light& t = torch.addComponent<Light>();
    t.type = "spot";
    t.spotAngle = 50;
    t.range = 9;
    t.setIntensity(2);
    lamps.push_back(&torch);
  }
  GameObject& block(const char* name, glm::vec3 at, glm::vec3 size, const char* texture) {
    GameObject& o = scene->createObject(name);
    o.transform().setLocalPosition(at);
    o.transform().setLocalScale(size);
    MeshRenderer& r = o.addComponent<MeshRenderer>();
    r.material.color = {0.7f, 0.65f, 0.6f, 1};
    r.material.texture = texture;
    return o;
  }

  void change(std::mt19937& random) {
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    switch (pick(10)) {
      case 0:
      case 1: {  // the player walks and looks around
        Transform& t = camera->transform();
        t.setLocalPosition(t.localPosition() + glm::vec3(float(pick(5) - 2) * 0.4f, 0, float(pick(5) - 2) * 0.3f));
        t.setLocalEulerAngles({float(pick(30)) - 15, float(pick(360)), 0});
        break;
      }
      case 2: {  // something is moved: drawn alone, merged again once it stands still
        GameObject& o = *things[std::size_t(pick(int(things.size())))];
        o.transform().setLocalPosition(o.transform().localPosition() + glm::vec3(0.3f, 0, -0.2f));
        break;
      }
      case 3: {
        GameObject& o = *things[std::size_t(pick(int(things.size())))];
        o.setActive(!o.activeSelf());
        break;
      }
      case 4: things.push_back(&scene->instantiate(*things[std::size_t(pick(int(things.size())))])); break;
      case 5:
        if (things.size() > 2) {
          const std::size_t k = std::size_t(pick(int(things.size())));
          scene->destroy(things[k]);
          things.erase(things.begin() + std::ptrdiff_t(k));
        }
        break;
      case 6: {  // a lamp flickers, dims, reaches farther or goes out
        Light& l = *lamps[std::size_t(pick(int(lamps.size())))]->getComponent<Light>();
        if (pick(2)) l.range = 1.0f + float(pick(8));
        else l.setIntensity(float(pick(4)) * 0.6f);
        break;
      }
      case 7: lamps[std::size_t(pick(int(lamps.size())))]->setActive(pick(3) != 0); break;
      case 8: scene->setTimeScale(pick(2) ? 0.0f : 1.0f); break;  // paused, or going on
      case 9: services.qualityLevel = pick(3); break;
    }
  }
};

TEST(LightRuns, EachDrawLitOnlyByTheLightsReachingItDrawsTheSamePictureAsAllLights) {
  if (!test::glWindow()) GTEST_SKIP() << "no GL context";
  const int runs =
      std::getenv("NH_DIFFERENTIAL_RUNS") ? std::atoi(std::getenv("NH_DIFFERENTIAL_RUNS")) : 6;
  const glm::ivec2 size = test::glWindow()->size();
  auto quiet = [](const std::string&) {};
  Renderer reaching({NH_ASSET_DIR, "", quiet}), all({NH_ASSET_DIR, "", quiet});
  all.setAllLightsEverywhere(true);
  int splitFrames = 0;
  for (int run = 1; run <= runs; ++run) {
    std::mt19937 random{unsigned(run)};
    House house(random);
    for (int frame = 0; frame < 150; ++frame) {
      if (frame % 61 == 60) house.build(random);  // a scene load
      // Long stretches of nothing changing, so things merge, broken by bursts of changes.
      if (frame % 40 > 30)
        for (int k = int(random() % 3u); k >= 0; --k) house.change(random);
      house.scene->frame(1.0f / 60);
      all.render(*house.scene, size);
      const auto plain = readPixels(size);
      reaching.render(*house.scene, size);
      ASSERT_EQ(readPixels(size), plain) << "run " << run << " frame " << frame;
      ASSERT_EQ(reaching.stats().triangles, all.stats().triangles);
      splitFrames += reaching.stats().drawCalls > all.stats().drawCalls;
    }
  }
  EXPECT_GT(splitFrames, 0);  // some frames did draw parts with fewer lights
}

}  // namespace
}  // namespace nh::render
