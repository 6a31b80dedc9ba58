// The test ad in the window: it covers the game, takes every touch, lowers the game's sound,
// and its close (after the countdown) and skip buttons answer the show, tapped as a player
// would.
#include <gtest/gtest.h>

#include "gl_window.h"

#include "ads/ad_manager.h"
#include "engine/render/renderer.h"
#include "engine/window/windowed_game.h"
#include "platform/ui.h"
#include "support/temp_path.h"

namespace nh {
namespace {

using test::meanBrightness;
using T = WindowEvent::Type;

// A canvas with one full-screen button that counts the taps that reach the scene.
class Taps final : public Behaviour {
  NH_BEHAVIOUR(Taps)
 public:
  int taps = 0;
  void operations(Operations& o) override { o("tap", &Taps::tap, this); }
  void tap() { ++taps; }
};

std::unique_ptr<Scene> adScene(const std::string& name, Services& services) {
  auto scene = std::make_unique<Scene>(name, services);
  GameObject& canvas = scene->createObject("Canvas");
  canvas.addComponent<Canvas>();
  GameObject& board = scene->createObject("Board", &canvas);
  Rect& r = board.addComponent<Rect>();
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  board.addComponent<Image>().color = {0.9f, 0.9f, 0.9f, 1};
  auto& taps = scene->createObject("Game").addComponent<Taps>();
  Binding b;
  b.target.reset(&taps.gameObject());
  b.behaviour = "Taps";
  b.operation = "tap";
  board.addComponent<Button>().onClick.push_back(b);
  auto& manager = scene->createObject("Menu").addComponent<game::AdManager>();
  manager.image = &scene->createObject("Notice");
  manager.panel = &scene->createObject("Panel");
  manager.panel->setActive(false);
  return scene;
}

// Counts the service's answers that reach the game.
struct Clicks final : TraceSink {
  int* clicks;
  explicit Clicks(int* c) : clicks(c) {}
  void event(std::string_view ev, const GameObject*, std::initializer_list<TraceField> f) override {
    for (const TraceField& x : f)
      if (ev == "adCallback" && x.key == "callback" && std::get<std::string>(x.value) == "showClick")
        ++*clicks;
  }
};

struct AdWindow {
  std::unique_ptr<WindowedGame> game;
  int clicks = 0;
  Clicks sink{&clicks};
  explicit AdWindow(Window& window) {
    PlayOptions o;
    o.sound = false;
    o.storeDir = test::tempPath("nh_ad_overlay_store").string();
    o.ads.settings.gameId = "1234567";
    o.ads.delay = {0, 0, 0};
    o.ads.countdown = 1;
    game = std::make_unique<WindowedGame>(window, o, [](const BackendOptions&) {
      return Runtime::SceneFactory(adScene);
    });
    game->runtime().services().trace = &sink;
    std::string error;
    if (!game->load("Ads", error)) throw std::runtime_error(error);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) game->frame(0.1f);
  }
  void tap(glm::vec2 p) {
    static long long id = 1;
    WindowEvent e;
    e.type = T::FingerDown;
    e.finger = ++id;
    e.position = p;
    game->handle(e);
    e.type = T::FingerUp;
    game->handle(e);
  }
  int taps() { return game->scene().find("Game")->getComponent<Taps>()->taps; }
  GameObject& panel() { return *game->scene().find("Menu")->getComponent<game::AdManager>()->panel; }
  void show() { game->scene().invoke(*game->scene().find("Menu"), "AdManager", "ShowRewardedVideo"); }
};

TEST(AdOverlay, TheTestAdCoversTheGameAndClosesThroughItsButtons) {
  Window* window = test::glWindow();
  if (!window) GTEST_SKIP() << "no GL context";
  AdWindow w(*window);
  const glm::vec2 screen(window->size());
  const AdOverlay::Layout l = AdOverlay::layout(screen);
  w.frames(3);  // initialised and loaded
  w.tap(screen * 0.5f);
  EXPECT_EQ(w.taps(), 1);
  if (const char* out = std::getenv("NH_SCREENSHOT_DIR"))
    render::writePng(std::string(out) + "/test_ad_board.png", window->size(), w.game->pixels());
  const float board = meanBrightness(w.game->pixels(), window->size(), {0.2f, 0.2f}, {0.8f, 0.6f});

  w.show();
  w.frames(2);
  ASSERT_TRUE(w.game->adOverlay().adOnScreen());
  if (const char* out = std::getenv("NH_SCREENSHOT_DIR"))
    render::writePng(std::string(out) + "/test_ad.png", window->size(), w.game->pixels());
  EXPECT_LT(meanBrightness(w.game->pixels(), window->size(), {0.2f, 0.2f}, {0.8f, 0.6f}),
            board * 0.3f);
  EXPECT_LT(w.game->sound().output->masterVolume(), 0.5f);
  w.tap(screen * 0.5f);                     // the ad itself: a click
  w.tap((l.closeMin + l.closeMax) * 0.5f);  // before the countdown ends: not yet
  w.frames(2);
  EXPECT_EQ(w.clicks, 1);
  EXPECT_EQ(w.taps(), 1);
  EXPECT_TRUE(w.game->adOverlay().adOnScreen());
  w.frames(10);  // the countdown of 1 s ends
  EXPECT_EQ(w.game->adOverlay().remaining(), 0);
  w.tap((l.closeMin + l.closeMax) * 0.5f);
  w.frames(2);
  EXPECT_FALSE(w.game->adOverlay().adOnScreen());
  EXPECT_TRUE(w.panel().activeSelf());  // completed: the reward
  EXPECT_EQ(w.game->sound().output->masterVolume(), 1.0f);
  EXPECT_EQ(w.taps(), 1);

  // Skipped, at once: no reward.
  w.panel().setActive(false);
  w.frames(3);  // the reload after the show
  w.show();
  w.frames(2);
  ASSERT_TRUE(w.game->adOverlay().adOnScreen());
  w.tap((l.skipMin + l.skipMax) * 0.5f);
  w.frames(2);
  EXPECT_FALSE(w.game->adOverlay().adOnScreen());
  EXPECT_FALSE(w.panel().activeSelf());
  w.tap(screen * 0.5f);
  EXPECT_EQ(w.taps(), 2);
}

TEST(AdOverlay, TheBannerShowsOnceInitialisedUntilHidden) {
  Window* window = test::glWindow();
  if (!window) GTEST_SKIP() << "no GL context";
  AdWindow w(*window);
  const glm::vec2 screen(window->size());
  const AdOverlay::Layout l = AdOverlay::layout(screen);
  const glm::vec2 a = l.bannerMin / screen, b = l.bannerMax / screen;
  w.frames(3);
  ASSERT_TRUE(w.game->ads().bannerShown());
  const float shown = meanBrightness(w.game->pixels(), window->size(), a, b);
  w.game->scene().invoke(*w.game->scene().find("Menu"), "AdManager", "HideBanner");
  w.frames(1);
  EXPECT_FALSE(w.game->ads().bannerShown());
  EXPECT_NE(meanBrightness(w.game->pixels(), window->size(), a, b), shown);
}

// The banner leaves the player's controls clear: a button under it keeps it off; a tap-anywhere
// area and a control beside it, or one switched off, do not. A scene of play (one with a stick,
// even a hidden one: a chapter started without the menu that hides the banner) shows none.
TEST(AdOverlay, TheBannerIsNotDrawnOverAControl) {
  Window* window = test::glWindow();
  if (!window) GTEST_SKIP() << "no GL context";
  AdWindow w(*window);
  const glm::vec2 screen(window->size());
  w.frames(3);
  ASSERT_TRUE(w.game->ads().bannerShown());
  GameObject& canvas = *w.game->scene().find("Canvas");
  GameObject& jump = w.game->scene().createObject("Jump", &canvas);
  Rect& r = jump.addComponent<Rect>();
  jump.addComponent<VirtualButton>();
  auto banner = [&] {
    const auto boxes =
        w.game->adOverlay().boxes(screen, AdOverlay::bannerKeepClear(w.game->scene(), screen));
    return std::any_of(boxes.begin(), boxes.end(),
                       [](const render::OverlayBox& b) { return b.label == "Test banner"; });
  };
  struct Case {
    glm::vec2 anchor, offsetMin, offsetMax;
    bool active, banner;
  };
  const Case cases[] = {
      {{0.5f, 1}, {-60, -140}, {60, -60}, true, true},   // just above it (56 high)
      {{0.5f, 1}, {-60, -140}, {60, -50}, true, false},  // reaching into it
      {{0.5f, 1}, {-400, -40}, {-300, 0}, true, false},  // at its left end (364 from the middle)
      {{0.5f, 1}, {-460, -40}, {-380, 0}, true, true},   // beside it
      {{0.5f, 1}, {-60, -40}, {60, 0}, false, true},     // under it, switched off
  };
  for (const Case& c : cases) {
    r.anchorMin = r.anchorMax = c.anchor;
    r.offsetMin = c.offsetMin;
    r.offsetMax = c.offsetMax;
    jump.setActive(c.active);
    EXPECT_EQ(banner(), c.banner) << c.offsetMin.x << "," << c.offsetMax.y << " " << c.active;
  }
  GameObject& stick = w.game->scene().createObject("Stick", &canvas);
  stick.addComponent<Joystick>();
  stick.setActive(false);
  EXPECT_FALSE(banner()) << "a scene of play";
}

}  // namespace
}  // namespace nh
