// Buttons that change scenes: what each asks for, in which order, and what it does to the
// time scale and the banner; the back keys on Android and on a desktop.
#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "engine/ads/ad_simulation.h"
#include "menu_rig.h"
#include "menus/back_keys.h"
#include "menus/scene_buttons.h"

namespace nh::game {
namespace {

// The calls that matter here, in order: loads, quits, time scales, banners, activations.
struct Steps final : TraceSink {
  std::vector<std::string> lines;
  // Joins the event's name with its string and number fields into one line, such as "load Main
  // Menu" or "timeScale 1". Numbers are cut to whole ones, so a scale of 0.5 would read as 0, and
  // flags are written for activations alone.
  void event(std::string_view ev, const GameObject* o, std::initializer_list<TraceField> f) override {
    std::string line(ev);
    for (const TraceField& x : f) {
      if (auto* s = std::get_if<std::string>(&x.value)) line += " " + *s;
      if (auto* d = std::get_if<double>(&x.value)) line += " " + std::to_string(int(*d));
      if (auto* b = std::get_if<bool>(&x.value); b && ev == "active") line += *b ? " on" : " off";
    }
    if (ev == "load" || ev == "quit" || ev == "timeScale" || ev == "adCall" || ev == "active")
      lines.push_back(line);
  }
};

struct NavRig : test::MenuRig {
  Steps steps;
  ads::AdSimulation service{{.gameId = "1234567"}, game.services};
  GameObject& text = object("Loading", false);
  GameObject& buttons = object("Buttons");
  NavRig() {
    game.services.ads = &service;
    buttons.addComponent<AdManager>();
  }
  template <class B>
  void press(const char* op = "play") {
    auto& b = buttons.addComponent<B>();
    // Only some of these behaviours have a text to show; the check at compile time lets the others
    // use the same helper.
    if constexpr (requires { b.text; }) b.text.reset(&text);
    scene->setTimeScale(0);  // as from a paused panel
    // Connected only now, so that adding the behaviour and freezing the scene leave no lines. The
    // freeze comes first so that a handler that resumes has a change to show.
    game.services.trace = &steps;
    ASSERT_TRUE(scene->invoke(buttons, B::kTypeName, op));
  }
};

using Lines = std::vector<std::string>;
const std::string kHide = "adCall hideBanner";

TEST(SceneButtons, EachAsksForItsSceneThenShowsItsTextHidesTheBannerAndResumesAsItsRowSays) {
  struct Case {
    void (*press)(NavRig&);
    Lines steps;
  };
  // Each row lists the whole trace in order, so an absent line is a claim too: load2 neither hides
  // the banner nor resumes the game.
  const Case cases[] = {
      {[](NavRig& r) { r.press<load>("loadc"); }, {"load Chapter 1", "active on", kHide, "timeScale 1"}},
      {[](NavRig& r) { r.press<load13>("loadc"); }, {"load Chapter 2", "active on", kHide, "timeScale 1"}},
      {[](NavRig& r) { r.press<load1>(); }, {"load Main Menu", "timeScale 1"}},
      {[](NavRig& r) { r.press<load17>(); }, {"load Main Menu", "timeScale 1"}},
      {[](NavRig& r) { r.press<load2>(); }, {"load Main Menu 1"}},
      {[](NavRig& r) { r.press<load3>(); }, {"quit"}},
      {[](NavRig& r) { r.press<load4>(); }, {"load settings"}},
      {[](NavRig& r) { r.press<load5>(); }, {"load Main Menu", kHide}},
      {[](NavRig& r) { r.press<load8>(); }, {"load Main Menu", kHide}},
      {[](NavRig& r) { r.press<load15>(); }, {"load Main Menu", kHide}},
      {[](NavRig& r) { r.press<load6>(); }, {"load About"}},
      {[](NavRig& r) { r.press<load7>(); }, {"load info"}},
      {[](NavRig& r) { r.press<load16>(); }, {"load Chapter 2"}},
      {[](NavRig& r) { r.press<load18>(); }, {"load Chapter 1", kHide}},
  };
  for (const Case& c : cases) {
    NavRig r;
    c.press(r);
    // The banner's call carries its destroy flag: hidden, never destroyed.
    for (auto& l : r.steps.lines)
      if (l.rfind(kHide, 0) == 0) l = kHide;
    EXPECT_EQ(r.steps.lines, c.steps) << c.steps.front();
  }
}

TEST(SceneButtons, WithoutAnAdManagerTheBannerStepEndsThePressAndValidateSaysSo) {
  // A plain MenuRig, because NavRig's constructor adds an AdManager. The text is set, so the one
  // problem reported is the missing manager.
  test::MenuRig r;
  GameObject& text = r.object("Loading", false);
  GameObject& b = r.object("Play");
  auto& chapter = b.addComponent<load>();
  chapter.text.reset(&text);
  std::vector<std::string> problems;
  chapter.checkSetup(problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("AdManager"), std::string::npos);
  r.scene->setTimeScale(0);
  ASSERT_TRUE(r.scene->invoke(b, "load", "loadc"));
  // The press is not undone: the scene request and the text come before the banner step and stay
  // done, while the resume comes after it and is never reached.
  EXPECT_EQ(r.game.services.requestedScene, "Chapter 1");
  EXPECT_TRUE(text.activeSelf());
  EXPECT_EQ(r.scene->timeScale(), 0) << "the steps after the missing AdManager do not run";
}

TEST(SceneButtons, Load19AsksTheAdManagerForTheVideoAndResumes) {
  NavRig r;
  r.buttons.addComponent<load13>().text.reset(&r.text);
  GameObject& notReady = r.object("Not Ready", false);
  r.buttons.getComponent<AdManager>()->image.reset(&notReady);
  std::vector<std::string> problems;
  r.press<load19>();  // asked before the service is ready: its notice shows
  EXPECT_TRUE(notReady.activeSelf());
  // The resume does not wait for a video: press() froze the scene, and it runs again with only the
  // notice shown.
  EXPECT_EQ(r.scene->timeScale(), 1);
  r.buttons.getComponent<load19>()->checkSetup(problems);
  EXPECT_TRUE(problems.empty());
}

// The platform is set before a test adds its behaviour. hold() sets the key's state and plays one
// frame, so two hold(true) in a row are one press lasting two frames, not two presses.
struct BackRig : NavRig {
  explicit BackRig(bool android) { game.services.android = android; }
  void hold(bool held) {
    input.setBack(held);
    frame();
  }
};

TEST(BackKeys, OnAndroidEachActsOnItsEdgeOfTheKeyAndOnADesktopNoneActs) {
  for (bool android : {true, false}) {
    BackRig r(android);
    r.buttons.addComponent<androidBack>();
    r.frame();
    r.game.services.trace = &r.steps;
    r.hold(true);
    r.hold(true);  // asked again while the key stays down
    r.hold(false);
    // androidBack acts in each frame that the key is down: the two held frames give two loads, and
    // the release adds none.
    EXPECT_EQ(r.steps.lines, (android ? Lines{"load Main Menu 1", "load Main Menu 1"} : Lines{}));
  }
  for (bool android : {true, false}) {
    BackRig r(android);
    r.buttons.addComponent<androidBack1>();
    r.frame();
    r.game.services.trace = &r.steps;
    r.hold(true);
    EXPECT_TRUE(r.steps.lines.empty()) << "nothing until the key is let go";
    r.hold(false);
    for (auto& l : r.steps.lines)
      if (l.rfind(kHide, 0) == 0) l = kHide;
    // androidBack1 hides the banner before it asks for the scene, the reverse of load5's order,
    // and comparing whole lists holds it to that.
    EXPECT_EQ(r.steps.lines, (android ? Lines{kHide, "load Main Menu"} : Lines{}));
  }
  for (bool android : {true, false}) {
    BackRig r(android);
    // Frozen before the behaviour is added, so that the 1 seen after the first frame shows its
    // start at work.
    r.scene->setTimeScale(0);
    r.buttons.addComponent<androidBack2>();
    r.frame();
    EXPECT_EQ(r.scene->timeScale(), 1) << "its start resumes on every platform";
    r.hold(true);
    EXPECT_EQ(r.game.services.quitRequested, android);
  }
}

}  // namespace
}  // namespace nh::game
