// Lamps are chosen by whether their reach meets what the player sees: lamps behind a wall or
// behind the camera are left out, and the picture is the very one that choosing by distance
// alone draws.
#include <gtest/gtest.h>

#include "gl_window.h"

#include "engine/render/renderer.h"
#include "platform/components.h"

namespace nh::render {
namespace {

// A lit room before a wall, a second room behind the wall and a lamp behind the camera.
struct Rooms {
  Services services;
  Scene scene{"Rooms", services};
  GameObject& camera = scene.createObject("Camera");
  Rooms() {
    block("Floor", {0, -0.05f, 4}, {12, 0.1f, 16});
    block("Wall", {0, 2, 4}, {12, 4, 0.2f});
    block("Chair", {0.5f, 0.5f, 2}, {0.6f, 1, 0.6f});
    camera.transform().setLocalPosition({0, 1.5f, -1});
    camera.addComponent<Camera>();
    lamp("Seen Lamp", {-1, 2.5f, 1.5f}, 4);
    lamp("Lamp Next Door", {1, 2.5f, 7}, 2.5f);
    lamp("Lamp Next Door 2", {-2, 2.5f, 8}, 3);
    lamp("Lamp Behind", {0, 2.5f, -6}, 3);
  }
  void block(const char* name, glm::vec3 at, glm::vec3 size) {
    GameObject& o = scene.createObject(name);
    o.transform().setLocalPosition(at);
    o.transform().setLocalScale(size);
    o.addComponent<MeshRenderer>().material.color = {0.7f, 0.7f, 0.7f, 1};
  }
  void lamp(const char* name, glm::vec3 at, float range) {
    GameObject& o = scene.createObject(name);
    o.transform().setLocalPosition(at);
    Light& l = o.addComponent<Light>();
    l.type = "point";
    l.range = range;
    l.setIntensity(2);
  }
  std::vector<std::uint8_t> draw(Renderer& r) {
    for (int i = 0; i < 40; ++i) r.render(scene, test::glWindow()->size());  // walls merged
    return readPixels(test::glWindow()->size());
  }
};

TEST(LightChoice, LampsThatReachNothingInViewAreLeftOutAndThePictureStaysTheSame) {
  if (!test::glWindow()) GTEST_SKIP() << "no GL context";
  Rooms rooms;
  Renderer plain({NH_ASSET_DIR, "", [](const std::string&) {}});
  plain.setLightsByDistanceOnly(true);
  const auto byDistance = rooms.draw(plain);
  EXPECT_EQ(plain.stats().lights, 4);

  Renderer chosen({NH_ASSET_DIR, "", [](const std::string&) {}});
  const auto byReach = rooms.draw(chosen);
  EXPECT_EQ(chosen.stats().lights, 1);  // only the lamp in the room seen
  EXPECT_EQ(byReach, byDistance);
  EXPECT_GT(test::meanBrightness(byReach, test::glWindow()->size(), {0.2f, 0.5f}, {0.8f, 0.9f}),
            5.0f);  // and the room is lit
}

}  // namespace
}  // namespace nh::render
