// What a frame gives the software renderer to do: merged things out of the camera's view and
// the torch's beam send nothing, round things are as fine as their size on screen asks, and
// the torch's shadows still fall where they should, and its shadow map is drawn again only
// when something in its beam has changed; what lies behind a big wall is not sent at all.
#include <algorithm>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "gl_window.h"

#include "engine/render/mesh_data.h"
#include "engine/render/renderer.h"
#include "engine/render/static_batch.h"
#include "engine/window/window.h"
#include "platform/components.h"

namespace nh::render {
namespace {

Window* window() {
  return test::glWindow();
}

// A wall with a crate before it, a ball on the crate, the camera and a torch a little to its left.
struct Stage {
  Services services;
  Scene scene{"Stage", services};
  GameObject& camera = scene.createObject("Camera");
  GameObject& torch = scene.createObject("Torch");
  GameObject& crate = block("Crate", {0, 0.5f, 2}, {0.8f, 0.8f, 0.8f});
  GameObject& ball = scene.createObject("Ball");
  Stage() {
    block("Floor", {0, -0.05f, 0}, {10, 0.1f, 10});
    block("Wall", {0, 2, 3.5f}, {10, 4, 0.1f});
    ball.transform().setLocalPosition({0, 1.0f, 2});
    ball.transform().setLocalScale(glm::vec3(0.1f));
    ball.addComponent<MeshRenderer>().mesh = "sphere";
    camera.transform().setLocalPosition({0, 1.2f, -2});
    camera.addComponent<Camera>();
    torch.transform().setLocalPosition({-1.2f, 1.2f, -1});
    torch.transform().lookAt({0, 0.8f, 2});
    Light& l = torch.addComponent<Light>();
    l.type = "spot";
    l.spotAngle = 70;
    l.range = 15;
    l.setIntensity(1.5f);
  }
  GameObject& block(const char* name, glm::vec3 at, glm::vec3 size) {
    GameObject& o = scene.createObject(name);
    o.transform().setLocalPosition(at);
    o.transform().setLocalScale(size);
    o.addComponent<MeshRenderer>().material.color = {0.7f, 0.7f, 0.7f, 1};
    return o;
  }
  std::vector<std::uint8_t> draw(Renderer& r, int quality = 1) {
    services.qualityLevel = quality;
    r.render(scene, window()->size());
    return readPixels(window()->size());
  }
};

float mean(const std::vector<std::uint8_t>& rgba, glm::vec2 a, glm::vec2 b) {
  return test::meanBrightness(rgba, window()->size(), a, b);
}

TEST(FrameWork, MergedThingsOutOfViewSendNothingAndRoundThingsAreAsFineAsTheirSizeOnScreen) {
  if (!window()) GTEST_SKIP() << "no GL context";
  Renderer r({NH_ASSET_DIR, "", [](const std::string&) {}});
  Stage stage;
  for (int i = 0; i < 40; ++i) stage.draw(r);  // long enough to be merged
  const int facing = r.stats().triangles;
  // Turned away from the stage, camera and torch see the floor; the long wall's bounding
  // sphere still reaches into the beam. The crate and the ball send nothing.
  stage.camera.transform().setLocalEulerAngles({0, 180, 0});
  stage.torch.transform().setLocalEulerAngles({0, 180, 0});
  stage.draw(r);
  EXPECT_LE(r.stats().triangles, 3 * 12);
  // Close up, the ball needs more slices than from across the room.
  stage.torch.transform().lookAt({0, 0.8f, 2});
  stage.camera.transform().setLocalEulerAngles({0, 0, 0});
  stage.camera.transform().setLocalPosition({0, 1.0f, 1.75f});
  stage.draw(r);
  EXPECT_GT(r.stats().triangles, facing);

  struct Case {
    float radius, distance;
    int atLeast, atMost;
  };
  const Case cases[] = {{0.03f, 0.4f, 16, 24},  // a drawer knob under the player's nose
                        {0.03f, 4, 8, 8},       // the same across the room
                        {0.9f, 1.5f, 24, 24},   // the torch's haze
                        {0.075f, 2, 12, 16}};   // a lamp's bulb
  for (const Case& c : cases) {
    int n = roundSegments(c.radius, c.distance, 600);
    EXPECT_GE(n, c.atLeast) << c.radius << " m at " << c.distance << " m";
    EXPECT_LE(n, c.atMost) << c.radius << " m at " << c.distance << " m";
  }
}

TEST(FrameWork, TheCrateShadowsTheWallBehindItAndItsLitFacesKeepTheirLight) {
  if (!window()) GTEST_SKIP() << "no GL context";
  Renderer r({NH_ASSET_DIR, "", [](const std::string&) {}});
  Stage stage;
  auto check = [&](const char* when) {
    std::vector<std::uint8_t> unshadowed = stage.draw(r, 0), shadowed = stage.draw(r, 1);
    ASSERT_TRUE(r.stats().shadows);
    // The light comes from the left: the crate's shadow falls on the wall to its right.
    glm::vec2 shadowA{0.56f, 0.58f}, shadowB{0.62f, 0.7f};
    EXPECT_LT(mean(shadowed, shadowA, shadowB), mean(unshadowed, shadowA, shadowB) * 0.6f) << when;
    // The crate's face to the camera is lit, with or without shadows.
    glm::vec2 faceA{0.44f, 0.6f}, faceB{0.52f, 0.75f};
    EXPECT_GT(mean(shadowed, faceA, faceB), 40) << when;
    EXPECT_NEAR(mean(shadowed, faceA, faceB), mean(unshadowed, faceA, faceB), 6) << when;
  };
  check("alone");
  for (int i = 0; i < 35; ++i) stage.draw(r);
  check("merged");
}

TEST(FrameWork, MergedThingsWearTheirOwnPicturesOfEverySize) {
  if (!window()) GTEST_SKIP() << "no GL context";
  Renderer r({NH_ASSET_DIR, "", [](const std::string&) {}});
  Stage stage;
  // Pictures of two sizes and plain colours, side by side on the wall, in the torch's light.
  const char* pictures[] = {"builtin:planks", "builtin:metal", "", "builtin:fabric",
                            "builtin:plaster"};
  for (int i = 0; i < 5; ++i) {
    GameObject& panel = stage.block("Panel", {-1.2f + 0.6f * i, 1.4f, 3.4f}, {0.5f, 0.5f, 0.05f});
    MeshRenderer& m = *panel.getComponent<MeshRenderer>();
    m.material.texture = pictures[i];
    m.material.color = {0.9f, 0.8f, 0.7f, 1};
  }
  std::vector<std::uint8_t> alone = stage.draw(r, 0);
  for (int i = 0; i < 40; ++i) stage.draw(r, 0);
  std::vector<std::uint8_t> merged = stage.draw(r, 0);
  // Film grain aside, the same picture: every panel shows its own picture.
  int most = 0, differing = 0;
  for (size_t i = 0; i < alone.size(); ++i) {
    int d = std::abs(alone[i] - merged[i]);
    most = std::max(most, d);
    differing += d > 2;
  }
  EXPECT_LE(differing, int(alone.size() / 1000)) << "largest difference " << most;
}

TEST(FrameWork, WhatLiesWhollyBehindABigMergedBoxIsLeftOutAndNothingElse) {
  if (!window()) GTEST_SKIP() << "no GL context";
  Stage stage;  // the wall: 10 x 4 x 0.1 m, its faces at z 3.45 and 3.55
  Assets assets(NH_ASSET_DIR, [](const std::string&) {});
  StaticBatches batches;
  for (int i = 0; i < 35; ++i) batches.update(collectView(stage.scene).draws, assets);
  ASSERT_GE(batches.occluders().size(), 2u);  // the floor and the wall; the crate is too small
  const glm::vec3 eye{0, 1.2f, -2};
  struct Case {
    const char* what;
    glm::vec3 lo, hi, eye;
    bool hidden;
  };
  const Case cases[] = {
      {"behind the wall's middle", {-0.5f, 1, 4}, {0.5f, 2, 5}, eye, true},
      {"touching its far face", {-0.5f, 1, 3.55f}, {0.5f, 2, 3.8f}, eye, true},
      {"flat on its near face", {-0.5f, 1, 3.45f}, {0.5f, 2, 3.45f}, eye, false},
      {"in front of it", {-0.5f, 1, 2}, {0.5f, 2, 3}, eye, false},
      {"peeking past its end", {4.8f, 1, 3.6f}, {5.3f, 2, 4}, eye, false},
      {"high above its top, far behind", {-0.5f, 8, 9}, {0.5f, 9, 10}, eye, false},
      {"higher than the wall, far behind it", {-0.5f, 3.5f, 9}, {0.5f, 4.5f, 10}, eye, true},
      {"behind it, the eye 10 cm from it", {-0.5f, 1, 4}, {0.5f, 2, 5}, {0, 1.2f, 3.35f}, false},
      {"under the floor", {-0.5f, -0.5f, 0}, {0.5f, -0.2f, 1}, eye, true},
  };
  for (const Case& c : cases) EXPECT_EQ(batches.hidden(c.lo, c.hi, -1, c.eye), c.hidden) << c.what;
  // No occluder hides itself.
  for (int i = 0; i < int(batches.occluders().size()); ++i) {
    glm::mat4 box = batches.occluders()[size_t(i)].boxToWorld;
    glm::vec3 lo(box * glm::vec4(-0.49f, -0.49f, -0.49f, 1)),
        hi(box * glm::vec4(0.49f, 0.49f, 0.49f, 1));
    EXPECT_FALSE(batches.hidden(glm::min(lo, hi), glm::max(lo, hi), i, eye)) << "occluder " << i;
  }
}

TEST(FrameWork, TheShadowMapIsKeptWhileNothingInTheBeamMovesAndDrawnAgainWhenAnythingDoes) {
  if (!window()) GTEST_SKIP() << "no GL context";
  Renderer r({NH_ASSET_DIR, "", [](const std::string&) {}});
  Stage stage;
  for (int i = 0; i < 40; ++i) stage.draw(r);
  std::vector<std::uint8_t> before = stage.draw(r);
  ASSERT_TRUE(r.stats().shadows);
  EXPECT_TRUE(r.stats().shadowKept);
  // The same picture but for the film grain, which changes every frame.
  auto same = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int most = 0;
    for (size_t i = 0; i < a.size() && a.size() == b.size(); ++i)
      most = std::max(most, std::abs(a[i] - b[i]));
    return a.size() == b.size() && most <= 2;
  };
  EXPECT_TRUE(same(stage.draw(r), before));

  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  const Case cases[] = {
      {"the crate moves",
       [&] {
         stage.crate.transform().setLocalPosition({0.3f, 0.5f, 2});
       }},
      {"the crate moves on",
       [&] {
         stage.crate.transform().setLocalPosition({0.5f, 0.5f, 2});
       }},
      {"the ball is switched off", [&] { stage.ball.setActive(false); }},
      {"the torch turns",
       [&] {
         stage.torch.transform().lookAt({0.3f, 0.8f, 2});
       }},
      {"the beam widens", [&] { stage.torch.getComponent<Light>()->spotAngle = 80; }},
      {"a finer map", [&] { stage.services.qualityLevel = 2; }},
  };
  for (const Case& c : cases) {
    c.apply();
    std::vector<std::uint8_t> changed = stage.draw(r, stage.services.qualityLevel);
    EXPECT_FALSE(r.stats().shadowKept) << c.change;
    EXPECT_TRUE(same(stage.draw(r, stage.services.qualityLevel), changed))
        << c.change << ", then still";
    EXPECT_TRUE(r.stats().shadowKept) << c.change << ", then still";
  }
  // The crate moved right, and its shadow on the wall with it: a kept map shows where it is now.
  Renderer fresh({NH_ASSET_DIR, "", [](const std::string&) {}});
  std::vector<std::uint8_t> kept = stage.draw(r, 2), drawn = stage.draw(fresh, 2);
  ASSERT_TRUE(r.stats().shadowKept);
  for (glm::vec2 at : {glm::vec2{0.5f, 0.58f}, glm::vec2{0.62f, 0.58f}, glm::vec2{0.7f, 0.58f}})
    EXPECT_NEAR(mean(kept, at, at + 0.06f), mean(drawn, at, at + 0.06f), 2) << at.x;
}

}  // namespace
}  // namespace nh::render
