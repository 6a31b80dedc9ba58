/*
 * Tests the buttons that ask ad members for videos, the members that reward nothing, and how
 * members behave under failures, a bad identifier, stopped time and a replaced scene. Apart from
 * the last, each test builds a small scene on AdGame, puts its behaviours on one object and drives
 * the frames by hand. The last builds its own Runtime, because it has to swap scenes while answers
 * are pending. Service calls and callbacks are read from the trace, messages from the log and
 * effects from the objects.
 */
#include <gtest/gtest.h>

#include "ads/triggers.h"
#include "ads_fixture.h"
#include "engine/runtime.h"

namespace nh::game {
namespace {

using test::AdGame;

GameObject& hidden(Scene& s, const char* name) {
  GameObject& o = s.createObject(name);
  o.setActive(false);
  return o;
}

TEST(AdTriggers, ShowadSwitchesItsManagerOnHalfASecondIn) {
  AdGame g;
  GameObject& menu = g.scene().createObject("Menu");
  auto& manager = menu.addComponent<AdManager>();
  manager.image = &hidden(g.scene(), "Notice");
  // Off from the start, so the initialisation can only follow from showad enabling it.
  manager.setEnabled(false);
  auto& button = menu.addComponent<showad>();
  // 0.45 and 0.55 bracket the half second.
  g.runUntil(0.45);
  EXPECT_FALSE(manager.enabled());
  EXPECT_EQ(g.trace.count("adCall initialize AdManager"), 0);
  button.play();  // asks the manager, disabled or not: not ready yet
  EXPECT_TRUE(manager.image->activeSelf());
  g.runUntil(0.55);
  EXPECT_TRUE(manager.enabled());
  EXPECT_EQ(g.trace.count("adCall initialize AdManager"), 1);
}

TEST(AdTriggers, Showad1AndShowad2AskButNeverSwitchOn) {
  AdGame g;
  GameObject& hud = g.scene().createObject("Hud");
  auto& first = hud.addComponent<rewardAD1>();
  auto& second = hud.addComponent<rewardAD2>();
  // One notice serves both members, as only the log and the trace are checked here.
  first.image3 = second.image3 = &hidden(g.scene(), "Notice");
  first.setEnabled(false);
  second.setEnabled(false);
  auto& b1 = hud.addComponent<showad1>();
  auto& b2 = hud.addComponent<showad2>();
  // Far beyond the half second after which showad would have enabled its manager.
  g.runUntil(3);
  b1.play();
  b2.play();
  g.runUntil(6);
  EXPECT_FALSE(first.enabled());
  EXPECT_FALSE(second.enabled());
  EXPECT_EQ(g.logged(kRewardedNotReady), 2);  // never initialised: nobody enabled them
  // Nothing at all reached the service, neither an initialisation nor a show.
  EXPECT_TRUE(g.trace.lines.empty());
}

TEST(AdTriggers, AdShowsTextFor2sAndKeepsText1) {
  AdGame g;
  GameObject& o = g.scene().createObject("Ad");
  auto& b = o.addComponent<ad>();
  b.text = &hidden(g.scene(), "Text");
  b.text1 = &hidden(g.scene(), "Text1");
  g.step();
  b.play();
  g.runUntil(1);
  b.play();  // a second press within 2 s: the first sequence still hides it at 2 s
  g.runUntil(1.95);
  EXPECT_TRUE(b.text->activeSelf());
  // The first press came one frame in, so its 2 s end near 2.02 s. Had the second press restarted
  // the wait, the text would stay until 3 s.
  g.runUntil(2.03);
  EXPECT_FALSE(b.text->activeSelf());
  EXPECT_TRUE(b.text1->activeSelf());
  g.runUntil(5);
  EXPECT_TRUE(b.text1->activeSelf());
}

// rewardAD3, rewardAD4 and fullScreenAD reward nothing; their not-ready paths differ.
TEST(AdMembers, TheRewardlessMembersChangeNothingButTheirNotice) {
  AdGame g;
  GameObject& hud = g.scene().createObject("Hud");
  GameObject& notice = hidden(g.scene(), "Notice");
  GameObject& other = g.scene().createObject("Other");
  auto& chained = hud.addComponent<rewardAD>();
  auto& plain = hud.addComponent<rewardAD3>();
  auto& bare = hud.addComponent<rewardAD4>();
  auto& inter = hud.addComponent<fullScreenAD>();
  chained.setEnabled(false);
  plain.image = &notice;
  g.answer(R"({"initialize": {"result": "succeed", "frames": 10}})");
  // One frame asks for initialisation; its answer is ten frames off, so the three requests below
  // all come too early.
  g.step();
  plain.ShowRewardedVideo();
  bare.ShowRewardedVideo();
  inter.ShowInterstitial();
  EXPECT_TRUE(notice.activeSelf());
  // One line each from rewardAD3 and rewardAD4; the interstitial has its own.
  EXPECT_EQ(g.logged(kRewardedNotReady), 2);
  EXPECT_EQ(g.logged(kInterstitialNotReady), 1);
  // By now the notice has timed out and the initialisations and loads are answered.
  g.runUntil(3);
  EXPECT_FALSE(notice.activeSelf());
  plain.ShowRewardedVideo();  // initialised and loaded now
  // Four frames let one video start and finish before the next is asked for, so the shows do not
  // overlap.
  g.steps(4);
  bare.ShowRewardedVideo();
  g.steps(4);
  inter.ShowInterstitial();
  g.steps(4);
  EXPECT_EQ(g.trace.count("adCallback showComplete rewardAD3 rewardedVideo completed"), 1);
  EXPECT_EQ(g.trace.count("adCallback showComplete rewardAD4 rewardedVideo completed"), 1);
  EXPECT_EQ(g.trace.count("adCallback showComplete fullScreenAD video completed"), 1);
  EXPECT_FALSE(notice.activeSelf());
  EXPECT_TRUE(other.activeSelf());
  // The interstitial keeps no reload flag: its placement is not loaded again after a show.
  EXPECT_EQ(g.trace.count("adCall load fullScreenAD video"), 1);
  EXPECT_FALSE(inter.reloadPending());
  plain.off();
  EXPECT_FALSE(chained.enabled());
}

TEST(AdMembers, EveryMemberGetsItsOwnInitialisationAnswer) {
  AdGame g;
  GameObject& hud = g.scene().createObject("Hud");
  hud.addComponent<rewardAD4>();
  g.steps(5);
  ASSERT_TRUE(g.service.isInitialized());
  auto& late = hud.addComponent<fullScreenAD>();  // the service was initialised before
  g.steps(3);
  EXPECT_EQ(g.trace.count("adCallback initializationComplete fullScreenAD"), 1);
  EXPECT_EQ(g.trace.count("adCall load fullScreenAD video"), 1);
  // One line from each member: the late one is answered too, though the service was ready before
  // it arrived.
  EXPECT_EQ(g.logged(kInitialisationComplete), 2);
  (void)late;
}

// A service that fails everything: each member asks again once per frame, never more.
TEST(AdMembers, FailuresAreAskedAgainOncePerFramePerMember) {
  struct Case {
    const char* answer;
    const char* call;
  };
  const Case cases[] = {
      {R"({"initialize": "fail"})", "adCall initialize rewardAD4"},
      {R"({"load": "fail"})", "adCall load rewardAD4 rewardedVideo"},
      {R"({"show": "fail"})", "adCall show rewardAD4 rewardedVideo"},
  };
  for (const Case& c : cases) {
    AdGame g;
    auto& m = g.scene().createObject("Hud").addComponent<rewardAD4>();
    g.answer(c.answer);
    g.steps(3);
    // A show needs a ready video and a press, so this case lets the other two operations succeed,
    // waits for the load and asks once. The repeats counted below come from the member itself.
    if (std::string_view(c.call).find("show") != std::string_view::npos) {
      g.answer(R"({"initialize": "succeed", "load": "succeed", "show": "fail"})");
      g.steps(3);
      m.ShowRewardedVideo();
    }
    // Lets the retries settle into their rhythm before the count begins.
    g.steps(2);
    const int before = g.trace.count(c.call);
    g.steps(100);
    // Exactly one call per frame: fewer would be a skipped retry, more a burst within a frame.
    EXPECT_EQ(g.trace.count(c.call) - before, 100) << c.answer;
    // Failed requests must not pile up in the service over the hundred frames.
    EXPECT_LE(g.service.pending(), 2u) << c.answer;
  }
}

TEST(AdMembers, ABadGameIdentifierIsReportedOnceAndAdsStayOff) {
  AdGame g;
  // Takes the place of the fixture's service, which has a valid identifier, and reports into the
  // same list.
  ads::AdSimulation off{{.gameId = "12345"}, g.game.services};
  off.setReport([&](const std::string& m) { g.reports.push_back(m); });
  g.game.services.ads = &off;
  GameObject& hud = g.scene().createObject("Hud");
  auto& manager = hud.addComponent<AdManager>();
  manager.image = &hidden(g.scene(), "Notice");
  hud.addComponent<rewardAD4>();
  g.runUntil(1);
  manager.ShowRewardedVideo();
  EXPECT_TRUE(manager.image->activeSelf());
  g.runUntil(3);
  // Two members have been running for 3 s, yet the report comes once, not once per member or per
  // frame.
  ASSERT_EQ(g.reports.size(), 1u);
  EXPECT_NE(g.reports[0].find("\"12345\" is not seven decimal digits"), std::string::npos);
  EXPECT_EQ(off.pending(), 0u);
  EXPECT_FALSE(off.isInitialized());
  EXPECT_FALSE(manager.image->activeSelf());
}

TEST(AdMembers, TimeScaleZeroHoldsTheNoticeAndTheReward) {
  AdGame g;
  GameObject& hud = g.scene().createObject("Hud");
  auto& m = hud.addComponent<rewardAD>();
  m.image = &hidden(g.scene(), "Notice");
  m.panel = &hidden(g.scene(), "Panel");
  m.button = &g.scene().createObject("Button");
  m.button1 = &hidden(g.scene(), "Button1");
  auto& next = hud.addComponent<rewardAD1>();
  next.setEnabled(false);
  g.answer(R"({"initialize": {"result": "succeed", "frames": 5}})");
  g.step();
  // Stops game time after one frame, with the initialisation still on its way, so the request
  // below finds nothing ready.
  g.game.services.timeScale = 0;
  m.ShowRewardedVideo();
  // This waits on a clock that runs on at time scale 0; otherwise the loop would never end.
  g.runUntil(5);
  EXPECT_TRUE(m.image->activeSelf());  // the notice waits for time to run
  m.ShowRewardedVideo();               // the callbacks still come at time scale 0
  g.runUntil(6);
  EXPECT_TRUE(m.panel->activeSelf());
  EXPECT_TRUE(next.enabled());
  EXPECT_TRUE(m.enabled());  // disabled 1 s of game time after the reward, not before
  g.game.services.timeScale = 1;
  // Game time starts again at 6 s, so 1.1 s have passed here: beyond the 1 s to the switch-off,
  // short of the notice's 2 s.
  g.runUntil(7.1);
  EXPECT_FALSE(m.enabled());
  EXPECT_TRUE(m.image->activeSelf());  // 2 s of game time: 1.1 s have run since
  // 2.1 s of game time since 6 s, so the notice's wait is over.
  g.runUntil(8.1);
  EXPECT_FALSE(m.image->activeSelf());
}

// No answer may reach a behaviour of a scene that was replaced while the answer was on its way.
TEST(AdListeners, AnswersForAReplacedSceneAreDropped) {
  test::AdTrace trace;
  Services* services = nullptr;
  int built = 0;
  // Builds the same menu for any scene name, so A, B and C each get an AdManager of their own.
  Runtime runtime([&](const std::string& name, Services& s) {
    auto scene = std::make_unique<Scene>(name, s);
    auto& m = scene->createObject("Menu").addComponent<AdManager>();
    m.image = &scene->createObject("Notice");
    ++built;
    return scene;
  });
  services = &runtime.services();
  ads::AdSimulation service{{.gameId = "1234567"}, *services};
  ads::ScriptedAnswers answers;
  std::string why;
  // Three frames between a request and its answer leave room to replace the scene in between.
  answers.apply(nlohmann::json::parse(R"({"initialize": {"result": "succeed", "frames": 3},
                                           "show": {"result": "completed", "frames": 3}})"),
                why);
  service.setRule([&](ads::Op op, std::string_view p) { return answers.reply(op, p); });
  services->ads = &service;
  services->trace = &trace;
  std::vector<std::string> log;
  services->log = [&](std::string_view l) { log.emplace_back(l); };
  // Does for the runtime what AdGame::step does by hand: hands out the due answers each frame, on
  // unscaled time.
  runtime.setFrameHook([&](Scene&) { service.deliver(services->clock.unscaledTime); });
  runtime.load("A");
  runtime.frame(1 / 60.f);  // initialisation asked for
  runtime.load("B");        // replaced before the answer
  for (int i = 0; i < 10; ++i) runtime.frame(1 / 60.f);
  // The service delivers both answers, the one for A's member included; the log below tells which
  // was heard.
  EXPECT_EQ(trace.count("adCallback initializationComplete AdManager"), 2);
  EXPECT_EQ(log.size(), 1u);  // only B's member heard its answer
  // A show on its way when the scene goes: the ad still closes, nobody is rewarded.
  runtime.scene().invoke(*runtime.scene().find("Menu"), "AdManager", "ShowRewardedVideo");
  // Gives the show a frame to get under way before C replaces the scene.
  runtime.frame(1 / 60.f);
  runtime.load("C");
  for (int i = 0; i < 10; ++i) runtime.frame(1 / 60.f);
  EXPECT_EQ(trace.count("adCallback showComplete AdManager rewardedVideo completed"), 1);
  // The ad has closed although the member that asked for it is gone, so it cannot block a later
  // show.
  EXPECT_TRUE(service.showing().empty());
  // One scene for each load: A, B and C.
  EXPECT_EQ(built, 3);
}

}  // namespace
}  // namespace nh::game
