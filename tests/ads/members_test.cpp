/*
 * Tests the ad members against the simulated service, frame by frame. ManagerScene puts an
 * AdManager and a counting load13 on one menu object; ChainScene lines up rewardAD, rewardAD1 and
 * rewardAD2 behind a hint button. The tests script the service's answers, press by calling the
 * members directly, advance frames, then read object states, the trace and the log. Where a video
 * must be ready, frames are run first for initialisation and loading.
 */
#include <gtest/gtest.h>

#include "ads/triggers.h"
#include "ads_fixture.h"

namespace nh::game {
namespace {

using test::AdGame;

// Stands in for the menus' chapter button: counts the loads asked of it.
class load13 final : public Behaviour {
  NH_BEHAVIOUR(load13)
 public:
  int calls = 0;
  // Scene time of the latest call, -1 before the first.
  double at = -1;
  // The class is local to these tests, so code elsewhere can reach loadc only through this
  // registered name.
  void operations(Operations& o) override { o("loadc", &load13::loadc, this); }
  void loadc() {
    ++calls;
    at = scene().clock().sceneTime;
  }
};

GameObject& hidden(Scene& s, const char* name) {
  GameObject& o = s.createObject(name);
  o.setActive(false);
  return o;
}

// Members are built in declaration order, so `g`, which owns the scene, must stay ahead of the
// objects created in it.
struct ManagerScene {
  AdGame g;
  GameObject& menu = g.scene().createObject("Menu");
  GameObject& image = hidden(g.scene(), "NotReady");
  GameObject& panel = hidden(g.scene(), "Reward");
  AdManager& manager = menu.addComponent<AdManager>();
  load13& chapter = menu.addComponent<load13>();
  ManagerScene() {
    manager.image = &image;
    manager.panel = &panel;
  }
};

TEST(AdManager, ATapBeforeInitialisationShowsTheNoticeFor2sAndIsForgotten) {
  ManagerScene s;
  // Half a second at 60 frames per second, so the tap below comes too early.
  s.g.answer(R"({"initialize": {"result": "succeed", "frames": 30}})");
  s.g.step();  // start event: the initialisation is asked for
  s.manager.ShowRewardedVideo();
  EXPECT_TRUE(s.image.activeSelf());
  EXPECT_EQ(s.g.log.size(), 0u);  // AdManager writes no not-ready line
  // runUntil takes absolute game time. The tap came one frame in, so the notice ends near 2.02 s,
  // between the two checks.
  s.g.runUntil(1.95);
  EXPECT_TRUE(s.image.activeSelf());
  s.g.runUntil(2.05);
  EXPECT_FALSE(s.image.activeSelf());
  // Long enough for initialisation and loading to finish, so a remembered tap would have shown its
  // video by now.
  s.g.runUntil(6);
  EXPECT_TRUE(s.g.service.isInitialized());
  EXPECT_EQ(s.g.trace.count("adCall show AdManager rewardedVideo"), 0);
  EXPECT_EQ(s.chapter.calls, 0);
}

TEST(AdManager, ACompletedVideoShowsThePanelFor2sAndOpensTheChapterAt3s) {
  ManagerScene s;
  s.g.steps(5);  // initialised and loaded
  EXPECT_EQ(s.g.logged(kInitialisationComplete), 1);
  EXPECT_EQ(s.g.trace.count("adCallback loaded AdManager rewardedVideo"), 1);
  s.g.answer(R"({"show": {"result": "completed", "frames": 60}})");
  s.manager.ShowRewardedVideo();
  // Start a frame later, close 60 frames after that: completion in the 61st frame from here.
  const double shown = s.g.game.now();
  s.g.steps(60);
  EXPECT_FALSE(s.panel.activeSelf());
  s.g.step();
  const double completed = s.g.game.now();
  EXPECT_NEAR(completed - shown, 61 / 60.0, 1e-6);
  EXPECT_TRUE(s.panel.activeSelf());
  s.g.runUntil(completed + 1.95);
  EXPECT_TRUE(s.panel.activeSelf());
  s.g.runUntil(completed + 2.05);
  EXPECT_FALSE(s.panel.activeSelf());
  EXPECT_EQ(s.chapter.calls, 0);
  s.g.runUntil(completed + 3.05);
  EXPECT_EQ(s.chapter.calls, 1);
  // Time moves in whole frames, so the call may be one frame off 3 s, plus rounding.
  EXPECT_NEAR(s.chapter.at - completed, 3.0, 1.0 / 60 + 1e-6);
}

TEST(AdManager, OnlyACompletedShowOfItsOwnPlacementRewards) {
  struct Case {
    const char* answer;
    bool rewarded;
  };
  const Case cases[] = {
      {R"({"show": "completed"})", true},
      {R"({"show": "skipped"})", false},
      {R"({"show": "undetermined"})", false},
  };
  for (const Case& c : cases) {
    // A new scene for each case, so a panel shown by one cannot count for the next.
    ManagerScene s;
    s.g.steps(3);
    s.g.answer(c.answer);
    s.manager.ShowRewardedVideo();
    s.g.steps(3);
    EXPECT_EQ(s.panel.activeSelf(), c.rewarded) << c.answer;
  }
  // Another placement's completion, delivered to the member, gives nothing.
  ManagerScene s;
  s.g.steps(3);
  s.manager.onShowComplete("video", AdCompletion::Completed);
  // Differs from the member's own placement only in the capital R, so the match is case-sensitive.
  s.manager.onShowComplete("RewardedVideo", AdCompletion::Completed);
  EXPECT_FALSE(s.panel.activeSelf());
}

TEST(AdManager, EachShowIsFollowedByALoadInTheNextEnabledFrameEvent) {
  ManagerScene s;
  s.g.steps(3);
  // Drops the first load from the trace, so the counts below see only reloads.
  s.g.trace.lines.clear();
  s.manager.setEnabled(false);  // a disabled member keeps the flag until it runs again
  // Disabling stops the frame events, not direct calls, so the request is still taken and sets the
  // flag.
  s.manager.ShowRewardedVideo();
  EXPECT_TRUE(s.manager.reloadPending());
  s.g.steps(5);
  EXPECT_EQ(s.g.trace.count("adCall load AdManager rewardedVideo"), 0);
  EXPECT_TRUE(s.manager.reloadPending());
  s.manager.setEnabled(true);
  s.g.step();
  EXPECT_FALSE(s.manager.reloadPending());
  EXPECT_EQ(s.g.trace.count("adCall load AdManager rewardedVideo"), 1);
}

TEST(AdManager, HideBannerHidesWithoutDestroying) {
  ManagerScene s;
  s.g.steps(3);
  // The banner must be up first, or the check after hiding would prove nothing.
  EXPECT_TRUE(s.g.service.bannerShown());
  s.manager.HideBanner();
  EXPECT_FALSE(s.g.service.bannerShown());
  EXPECT_EQ(s.g.trace.count("adCall hideBanner"), 1);
}

// The whole chain sits on one object with the hint button, and all three links start disabled. The
// button and first image start active and their successors hidden, so a swap can be seen on both
// sides.
struct ChainScene {
  AdGame g;
  GameObject& hud = g.scene().createObject("Hud");
  GameObject& panel = hidden(g.scene(), "Panel");
  GameObject& notice = hidden(g.scene(), "Notice");
  GameObject& button = g.scene().createObject("Button");
  GameObject& button1 = hidden(g.scene(), "Button1");
  GameObject& image = g.scene().createObject("Image");
  GameObject& image1 = hidden(g.scene(), "Image1");
  GameObject& image3 = hidden(g.scene(), "Image3");
  rewardAD& first = hud.addComponent<rewardAD>();
  rewardAD1& second = hud.addComponent<rewardAD1>();
  rewardAD2& third = hud.addComponent<rewardAD2>();
  hint& button_ = hud.addComponent<hint>();
  ChainScene() {
    first.panel = &panel, first.image = &notice, first.button = &button, first.button1 = &button1;
    // The two types differ, so each is cast to their common base to fit in one list.
    for (auto* m : {static_cast<Behaviour*>(&second), static_cast<Behaviour*>(&third)}) {
      m->setEnabled(false);
    }
    second.image = &image, second.image1 = &image1, second.image3 = &image3;
    third.image = &image, third.image1 = &image1, third.image3 = &image3;
    first.setEnabled(false);  // `hint` switches it on 1 s in
  }
};

TEST(RewardChain, HintAsksRewardADEvenInTheFirstSecond) {
  ChainScene s;
  s.g.step();
  s.button_.play();  // not enabled, not initialised: the notice and the line
  EXPECT_TRUE(s.notice.activeSelf());
  EXPECT_EQ(s.g.logged(kRewardedNotReady), 1);
  EXPECT_FALSE(s.first.enabled());
  s.g.runUntil(1.05);
  EXPECT_TRUE(s.first.enabled());
  EXPECT_FALSE(s.second.enabled());
}

TEST(RewardChain, ACompletedVideoSwapsTheButtonsAndHandsOver) {
  ChainScene s;
  s.g.runUntil(1.2);  // enabled, initialised, loaded
  s.button_.play();
  s.g.steps(2);  // start, then completion at the start of the next frame
  const double completed = s.g.game.now();
  EXPECT_TRUE(s.panel.activeSelf());
  EXPECT_FALSE(s.button.activeSelf());
  EXPECT_TRUE(s.button1.activeSelf());
  EXPECT_TRUE(s.second.enabled());
  // Both links are on for a while: the first goes off only 1 s after the reward.
  EXPECT_TRUE(s.first.enabled());
  s.g.runUntil(completed + 1.05);
  EXPECT_FALSE(s.first.enabled());
  // rewardAD1 started, initialised on its own and loaded; its reward hands over again.
  EXPECT_EQ(s.g.trace.count("adCall initialize rewardAD1"), 1);
  s.second.ShowRewardedVideo();
  s.g.steps(3);
  EXPECT_TRUE(s.image1.activeSelf());
  EXPECT_FALSE(s.image.activeSelf());
  EXPECT_TRUE(s.third.enabled());
}

TEST(AdListeners, ACallbackForAGoneBehaviourIsDropped) {
  ManagerScene s;
  s.g.answer(R"({"initialize": {"result": "succeed", "frames": 10}})");
  s.g.step();
  // Destroyed while the answer is still about ten frames away.
  s.g.scene().destroy(&s.menu);
  s.g.steps(20);
  // The trace notes the callback as the service delivers it, while the log line comes from the
  // member. One in the trace and none in the log means the answer went out and nobody heard it.
  EXPECT_EQ(s.g.trace.count("adCallback initializationComplete AdManager"), 1);
  EXPECT_EQ(s.g.logged(kInitialisationComplete), 0);
  EXPECT_EQ(s.g.service.pending(), 0u);
}

}  // namespace
}  // namespace nh::game
