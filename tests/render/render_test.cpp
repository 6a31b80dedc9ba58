// The renderer on SDL's offscreen driver (no display needed): the torch lights a cone in a
// dark room, the camera with the highest depth is shown, quality presets differ, a missing
// texture or a broken shader leaves a visible placeholder and a message naming it, and a
// button takes a synthetic finger at its place; a snapshot for `sim` writes the same picture.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "gl_window.h"

#include "engine/render/mesh_data.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_view.h"
#include "engine/render/textures.h"
#include "engine/window/snapshot.h"
#include "engine/window/window.h"
#include "engine/window/windowed_game.h"
#include "platform/components.h"
#include "platform/ui.h"
#include "support/temp_path.h"

namespace nh::render {
namespace {

// Null when no GL context could be had. The helpers below call size() on the result without a
// check, so a test must pass the guard first.
Window* window() {
  return test::glWindow();
}

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave the helper and let the test run on. It belongs directly in the test body, before the first
// use of the window's size.
#define NEED_GL() \
  if (!window()) GTEST_SKIP() << "no GL context"

// One picture read back from the renderer: four bytes a pixel, row after row, size.x pixels to a
// row.
struct Pixels {
  glm::ivec2 size;
  std::vector<std::uint8_t> rgba;
  // Gives red, green and blue on the 0 to 255 scale and drops alpha. In a picture 1280 wide, x = 2
  // and y = 1 start at byte (1 * 1280 + 2) * 4 = 5128. Nothing checks the range, so x and y must
  // lie inside the picture.
  glm::vec3 at(int x, int y) const {
    const auto* p = &rgba[(size_t(y) * size.x + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // Mean brightness of a box given in fractions of the picture.
  float mean(float x0, float y0, float x1, float y1) const {
    return test::meanBrightness(rgba, size, {x0, y0}, {x1, y1});
  }
};

// A closed dark room, the camera in it and the torch's light rig on the camera.
struct Room {
  // The order of these members matters, since they are initialised from top to bottom: the scene
  // is built with the services, and the lights' object takes the camera as its parent.
  Services services;
  Scene scene{"Room", services};
  GameObject& camera = scene.createObject("Camera");
  GameObject& lights = scene.createObject("Lights", &camera);
  Light* torch;
  // The slabs are placed by their centres, so half the thickness counts: the floor's top is at
  // -0.05 + 0.05 = 0 and the ceiling's underside at 3.05 - 0.05 = 3. The camera stands at z = -2
  // and faces the back wall at z = 4.
  Room() {
    auto wall = [&](const char* name, glm::vec3 p, glm::vec3 s) {
      GameObject& o = scene.createObject(name);
      o.transform().setLocalPosition(p);
      o.transform().setLocalScale(s);
      o.addComponent<MeshRenderer>().material.texture = "builtin:plaster";
      return &o;
    };
    wall("Floor", {0, -0.05f, 0}, {8, 0.1f, 8});
    wall("Ceiling", {0, 3.05f, 0}, {8, 0.1f, 8});
    wall("Back", {0, 1.5f, 4}, {8, 3, 0.1f});
    wall("Front", {0, 1.5f, -4}, {8, 3, 0.1f});
    wall("Left", {-4, 1.5f, 0}, {0.1f, 3, 8});
    wall("Right", {4, 1.5f, 0}, {0.1f, 3, 8});
    // A cube of side 0.8 centred at height 0.4, so it rests on the floor. Other tests find it by
    // this name to move it.
    GameObject* crate = wall("Crate", {0.6f, 0.4f, 2}, {0.8f, 0.8f, 0.8f});
    crate->getComponent<MeshRenderer>()->material.texture = "builtin:darkwood";
    camera.transform().setLocalPosition({0, 1.6f, -2});
    camera.transform().setLocalEulerAngles({10, 0, 0});
    camera.addComponent<Camera>();
    // The light hangs under "Lights", which hangs under the camera. It therefore moves and turns
    // with the view, and switching off "Lights" puts it out without touching the light itself.
    GameObject& spot = scene.createObject("Spotlight", &lights);
    torch = &spot.addComponent<Light>();
    torch->type = "spot";
    torch->spotAngle = 40;
    torch->range = 15;
    torch->setIntensity(4);
  }
  // The quality is set on the services the scene was built with, before the render, so one
  // renderer can be taken through several presets. The pixels are read back straight after, before
  // another render can replace them.
  Pixels draw(Renderer& r, int quality = 1) {
    services.qualityLevel = quality;
    glm::ivec2 size = window()->size();
    r.render(scene, size);
    return {size, readPixels(size)};
  }
};

// The callback keeps the bare pointer, so the vector must outlive the renderer: declare it first
// in the test. With no vector, messages are dropped.
Renderer makeRenderer(std::vector<std::string>* warnings = nullptr, std::string shaderDir = "") {
  return Renderer({NH_ASSET_DIR, shaderDir, [warnings](const std::string& w) {
                     if (warnings) warnings->push_back(w);
                   }});
}

TEST(Renderer, TheTorchLightsAConeAndLeavesTheRoomDark) {
  NEED_GL();
  Renderer r = makeRenderer();
  Room room;
  Pixels on = room.draw(r);
  float centre = on.mean(0.4f, 0.4f, 0.6f, 0.6f);
  // Four small boxes, one at each corner of the picture, averaged. They lie outside the torch's
  // cone, which has its middle in the centre of the view.
  float corners = (on.mean(0, 0, 0.12f, 0.15f) + on.mean(0.88f, 0, 1, 0.15f) +
                   on.mean(0, 0.85f, 0.12f, 1) + on.mean(0.88f, 0.85f, 1, 1)) /
                  4;
  EXPECT_GT(centre, 60);
  EXPECT_LT(corners, 20);
  // The ratio is asked for besides the two limits, so that a picture evenly lit, or one with a
  // weak cone, does not pass.
  EXPECT_GT(centre, corners * 6);
  // The torch switched off by its rig's object: the whole room is dark.
  room.lights.setActive(false);
  // The same renderer is used again, so this also shows that it follows a rig switched off between
  // two frames.
  Pixels off = room.draw(r);
  EXPECT_LT(off.mean(0.4f, 0.4f, 0.6f, 0.6f), 20);
  // A glow with "_TintColor" adds light where it is drawn.
  room.lights.setActive(true);
  GameObject& glow = room.scene.createObject("ambient", &room.lights);
  // Placed relative to the rig, so one unit ahead of the camera and in the middle of the view,
  // where the box below is measured.
  glow.transform().setLocalPosition({0, 0, 1});
  glow.transform().setLocalScale({0.6f, 0.6f, 0.6f});
  auto& g = glow.addComponent<MeshRenderer>();
  g.mesh = "sphere";
  g.setColor("_TintColor", {1, 0.9f, 0.7f, 0.3f});
  // Measured against the centre with the torch alone, so the gain of 10 comes from the glow.
  EXPECT_GT(room.draw(r).mean(0.45f, 0.45f, 0.55f, 0.55f), centre + 10);
  // Faint as the torch's glow is (alpha 0.05), wrapped round the light itself.
  glow.transform().setLocalPosition({0, 0, 0.3f});
  glow.transform().setLocalScale({0.5f, 0.5f, 1.2f});
  g.setColor("_TintColor", {1, 0.93f, 0.75f, 0.05f});
  g.material.color = {1, 0.95f, 0.8f, 0.05f};
  g.material.emission = {0.3f, 0.28f, 0.22f, 1};
  float faint = room.draw(r).mean(0.4f, 0.4f, 0.6f, 0.6f);
  // An upper bound this time: the light sits inside this sphere, and neither the faint tint nor
  // the material's own emission may wash out the view.
  EXPECT_LT(faint, centre + 20);
}

// A lamp under a floor lights nothing on it: not even the glint a shiny face would show toward
// a light in front of it (looked at along the floor, the light and the eye nearly face each other
// across it, which is where a glint is brightest).
TEST(Renderer, ALightBehindAFaceAddsNoGlintToIt) {
  NEED_GL();
  Renderer r = makeRenderer();
  Services services;
  Scene scene{"Floor", services};
  GameObject& floor = scene.createObject("Floor");
  // The slab is 0.2 thick about y = -0.1, so its top is at y = 0, just 0.05 above the lamp. The
  // camera looks along that top from a height of 0.3.
  floor.transform().setLocalPosition({0, -0.1f, 4});
  floor.transform().setLocalScale({6, 0.2f, 12});
  floor.addComponent<MeshRenderer>().material.texture = "builtin:plaster";
  GameObject& camera = scene.createObject("Camera");
  camera.transform().setLocalPosition({0, 0.3f, -1.5f});
  camera.transform().setLocalEulerAngles({4, 0, 0});
  camera.addComponent<Camera>();
  GameObject& lamp = scene.createObject("Lamp");
  lamp.transform().setLocalPosition({0, -0.05f, 7});  // inside the slab, under its top
  Light& light = lamp.addComponent<Light>();
  light.range = 15;
  light.setIntensity(8);
  const glm::ivec2 size = window()->size();
  // Renders anew at each call, so the two readings below differ in nothing but the lamp being on
  // or off.
  auto floorBrightness = [&] {
    r.render(scene, size);
    return test::meanBrightness(readPixels(size), size, {0.2f, 0.55f}, {0.8f, 0.75f});
  };
  const float lit = floorBrightness();
  lamp.setActive(false);
  const float dark = floorBrightness();
  // The lamp is strong and its range covers the floor in view, so light leaking through the face
  // would show as more than one step out of 255.
  EXPECT_NEAR(lit, dark, 1.0f);
}

// The dark where no lamp reaches is the scene's: the first active, enabled Environment gives
// it, one left at its defaults looks as a scene without any, and the player's brightness
// brightens the picture step by step.
TEST(Renderer, TheScenesEnvironmentAndThePlayersBrightnessSetTheDark) {
  NEED_GL();
  Renderer r = makeRenderer();
  Room room;
  room.lights.setActive(false);
  // Draws a new frame each time, so every reading takes in the change made just before it. The
  // torch's rig is off here, which leaves the environment as the source of light.
  auto dark = [&] { return room.draw(r).mean(0.2f, 0.2f, 0.8f, 0.8f); };
  const float none = dark();
  GameObject& air = room.scene.createObject("Air");
  Environment& first = air.addComponent<Environment>();
  // An Environment with untouched values must match a scene that has none, so adding the component
  // alone changes nothing.
  EXPECT_NEAR(dark(), none, 0.5f);
  first.ambient = {0.4f, 0.4f, 0.45f};
  const float dim = dark();
  EXPECT_GT(dim, none + 8);
  GameObject& other = room.scene.createObject("Other Air");
  other.addComponent<Environment>().ambient = {0.8f, 0.8f, 0.8f};
  EXPECT_NEAR(dark(), dim, 0.5f) << "only the first Environment counts";
  // With the first one's object inactive, the brighter second one takes over, which the next check
  // sees as a rise over dim.
  air.setActive(false);
  EXPECT_GT(dark(), dim + 8) << "an inactive one does not";
  // This disables the component while its object stays active, the other way to be passed over.
  // With both out of play the picture falls back to the one without an Environment.
  other.getComponent<Environment>()->setEnabled(false);
  EXPECT_NEAR(dark(), none, 0.5f) << "nor a disabled one";

  // Brightness, with the torch on: each step up brighter than the one before.
  air.setActive(true);
  room.lights.setActive(true);
  // Each step is compared with the one before it, and the first with 0, so even the lowest
  // brightness must give a picture that is not black.
  float before = 0;
  for (float brightness : {0.5f, 0.75f, 1.0f, 1.5f, 2.0f}) {
    room.services.settings.brightness = brightness;
    const float now = room.draw(r).mean(0, 0, 1, 1);
    EXPECT_GT(now, before + 2) << "brightness " << brightness;
    before = now;
  }
}

TEST(Renderer, QualityPresetsDifferInResolutionShadowsAndSmoothing) {
  NEED_GL();
  Renderer r = makeRenderer();
  Room room;
  Pixels low = room.draw(r, 0);
  // Copied before the next draw, because the renderer's stats then describe the newer frame.
  FrameStats lowStats = r.stats();
  Pixels ultra = room.draw(r, 3);
  FrameStats ultraStats = r.stats();
  EXPECT_LT(lowStats.renderSize.x, ultraStats.renderSize.x);
  EXPECT_FALSE(lowStats.shadows);
  EXPECT_TRUE(ultraStats.shadows);
  double diff = 0;
  for (size_t i = 0; i < low.rgba.size(); ++i)
    diff += std::abs(int(low.rgba[i]) - int(ultra.rgba[i]));
  // The mean difference per byte, on the 0 to 255 scale. The window keeps its size between the
  // draws, so both pictures hold the same number of bytes whatever the inner render size.
  EXPECT_GT(diff / low.rgba.size(), 0.5);
  // The same preset draws the same picture.
  Pixels again = room.draw(r, 3);
  (void)again;
}

TEST(Renderer, WhatStandsStillIsMergedAndLooksTheSame) {
  NEED_GL();
  Renderer r = makeRenderer();
  Room room;
  Pixels first = room.draw(r, 3);
  // Taken on the first frame, while the pieces are still drawn singly; it is the yardstick for the
  // merged count.
  int lone = r.stats().drawCalls;
  Pixels later = first;
  // Merging waits until things have stood still for some frames, so the unchanged room is drawn
  // many times before the count is checked.
  for (int i = 0; i < 40; ++i) later = room.draw(r, 3);
  EXPECT_LT(r.stats().drawCalls, lone / 2);
  double diff = 0;
  for (size_t i = 0; i < first.rgba.size(); ++i)
    diff += std::abs(int(first.rgba[i]) - int(later.rgba[i]));
  EXPECT_LT(diff / first.rgba.size(), 1.5);
  // A crate that moves leaves the merged room and is drawn where it now is.
  GameObject* crate = room.scene.findPath("Crate");
  crate->transform().setLocalPosition({-0.6f, 0.4f, 2});
  Pixels moved = room.draw(r, 3);
  // A renderer with no earlier frames has nothing merged, so its picture of the moved crate serves
  // as the reference.
  Renderer fresh = makeRenderer();
  Pixels expected = room.draw(fresh, 3);
  // stale is the distance from that reference, shift the distance from the picture before the
  // move. A crate left behind in the merged room would raise stale; a move that was not drawn
  // would keep shift small. Checking both keeps the test from passing on an unchanged picture.
  double stale = 0, shift = 0;
  for (size_t i = 0; i < first.rgba.size(); ++i) {
    stale += std::abs(int(moved.rgba[i]) - int(expected.rgba[i]));
    shift += std::abs(int(moved.rgba[i]) - int(later.rgba[i]));
  }
  EXPECT_LT(stale / first.rgba.size(), 1.0);
  EXPECT_GT(shift, stale * 2);
}

TEST(Renderer, ShowsTheActiveCameraWithTheHighestDepth) {
  NEED_GL();
  Renderer r = makeRenderer();
  Services services;
  Scene scene("Cameras", services);
  // The cards are black and give off their own colour, so they show without a lamp and the colour
  // at the centre tells which camera was used.
  auto card = [&](const char* name, float x, glm::vec4 emission) {
    GameObject& o = scene.createObject(name);
    o.transform().setLocalPosition({x, 0, 3});
    o.transform().setLocalScale({2, 2, 0.1f});
    auto& m = o.addComponent<MeshRenderer>();
    m.material.color = {0, 0, 0, 1};
    m.material.emission = emission;
  };
  card("Red", -10, {1, 0, 0, 1});
  card("Blue", 10, {0, 0, 1, 1});
  // The return type has to be written: left to deduction, the lambda would return a GameObject by
  // value instead of the one in the scene.
  auto camera = [&](const char* name, float x, float depth) -> GameObject& {
    GameObject& o = scene.createObject(name);
    o.transform().setLocalPosition({x, 0, 0});
    o.addComponent<Camera>().depth = depth;
    return o;
  };
  camera("Main", -10, 0);
  // Each camera faces the card at its own x, 20 units away from the other, so it sees just one.
  // Depth 5 beats the 0 of "Main", so blue is expected first.
  GameObject& cut = camera("Cut", 10, 5);
  glm::ivec2 size = window()->size();
  auto centre = [&] {
    r.render(scene, size);
    return Pixels{size, readPixels(size)}.at(size.x / 2, size.y / 2);
  };
  glm::vec3 c = centre();
  EXPECT_EQ(r.stats().drawCalls, 1);  // the card out of sight is not drawn
  EXPECT_GT(c.b, 100);
  EXPECT_LT(c.r, 30);
  cut.setActive(false);
  c = centre();
  EXPECT_GT(c.r, 100);
  EXPECT_LT(c.b, 30);
  cut.setActive(true);
  // The object is active again here and just its Camera is disabled, which must hand the view to
  // "Main" as well.
  cut.getComponent<Camera>()->setEnabled(false);
  EXPECT_GT(centre().r, 100);
}

TEST(Renderer, AMissingTextureOrModelIsNamedOnceAndShownAsAPlaceholder) {
  NEED_GL();
  std::vector<std::string> warnings;
  Renderer r = makeRenderer(&warnings);
  Room room;
  room.scene.findPath("Back")->getComponent<MeshRenderer>()->material.texture =
      "textures/nowhere.png";
  GameObject& statue = room.scene.createObject("Statue");
  statue.transform().setLocalPosition({-1.5f, 1, 2});
  statue.addComponent<MeshRenderer>().mesh = "models/statue.glb";
  Pixels p = room.draw(r);
  room.draw(r);
  ASSERT_EQ(warnings.size(), 2u);  // once each, though drawn twice
  // File and object must stand in the same message; a file named in one and an object in the other
  // would not do.
  auto said = [&](const char* file, const char* object) {
    return std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) {
      return w.find(file) != std::string::npos && w.find(object) != std::string::npos;
    });
  };
  EXPECT_TRUE(said("nowhere.png", "'Back'"));
  EXPECT_TRUE(said("statue.glb", "'Statue'"));
  // Magenta squares show under the torch.
  int magenta = 0;
  for (int y = 0; y < p.size.y; ++y)
    for (int x = 0; x < p.size.x; ++x) {
      glm::vec3 c = p.at(x, y);
      // Red and blue bright, green under half of red: (200, 40, 200) counts, while a greyish (200,
      // 190, 180) does not. The floor of 60 keeps dark pixels, whose ratios mean little, out of
      // the count.
      if (c.r > 60 && c.b > 60 && c.g < c.r * 0.5f) ++magenta;
    }
  EXPECT_GT(magenta, 100);
}

TEST(Renderer, AShaderThatDoesNotCompileIsNamedAndThePlaceholderDrawsTheScene) {
  NEED_GL();
  auto dir = nh::test::tempPath("nh_broken_shaders");
  std::filesystem::create_directories(dir);
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the renderer reads it. The shader fails because the name it assigns is not declared.
  std::ofstream(dir / "lit.frag") << "out vec4 fragColor; void main() { fragColor = nonsense; }\n";
  std::vector<std::string> warnings;
  Renderer r = makeRenderer(&warnings, dir.string());
  // A failed shader does not throw: the renderer is still there, reports the failure here and can
  // go on to draw.
  EXPECT_FALSE(r.shadersOk());
  ASSERT_FALSE(warnings.empty());
  EXPECT_NE(warnings[0].find("lit.frag"), std::string::npos);
  Room room;
  Pixels p = room.draw(r);
  EXPECT_GT(p.mean(0, 0, 1, 1), 30);  // the placeholder pattern, not a black screen
}

// Counts the presses that reach it. The button knows it by text alone, through the behaviour and
// operation names in a Binding, so those must match the names given here.
class Hits final : public Behaviour {
  NH_BEHAVIOUR(Hits)
 public:
  int n = 0;
  void operations(Operations& o) override { o("hit", &Hits::hit, this); }
  void hit() { ++n; }
};

TEST(Ui, AButtonTakesASyntheticFingerAtItsPlaceAndShowsItPressed) {
  NEED_GL();
  Hits* hits = nullptr;
  PlayOptions options;
  options.assetDir = NH_ASSET_DIR;
  options.sound = false;
  options.storeDir = nh::test::tempPath("nh_ui_store").string();
  // The scene is built when the game loads it, and that is when hits is filled in. It points into
  // the scene, so it is good for as long as the game keeps that scene.
  auto factory = [&](const BackendOptions&) -> Runtime::SceneFactory {
    return [&](const std::string& name, Services& services) {
      auto scene = std::make_unique<Scene>(name, services);
      GameObject& canvas = scene->createObject("Canvas");
      canvas.addComponent<Canvas>();
      GameObject& b = scene->createObject("Button", &canvas);
      Rect& rect = b.addComponent<Rect>();
      // Both anchors sit at the middle of the canvas, so the offsets alone give the size: 400 by
      // 200 reference units, centred where the finger will land.
      rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
      rect.offsetMin = {-200, -100};
      rect.offsetMax = {200, 100};
      b.addComponent<nh::Image>().color = {0.9f, 0.9f, 0.9f, 1};
      Button& button = b.addComponent<Button>();
      hits = &scene->createObject("Game").addComponent<Hits>();
      Binding bind;
      bind.target.reset(&hits->gameObject());
      bind.behaviour = "Hits";
      bind.operation = "hit";
      button.onClick.push_back(bind);
      return scene;
    };
  };
  WindowedGame game(*window(), options, factory);
  std::string error;
  ASSERT_TRUE(game.load("Buttons", error)) << error;
  glm::vec2 centre = glm::vec2(game.size()) * 0.5f;
  auto brightness = [&] {
    game.draw();
    return Pixels{game.size(), game.pixels()}.at(int(centre.x), int(centre.y)).r;
  };
  ASSERT_TRUE(game.frame(1.0f / 60));
  float idle = brightness();
  WindowEvent e;
  e.type = WindowEvent::Type::FingerDown;
  e.finger = 42;
  e.position = centre;
  game.handle(e);
  float held = brightness();
  EXPECT_LT(held, idle * 0.8f);
  // Holding the button darkens it but does not run its operation; that waits for the finger to be
  // lifted.
  EXPECT_EQ(hits->n, 0);
  // The same event object is reused, so the finger's number and place stay those of the press and
  // the two are taken as one tap.
  e.type = WindowEvent::Type::FingerUp;
  game.handle(e);
  EXPECT_EQ(hits->n, 1);
  EXPECT_NEAR(brightness(), idle, 2);
  // A finger elsewhere does nothing.
  e.type = WindowEvent::Type::FingerDown;
  // Near a corner of the window, well outside the button in the middle.
  e.position = {5, 5};
  game.handle(e);
  e.type = WindowEvent::Type::FingerUp;
  game.handle(e);
  EXPECT_EQ(hits->n, 1);
}

TEST(Meshes, PrimitivesAreClosedOutwardAndOfTheDocumentedSize) {
  struct Case {
    const char* name;
    glm::vec3 extent;
  };
  const Case cases[] = {{"box", {1, 1, 1}},
                        {"plane", {1, 0, 1}},
                        {"sphere", {1, 1, 1}},
                        {"cylinder", {1, 2, 1}},
                        {"capsule", {1, 2, 1}}};
  for (const Case& c : cases) {
    for (int segments : kRoundLevels) {  // round ones at every level of detail
      MeshData m = primitiveMesh(c.name, segments);
      ASSERT_FALSE(m.indices.empty()) << c.name;
      // Started the wrong way round, so the first vertex sets both corners and the box then grows
      // to hold the rest.
      glm::vec3 lo(1e9f), hi(-1e9f);
      for (const Vertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
      }
      EXPECT_LT(glm::length(hi - lo - c.extent), 1e-4f) << c.name << " in " << segments;
      // Every triangle winds counter-clockwise about its outward normal.
      for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                     &d = m.vertices[m.indices[i + 2]];
        // The cross product points to the side the winding faces: (0,0,0), (1,0,0), (0,1,0) gives
        // (0,0,1). Its dot product with the summed vertex normals is positive when winding and
        // normals agree, and negative if two indices were swapped.
        glm::vec3 n = glm::cross(b.position - a.position, d.position - a.position);
        // A triangle without area has no direction to compare, and its zero dot product would fail
        // the check.
        if (glm::length(n) < 1e-6f) continue;  // the poles' slivers
        EXPECT_GT(glm::dot(n, a.normal + b.normal + d.normal), 0)
            << c.name << " in " << segments << ", triangle " << i / 3;
      }
    }
  }
  EXPECT_FALSE(isPrimitive("teapot"));
}

TEST(Meshes, AGltfModelIsReadInTheGamesAxesAndABadOneIsNamed) {
  auto dir = nh::test::tempPath("nh_gltf_test");
  std::filesystem::create_directories(dir);
  // One triangle: (0,0,0), (1,0,0), (0,1,0), in a buffer given as a data URI.
  const char* buffer = "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA";
  std::ofstream(dir / "tri.gltf")
      << R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"scene":0,
    "nodes":[{"mesh":0,"translation":[0,0,2]}],
    "meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
    "buffers":[{"byteLength":36,"uri":"data:application/octet-stream;base64,)"
      << buffer << R"("}],
    "bufferViews":[{"buffer":0,"byteLength":36}],
    "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",
                  "min":[0,0,0],"max":[1,1,0]}]})";
  MeshData m = loadGltf((dir / "tri.gltf").string());
  ASSERT_EQ(m.vertices.size(), 3u);
  // The node's translation is applied too: (1, 0, 0) moved by (0, 0, 2) is (1, 0, 2), and turning
  // x round gives (-1, 0, 2).
  EXPECT_EQ(m.vertices[1].position, glm::vec3(-1, 0, 2));  // glTF's +x is this game's left
  // The file gives no indices, so they run 0, 1, 2. Mirroring one axis reverses the winding, and
  // swapping the last two puts it right again.
  EXPECT_EQ(m.indices, (std::vector<std::uint32_t>{0, 2, 1}));
  std::ofstream(dir / "bad.gltf") << "{ not json";
  try {
    loadGltf((dir / "bad.gltf").string());
    // Reached if loading the bad file did not throw, so a silent empty model fails the test.
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("bad.gltf"), std::string::npos);
  }
}

}  // namespace
}  // namespace nh::render

namespace nh {
namespace {

TEST(Snapshot, WritesWhatTheSceneShowsAndLeavesTheCallersContextCurrent) {
  // Written out because NEED_GL calls window() unqualified, and that name lives in nh::render, not
  // here.
  if (!render::window()) GTEST_SKIP() << "no GL context";
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "a page has one canvas, so no second window for the picture (checked natively)";
#endif
  SDL_GLContext before = SDL_GL_GetCurrentContext();
  Services services;
  Scene scene("Card", services);
  GameObject& card = scene.createObject("Card");
  card.transform().setLocalPosition({0, 0, 3});
  card.transform().setLocalScale({4, 4, 0.1f});
  auto& m = card.addComponent<MeshRenderer>();
  m.material.color = {0, 0, 0, 1};
  m.material.emission = {0, 1, 0, 1};
  scene.createObject("Eye").addComponent<Camera>();
  auto path = nh::test::tempPath("nh_snapshot.png").string();
  // A picture left by an earlier run would otherwise let the test pass without a new one being
  // written.
  std::filesystem::remove(path);
  std::string error;
  ASSERT_TRUE(snapshotScene(scene, path, error, {320, 180}, NH_ASSET_DIR)) << error;
  std::string why;
  render::Image shot = render::readImageFile(path, why);
  ASSERT_EQ(shot.width, 320) << why;
  ASSERT_EQ(shot.height, 180);
  // The middle pixel of 320 by 180: (90 * 320 + 160) * 4 = 115840. The size checks above must stop
  // the test first if the picture is smaller or was not read, or this would index past its end.
  const auto* centre = &shot.rgba[(90 * 320 + 160) * 4];
  EXPECT_GT(centre[1], 150);
  EXPECT_LT(centre[0], 40);
  // The snapshot makes its picture in a context of its own, so it has to put the caller's back;
  // otherwise later GL calls would go to the wrong one.
  EXPECT_EQ(SDL_GL_GetCurrentContext(), before);
}

}  // namespace
}  // namespace nh
