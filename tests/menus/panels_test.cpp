// Panel buttons, pages, the swipe panel and what each does to the time scale.
#include <gtest/gtest.h>

#include "menu_rig.h"
#include "menus/panels.h"
#include "platform/components.h"

namespace nh::game {
namespace {

using test::MenuRig;

// The panel starts hidden and is shared by every behaviour that add() puts on the buttons object,
// so a test can open it through one behaviour and check that another closes it. A behaviour needs
// a `panel` reference to be added this way.
struct PanelRig : MenuRig {
  GameObject& panel = object("Panel", false);
  GameObject& buttons = object("Buttons");
  template <class B>
  void add() {
    buttons.addComponent<B>().panel.reset(&panel);
  }
  // As a button's click would call it.
  void press(const char* behaviour, const char* operation = "play") {
    // A true answer does not mean the handler ran to its end: one that stops early at a missing
    // panel still passes here. A failed ASSERT leaves this helper, not the test that called it.
    ASSERT_TRUE(scene->invoke(buttons, behaviour, operation)) << behaviour;
  }
};

TEST(PanelButtons, PauseFreezesAndShowsThePanelAndExitOrLoad11HideItAndResume) {
  for (const char* resume : {"exit", "load11"}) {
    PanelRig r;
    r.add<pause>();
    r.add<exit>();
    r.add<load11>();
    r.frame();
    r.press("pause", "pauseplay");
    EXPECT_EQ(r.scene->timeScale(), 0);
    EXPECT_TRUE(r.panel.activeSelf());
    // The clock is read after a whole frame played at time scale 0; without it deltaTime would
    // still be that of the frame before the press.
    r.frame();
    EXPECT_EQ(r.game.services.clock.deltaTime, 0) << "play stands still under the panel";
    r.press(resume);
    EXPECT_EQ(r.scene->timeScale(), 1) << resume;
    EXPECT_FALSE(r.panel.activeSelf()) << resume;
  }
}

TEST(PanelButtons, OpenFreezesWhileLoad12AndHint1ShowTheirPanelAndLeaveTheTimeScale) {
  struct Case { const char* name; float scaleAfter; };
  for (Case c : {Case{"open", 0}, Case{"load12", 0.5f}, Case{"hint1", 0.5f}}) {
    PanelRig r;
    r.add<open>();
    r.add<load12>();
    r.add<hint1>();
    // Half speed is neither frozen nor normal, so a handler that set the scale to 0 or to 1 could
    // not pass for one that left it alone.
    r.scene->setTimeScale(0.5f);
    r.press(c.name);
    EXPECT_TRUE(r.panel.activeSelf()) << c.name;
    EXPECT_EQ(r.scene->timeScale(), c.scaleAfter) << c.name;
  }
}

TEST(PanelButtons, Load14HidesItsPanelAndNothingElse) {
  PanelRig r;
  r.add<load14>();
  r.panel.setActive(true);
  r.scene->setTimeScale(0);
  r.press("load14");
  EXPECT_FALSE(r.panel.activeSelf());
  EXPECT_EQ(r.scene->timeScale(), 0);
}

TEST(PanelButtons, AMissingPanelEndsThePressAfterTheStepsBeforeIt) {
  PanelRig r;
  r.add<pause>();
  r.scene->destroy(&r.panel);
  r.frame();
  r.press("pause", "pauseplay");  // the freeze is done, the panel step ends the handler
  EXPECT_EQ(r.scene->timeScale(), 0);
}

TEST(Pages, NextTwiceChangesNothingTheSecondTimeAndNextbackClosesAndResumes) {
  MenuRig r;
  GameObject& page1 = r.object("Page 1");
  GameObject& page2 = r.object("Page 2", false);
  GameObject& b = r.object("Buttons");
  auto& n = b.addComponent<next>();
  n.image.reset(&page1);
  n.image1.reset(&page2);
  b.addComponent<nextback>().image.reset(&page2);
  // The second round starts with page 1 hidden and page 2 shown; a handler that toggled the pages
  // instead of setting them would swap them back.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(r.scene->invoke(b, "next", "nextplay"));
    EXPECT_FALSE(page1.activeSelf());
    EXPECT_TRUE(page2.activeSelf());
  }
  r.scene->setTimeScale(0);
  ASSERT_TRUE(r.scene->invoke(b, "nextback", "next"));
  EXPECT_FALSE(page2.activeSelf());
  EXPECT_EQ(r.scene->timeScale(), 1);
}

TEST(Pages, SwipeFlagsOfLoad9ThenLoad10LeaveSwipe1OnAndSwipeOff) {
  MenuRig r;
  GameObject& panel = r.object("Swipe Panel");
  Animator& anim = panel.addComponent<Animator>();
  GameObject& b = r.object("Buttons");
  b.addComponent<load9>().panel.reset(&panel);
  b.addComponent<load10>().panel.reset(&panel);
  ASSERT_TRUE(r.scene->invoke(b, "load9", "play"));
  EXPECT_TRUE(anim.getBool("swipe"));
  EXPECT_FALSE(anim.getBool("swipe1"));
  // This press must both raise its own flag and clear the one load9 left on, or the panel would
  // hold both swipes at once.
  ASSERT_TRUE(r.scene->invoke(b, "load10", "play"));
  EXPECT_TRUE(anim.getBool("swipe1"));
  EXPECT_FALSE(anim.getBool("swipe"));

  // A panel without an animation controller is named by validate.
  GameObject& bare = r.object("Bare");
  auto& lone = r.object("Lone").addComponent<load9>();
  lone.panel.reset(&bare);
  std::vector<std::string> problems;
  lone.checkSetup(problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("Bare"), std::string::npos);
  // The handler has to tolerate the same missing Animator that checkSetup reports.
  EXPECT_NO_THROW(r.scene->invoke(lone.gameObject(), "load9", "play"));
}

}  // namespace
}  // namespace nh::game
