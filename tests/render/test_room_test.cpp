// The playable slice: the Test Room in the window, drawn from the first frame; with the torch
// and battery carried and the switch tapped, a lit cone in a dark room.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "gl_window.h"

#include "app/game_scenes.h"
#include "engine/ads/ad_config.h"
#include "engine/render/renderer.h"
#include "engine/window/windowed_game.h"
#include "platform/components.h"
#include "support/temp_path.h"

namespace nh {
namespace {

using test::meanBrightness;

// A 640×360 window on SDL's offscreen driver; null, with the reason, when none opens.
std::unique_ptr<Window> openWindow(std::string& why) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  try {
    return openSdlWindow({"Test Room", {640, 360}, false, false, false});
  } catch (const WindowError& e) {
    why = e.what();
    return nullptr;
  }
}

PlayOptions roomOptions(const char* storeFolder) {
  PlayOptions options;
  options.assetDir = NH_ASSET_DIR;
  options.sound = false;
  options.storeDir = nh::test::tempPath(storeFolder).string();
  return options;
}

TEST(TestRoom, TheTorchSwitchedOnLightsACone) {
  std::string why;
  std::unique_ptr<Window> window = openWindow(why);
  if (!window) GTEST_SKIP() << why;
  WindowedGame game(*window, roomOptions("nh_test_room_store"),
                    [](const BackendOptions& b) { return gameSceneFactory(NH_ASSET_DIR, b); });
  std::string error;
  ASSERT_TRUE(game.load("Test Room", error)) << error;
  ASSERT_TRUE(game.frame(1.0f / 60));
  glm::ivec2 size = game.size();
  std::vector<std::uint8_t> dark = game.pixels();
  float before = meanBrightness(dark, size, {0.35f, 0.3f}, {0.65f, 0.7f});

  // As if both were taken: the carried torch and battery are shown; then the switch.
  Scene& scene = game.scene();
  scene.findPath("Torch Mount/Held Torch")->setActive(true);
  scene.findPath("Canvas/Inventory/Battery")->setActive(true);
  ASSERT_TRUE(scene.invoke(*scene.findPath("Player"), "Lamp_KIT", "torchOn"));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(game.frame(1.0f / 60));
  std::vector<std::uint8_t> lit = game.pixels();
  float centre = meanBrightness(lit, size, {0.35f, 0.3f}, {0.65f, 0.7f});
  float edges = (meanBrightness(lit, size, {0, 0.15f}, {0.04f, 0.5f}) +
                 meanBrightness(lit, size, {0.96f, 0.15f}, {1, 0.5f})) /
                2;
  EXPECT_GT(centre, before * 2.5f);
  EXPECT_GT(centre, edges * 3);
  if (const char* out = std::getenv("NH_SCREENSHOT_DIR"))
    render::writePng(std::string(out) + "/test_room.png", size, lit);
}

// Before the torch the room is dark but not black: its wall and the north door stand clear of
// what the same view shows with no ambient light at all, and the picture stays dark.
TEST(TestRoom, BeforeTheTorchTheWallAndTheDoorReadFaintly) {
  std::string why;
  std::unique_ptr<Window> window = openWindow(why);
  if (!window) GTEST_SKIP() << why;
  WindowedGame game(*window, roomOptions("nh_test_room_dark_store"),
                    [](const BackendOptions& b) { return gameSceneFactory(NH_ASSET_DIR, b); });
  std::string error;
  ASSERT_TRUE(game.load("Test Room", error)) << error;
  ASSERT_TRUE(game.frame(1.0f / 60));
  const glm::ivec2 size = game.size();
  auto wall = [&](const std::vector<std::uint8_t>& p) {
    return meanBrightness(p, size, {0.55f, 0.3f}, {0.7f, 0.6f});
  };
  auto door = [&](const std::vector<std::uint8_t>& p) {
    return meanBrightness(p, size, {0.475f, 0.47f}, {0.525f, 0.64f});
  };
  const std::vector<std::uint8_t> room = game.pixels();
  Environment* air = game.scene().findPath("Room")->getComponent<Environment>();
  ASSERT_NE(air, nullptr);
  air->ambient = {0, 0, 0};
  ASSERT_TRUE(game.frame(1.0f / 60));
  const std::vector<std::uint8_t> black = game.pixels();
  EXPECT_GT(wall(room), wall(black) + 4) << "the wall is lost in the dark";
  EXPECT_GT(door(room), door(black) + 4) << "the door is lost in the dark";
  EXPECT_LT(wall(room), 45) << "the room is lit before the torch";
  EXPECT_LT(meanBrightness(room, size, {0, 0}, {1, 1}), 45);
}

// How much of the box from `a` to `b` (fractions of the picture) differs between two pictures.
float changed(const std::vector<std::uint8_t>& x, const std::vector<std::uint8_t>& y, glm::ivec2 size,
              glm::vec2 a, glm::vec2 b) {
  int n = 0, off = 0;
  for (int row = int(a.y * size.y); row < int(b.y * size.y); ++row)
    for (int col = int(a.x * size.x); col < int(b.x * size.x); ++col, ++n) {
      const std::size_t i = (std::size_t(row) * size.x + col) * 4;
      int d = 0;
      for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(x[i + c]) - int(y[i + c])));
      if (d > 12) ++off;
    }
  return n ? float(off) / n : 0;
}

// The torch in hand shows in the lower right, clear of the JUMP button, so both read, looking
// level, down at a drawer and up.
TEST(TestRoom, TheHeldTorchStaysClearOfTheJumpButton) {
  std::string why;
  std::unique_ptr<Window> window = openWindow(why);
  if (!window) GTEST_SKIP() << why;
  WindowedGame game(*window, roomOptions("nh_test_room_held_store"),
                    [](const BackendOptions& b) { return gameSceneFactory(NH_ASSET_DIR, b); });
  std::string error;
  ASSERT_TRUE(game.load("Test Room", error)) << error;
  ASSERT_TRUE(game.frame(1.0f / 60));
  const glm::ivec2 size = game.size();
  GameObject& torch = *game.scene().findPath("Torch Mount/Held Torch");
  // A finger's drag on the look field, in window pixels (down looks down).
  auto drag = [&](float down) {
    WindowEvent e;
    e.type = WindowEvent::Type::FingerDown;
    e.finger = 3;
    e.position = glm::vec2(size) * glm::vec2(0.6f, 0.4f);
    game.handle(e);
    e.type = WindowEvent::Type::FingerMove;
    e.delta = {0, down};
    e.position.y += down;
    game.handle(e);
    e.type = WindowEvent::Type::FingerUp;
    game.handle(e);
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(game.frame(1.0f / 60));  // the view settles
  };
  // JUMP: 140 reference pixels square, 60 from the right and bottom edges of 1280x720, and a
  // margin of 30 around it, so the two do not run into one another.
  const glm::vec2 jumpMin{1050 / 1280.0f, 490 / 720.0f}, jumpMax{1250 / 1280.0f, 690 / 720.0f};
  for (float down : {0.0f, 150.0f, -250.0f}) {  // level, 30 degrees down, 20 up
    SCOPED_TRACE(testing::Message() << "a drag of " << down);
    drag(down);
    torch.setActive(false);
    ASSERT_TRUE(game.frame(1.0f / 60));
    const std::vector<std::uint8_t> empty = game.pixels();
    torch.setActive(true);
    ASSERT_TRUE(game.frame(1.0f / 60));
    const std::vector<std::uint8_t> held = game.pixels();
    if (const char* out = std::getenv("NH_SCREENSHOT_DIR"))
      render::writePng(std::string(out) + "/held_" + std::to_string(int(down)) + ".png", size, held);
    EXPECT_LT(changed(empty, held, size, jumpMin, jumpMax), 0.01f) << "the torch covers JUMP";
    EXPECT_GT(changed(empty, held, size, {0.55f, 0.55f}, {0.84f, 1}), 0.02f) << "no torch in hand";
  }
  EXPECT_NEAR(game.scene().findPath("Main Camera")->transform().eulerAngles().x, 340, 2)
      << "the drags turned the view";
}

// The mark at the view's centre: faint on the dark room, brighter while a prompt is offered.
TEST(TestRoom, TheAimMarkSitsAtTheCentreAndBrightensOnAPrompt) {
  std::string why;
  std::unique_ptr<Window> window = openWindow(why);
  if (!window) GTEST_SKIP() << why;
  WindowedGame game(*window, roomOptions("nh_test_room_aim_store"),
                    [](const BackendOptions& b) { return gameSceneFactory(NH_ASSET_DIR, b); });
  std::string error;
  ASSERT_TRUE(game.load("Test Room", error)) << error;
  ASSERT_TRUE(game.frame(1.0f / 60));
  const glm::ivec2 size = game.size();
  auto mark = [&] {
    return meanBrightness(game.pixels(), size, {0.497f, 0.494f}, {0.503f, 0.506f});
  };
  const float around = meanBrightness(game.pixels(), size, {0.47f, 0.45f}, {0.48f, 0.55f});
  const float dim = mark();
  EXPECT_GT(dim, around + 30);
  // Nothing is in reach from where the player starts, so the prompt stays as it is set.
  game.scene().findPath("Canvas/Prompts/Take Torch")->setActive(true);
  ASSERT_TRUE(game.frame(1.0f / 60));
  EXPECT_GT(mark(), dim + 60);
}

// `play --script`: a walkthrough's steps applied in the window, as `sim` applies them; the run
// ends at its "stop", with the torch taken by walking, looking and tapping.
TEST(TestRoom, AScriptPlaysInTheWindowUntilItsStop) {
  std::string why;
  std::unique_ptr<Window> window = openWindow(why);
  if (!window) GTEST_SKIP() << why;
  const std::filesystem::path script = nh::test::tempPath("take_torch.json");
  const std::filesystem::path trace = nh::test::tempPath("take_torch.trace");
  {
    std::ofstream f(script);
    f << R"([{"t": 0, "do": "walk_to", "path": "Room/Table/Torch", "radius": 1.4, "wait": true},
             {"t": 0, "do": "look_at", "path": "Room/Table/Torch", "wait": true},
             {"t": 0, "do": "tap_prompt", "text": "Take the torch"},
             {"t": 0, "do": "joystick", "x": 0, "y": 1},
             {"t": 0, "do": "stop"}])";
  }
  PlayOptions options = roomOptions("nh_test_room_script_store");
  options.script = script.string();
  options.traceFile = trace.string();
  options.drawEveryFrame = false;  // as for a picture at the stop: only that frame is drawn
  WindowedGame game(*window, options,
                    [](const BackendOptions& b) { return gameSceneFactory(NH_ASSET_DIR, b); });
  std::string error;
  ASSERT_TRUE(game.load("Test Room", error)) << error;
  int frames = 0;
  while (game.frame(1.0f / 60) && frames < 60 * 30) ++frames;
  EXPECT_TRUE(game.scriptStopped());
  EXPECT_GT(frames, 30);  // it walked there: no teleport
  EXPECT_TRUE(game.scene().findPath("Torch Mount/Held Torch")->activeInHierarchy());
  EXPECT_EQ(game.input().stick(), glm::vec2(0, 1)) << "the script's stick holds over the keys";
  EXPECT_GT(meanBrightness(game.pixels(), game.size(), {0, 0}, {1, 1}), 2.0f)
      << "the frame of the stop is drawn";
  std::ifstream in(trace);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find(R"("do":"look_at","state":"arrived")"), std::string::npos);
  EXPECT_NE(all.find(R"("ev":"click","obj":"Canvas/Prompts/Take Torch")"), std::string::npos);
}

// A script's ad ends by itself, as in `sim`: the rewarded video opens Chapter 2 without a
// click on the window's "Close".
TEST(TestRoom, AScriptsAdEndsByItselfAsInSim) {
  std::string why;
  std::unique_ptr<Window> window = openWindow(why);
  if (!window) GTEST_SKIP() << why;
  const std::filesystem::path script = nh::test::tempPath("watch_video.json");
  {
    std::ofstream f(script);
    f << R"([{"t": 1, "do": "tap", "path": "Menu/Play"},
             {"t": 2, "do": "tap", "path": "Menu/Chapter 2 Locked/Watch Video"},
             {"t": 8, "do": "stop"}])";
  }
  PlayOptions options = roomOptions("nh_test_room_video_store");
  options.script = script.string();
  std::vector<std::string> problems;
  options.ads = ads::loadAdConfig(std::string(NH_ASSET_DIR) + "/config.json", problems);
  WindowedGame game(*window, options,
                    [](const BackendOptions& b) { return gameSceneFactory(NH_ASSET_DIR, b); });
  std::string error;
  ASSERT_TRUE(game.load("Main Menu", error)) << error;
  int frames = 0;
  while (game.frame(1.0f / 60) && frames < 60 * 20) ++frames;
  EXPECT_TRUE(game.scriptStopped());
  EXPECT_EQ(game.scene().name(), "Chapter 2");
}

#ifdef __EMSCRIPTEN__
// Drawing every frame merges what stands still (placed in the world by the CPU), while the
// single frame draws each thing alone (placed by the GPU). WebGL's software renderer rounds
// the two a little apart at one edge of the Test Room's view: a block of 2x2 pixels comes out
// up to 6 values apart there (natively none does). That much is allowed, nothing more.
constexpr int kStrayValues = 16, kStrayMost = 8;
#else
constexpr int kStrayValues = 0, kStrayMost = 2;
#endif

// A picture at a script's stop is the same whether every frame before it was drawn or only
// that one: random runs that walk, take the torch, pause and switch objects off, each
// played twice.
TEST(TestRoom, APictureAtTheStopIsTheSameWhenOnlyItsFrameIsDrawn) {
  std::string why;
  std::unique_ptr<Window> window = openWindow(why);
  if (!window) GTEST_SKIP() << why;
  std::mt19937 random(7);
  for (int run = 0; run < 3; ++run) {
    std::uniform_real_distribution<float> at(0.2f, 1.5f);
    const char* off[] = {"Room/Table/Battery", "Room/Desk", "Canvas/Torch Switch"};
    const std::string script = fmt::format(
        R"([{{"t": 0, "do": "walk_to", "path": "Room/Table/Torch", "radius": 1.4, "wait": true}},
            {{"t": 0, "do": "look_at", "path": "Room/Table/Torch", "wait": true}},
            {{"t": 0, "do": "tap_prompt", "text": "Take the torch"}},
            {{"t": {0}, "do": "timeScale", "value": 0}},
            {{"t": {1}, "do": "timeScale", "value": 1}},
            {{"t": {1}, "do": "active", "path": "{2}", "value": false}},
            {{"t": {3}, "do": "call", "path": "Player", "behaviour": "Lamp_KIT", "operation": "torchOn"}},
            {{"t": {4}, "do": "stop"}}])",
        at(random), 1.6f + at(random), off[run], 3.2f + at(random), 4.8f + at(random));
    const std::filesystem::path file = nh::test::tempPath(fmt::format("diff_{}.json", run));
    std::ofstream(file) << script;
    std::vector<std::uint8_t> pictures[2];
    for (int plain = 0; plain < 2; ++plain) {
      PlayOptions options = roomOptions("nh_test_room_diff_store");
      options.script = file.string();
      options.drawEveryFrame = plain == 1;
      WindowedGame game(*window, options,
                        [](const BackendOptions& b) { return gameSceneFactory(NH_ASSET_DIR, b); });
      std::string error;
      ASSERT_TRUE(game.load("Test Room", error)) << error;
      for (int frames = 0; game.frame(1.0f / 60) && frames < 60 * 30; ++frames) {
      }
      ASSERT_TRUE(game.scriptStopped()) << script;
      pictures[plain] = game.pixels();
    }
    // The same picture but for the film grain, which changes with every frame drawn (and the
    // few stray values the browser's renderer may leave where merging changed the geometry).
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    int most = 0, strays = 0;
    for (std::size_t i = 0; i < pictures[0].size(); ++i) {
      const int d = std::abs(int(pictures[0][i]) - int(pictures[1][i]));
      most = std::max(most, d);
      strays += d > 2;
    }
    EXPECT_LE(strays, kStrayValues) << "run " << run << ": " << script;
    EXPECT_LE(most, kStrayMost) << "run " << run << ": " << script;
  }
}

}  // namespace
}  // namespace nh
