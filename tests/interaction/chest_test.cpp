// The chest and its keypad: the code test in every frame, a right and a wrong attempt, the
// digits kept across the back button, the back button following the keypad, the lock's 3 s.
#include <gtest/gtest.h>

#include "interaction/chest.h"
#include "interaction/pickup_fixture.h"
#include "platform/animation.h"
#include "platform/ui.h"

namespace nh::game {
namespace {

struct Chest {
  test::ItemRoom room;
  GameObject& chest = room.object("Chest");
  GameObject& lid = room.object("Lid");
  GameObject& lock = room.object("Lock");
  GameObject& marker = room.object("Marker");
  GameObject& bangle = room.object("Bangle", false);
  GameObject& photo = room.object("Photo", false);
  GameObject& stick = room.object("Stick", false);
  GameObject& look = room.object("Look", false);
  GameObject& keypad = room.object("Keypad", false);
  GameObject& back = room.object("Back", false);
  GameObject& display = room.object("Display");
  AnimationPlayer& opening = chest.addComponent<AnimationPlayer>();
  TextLabel& digits = display.addComponent<TextLabel>();
  CodePanel& panel;
  PICKUP4& lockPrompt;

  Chest()
      : panel(static_cast<CodePanel&>(room.add(
            "CodePanel", {{"chest", &chest}, {"chest1", &lid}, {"locke", &lock},
                          {"button5", &marker}, {"bangle", &bangle}, {"photo", &photo},
                          {"image", &stick}, {"image1", &look}}))),
        lockPrompt(static_cast<PICKUP4&>(room.add("PICKUP4", {{"locks", &lock}}))) {
    opening.setEnabled(false);
    panel.codeText = &digits;
    room.add("lockback", {{"locks", &keypad}, {"button", &back}, {"image", &stick},
                          {"image1", &look}});
    room.step();
  }
  // Taps on the keypad, all within one frame.
  void type(const std::string& digits) {
    for (char c : digits) ASSERT_TRUE(room.game.scene->invoke(room.player, "CodePanel", "AddDigit",
                                                              std::string(1, c)));
  }
};

TEST(Chest, TheRightCodeOpensTheChestOnceAndClearsTheDisplay) {
  Chest c;
  c.type(CodePanel::kDefaultCode);
  c.room.step();
  EXPECT_EQ(c.digits.text(), "472") << "the frame of the third digit shows it";
  EXPECT_TRUE(c.opening.enabled());
  EXPECT_FALSE(c.room.exists("Marker"));
  EXPECT_FALSE(c.lid.activeSelf());
  EXPECT_FALSE(c.lock.activeSelf());
  EXPECT_TRUE(c.stick.activeSelf() && c.look.activeSelf());
  EXPECT_TRUE(c.bangle.activeSelf() && c.photo.activeSelf());
  EXPECT_FALSE(c.lockPrompt.enabled());
  c.opening.setEnabled(false);
  c.room.step();
  EXPECT_EQ(c.digits.text(), "");
  EXPECT_FALSE(c.opening.enabled()) << "an attempt opens once";
}

// The second right attempt: what is gone by then (the marker, the bangle and the photo taken) is
// passed over, and the steps after it still run.
TEST(Chest, ASecondRightCodeSkipsWhatIsGone) {
  Chest c;
  c.type("472");
  c.room.step();
  c.room.game.scene->destroy(&c.bangle);
  c.room.game.scene->destroy(&c.photo);
  c.room.step();
  c.opening.setEnabled(false);
  c.lid.setActive(true);
  c.stick.setActive(false);
  c.lockPrompt.setEnabled(true);
  c.type("472");
  c.room.step();
  EXPECT_TRUE(c.opening.enabled());
  EXPECT_FALSE(c.lid.activeSelf());
  EXPECT_TRUE(c.stick.activeSelf());
  EXPECT_FALSE(c.lockPrompt.enabled()) << "the last step ran";
  c.room.step();
  EXPECT_EQ(c.digits.text(), "");
}

TEST(Chest, AWrongAttemptShowsItsThirdDigitForOneFrame) {
  Chest c;
  c.type("47");
  c.room.step();
  EXPECT_EQ(c.digits.text(), "47");
  c.type("1");
  c.room.step();
  EXPECT_EQ(c.digits.text(), "471");
  c.room.step();
  EXPECT_EQ(c.digits.text(), "");
  EXPECT_FALSE(c.opening.enabled());
  EXPECT_TRUE(c.lid.activeSelf());
}

// Two digits, the keypad closed and opened again: the next digit completes the attempt.
TEST(Chest, DigitsStayAcrossTheBackButtonWhichFollowsTheKeypad) {
  Chest c;
  ASSERT_TRUE(c.room.tap("lockback", "play"));
  c.room.step();
  EXPECT_TRUE(c.back.activeSelf());
  c.type("47");
  c.room.step();
  ASSERT_TRUE(c.room.tap("lockback", "back"));
  EXPECT_FALSE(c.keypad.activeSelf());
  EXPECT_TRUE(c.stick.activeSelf() && c.look.activeSelf());
  c.room.step();
  EXPECT_FALSE(c.back.activeSelf());
  c.back.setActive(true);
  c.room.step();
  EXPECT_FALSE(c.back.activeSelf()) << "hidden in every frame while the keypad is closed";
  c.keypad.setActive(true);
  c.room.step();
  EXPECT_TRUE(c.back.activeSelf());
  EXPECT_EQ(c.digits.text(), "47");
  c.type("2");
  c.room.step();
  EXPECT_TRUE(c.opening.enabled());
}

TEST(Chest, TheLockShowsForThreeSecondsEvenWithTheChestOpen) {
  Chest c;
  c.type("472");
  c.room.step();
  ASSERT_FALSE(c.lockPrompt.enabled());
  const double tapped = c.room.time();
  ASSERT_TRUE(c.room.tap("PICKUP4", "play"));
  EXPECT_TRUE(c.lock.activeSelf());
  while (c.lock.activeSelf()) c.room.step();
  EXPECT_NEAR(c.room.time() - tapped, 3.0, 1.0 / 60 + 1e-9);
}

TEST(Chest, TheKeypadPromptOpensItAndHidesTheControls) {
  Chest c;
  GameObject& prompt = c.room.object("Prompt");
  c.room.add("PICKUP22", {{"button", &prompt}, {"locks", &c.keypad}, {"image", &c.stick},
                          {"image1", &c.look}});
  c.stick.setActive(true);
  c.look.setActive(true);
  ASSERT_TRUE(c.room.tap("PICKUP22", "play"));
  EXPECT_TRUE(c.keypad.activeSelf());
  EXPECT_FALSE(c.stick.activeSelf() || c.look.activeSelf());
}

// Keys that are no digit of the keypad type nothing; a code is three decimal digits.
TEST(Chest, OnlySingleDigitsTypeAndOnlyThreeDigitCodesAreCodes) {
  Chest c;
  for (const char* key : {"12", "a", "", " ", "-1"})
    ASSERT_TRUE(c.room.game.scene->invoke(c.room.player, "CodePanel", "AddDigit",
                                          std::string(key)));
  c.room.step();
  EXPECT_EQ(c.digits.text(), "");
  struct Case { const char* code; bool valid; };
  for (Case k : {Case{"472", true}, {"000", true}, {"47", false}, {"4720", false},
                 {"47a", false}, {"", false}, {" 47", false}, {"４７２", false}})
    EXPECT_EQ(CodePanel::validCode(k.code), k.valid) << k.code;
}

// With nothing wired the frame event ends at its first step, every frame, and nothing throws.
TEST(Chest, UnassignedReferencesEndTheirSteps) {
  test::ItemRoom room;
  for (const char* type : {"CodePanel", "PICKUP4", "PICKUP21", "PICKUP22", "lockback"})
    room.add(type, {});
  room.step();
  room.game.scene->invoke(room.player, "CodePanel", "AddDigit", std::string("4"));
  for (const char* type : {"PICKUP4", "PICKUP22"}) room.tap(type, "play");
  room.tap("lockback", "back");
  room.steps(3);
}

}  // namespace
}  // namespace nh::game
