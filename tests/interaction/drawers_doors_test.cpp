// The locked door and its message, the second door, and the book switch's cut-away.
#include <gtest/gtest.h>

#include "interaction/doors.h"
#include "interaction/pickup_fixture.h"
#include "platform/components.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace nh::game {
namespace {

struct LockedDoor {
  test::ItemRoom room;
  GameObject& button = room.object("button");
  GameObject& door = room.object("door", true, "door");
  BoxCollider& collider = door.addComponent<BoxCollider>();
  Animator& anim = door.addComponent<Animator>();
  GameObject& key = room.object("key", false);
  GameObject& text = room.object("text", false);

  LockedDoor() {
    room.add("PICKUP5", {{"button", &button}, {"door", &door}, {"key", &key}, {"text", &text}});
    room.step();
  }
  void tap() { room.tap("PICKUP5", "play"); }
  // Scaled seconds from now until the message is hidden (or `limit`).
  double shownFor(double limit = 10) {
    const double from = room.time();
    while (text.activeSelf() && room.time() - from < limit) room.step();
    return room.time() - from;
  }
};

TEST(LockedDoor, WithoutTheKeyTheMessageShowsForTwoSeconds) {
  LockedDoor d;
  d.tap();
  EXPECT_TRUE(d.text.activeSelf());
  EXPECT_TRUE(d.button.activeSelf());
  EXPECT_NEAR(d.shownFor(), 2.0, 1.5 / 60);
  EXPECT_FALSE(d.anim.getBool("open"));
  EXPECT_TRUE(d.collider.enabled());
}

TEST(LockedDoor, ATapWhileShownChangesNothing) {
  LockedDoor d;
  d.tap();
  d.room.runFor(1);
  d.tap();
  EXPECT_NEAR(d.shownFor(), 1.0, 1.5 / 60);
}

// Countdowns started while the message showed still run after it is hidden, so a tap within 2 s
// of hiding shows it for at most one frame.
TEST(LockedDoor, ATapSoonAfterHidingShowsItAtMostOneFrame) {
  LockedDoor d;
  d.tap();
  d.shownFor();
  d.room.runFor(1);
  d.tap();
  d.room.step();
  EXPECT_FALSE(d.text.activeSelf());
  // Once every old countdown has run out, the message gets its full 2 s again.
  d.room.runFor(3);
  d.tap();
  EXPECT_NEAR(d.shownFor(), 2.0, 1.5 / 60);
}

TEST(LockedDoor, WithTheKeyEachTapTogglesTheDoorAndLetsTheRayThroughForFiveSeconds) {
  LockedDoor d;
  d.key.setActive(true);
  d.tap();
  EXPECT_FALSE(d.text.activeSelf());
  EXPECT_FALSE(d.button.activeSelf());
  EXPECT_TRUE(d.anim.getBool("open"));
  EXPECT_FALSE(d.anim.getBool("close"));
  EXPECT_FALSE(d.collider.enabled());
  d.room.runFor(5.0 - 2.0 / 60);
  EXPECT_FALSE(d.collider.enabled());
  d.room.runFor(3.0 / 60);
  EXPECT_TRUE(d.collider.enabled());

  d.tap();
  EXPECT_FALSE(d.anim.getBool("open"));
  EXPECT_TRUE(d.anim.getBool("close"));
  d.room.runFor(5.1);
  d.tap();
  EXPECT_TRUE(d.anim.getBool("open"));
  EXPECT_FALSE(d.anim.getBool("close"));
}

TEST(LockedDoor, UnassignedFieldsEndTheStepThatNeedsThem) {
  test::ItemRoom room;
  GameObject& button = room.object("button");
  GameObject& key = room.object("key");
  room.add("PICKUP5", {{"button", &button}, {"key", &key}});
  room.step();
  room.tap("PICKUP5", "play");  // with the key, but no door: the button is hidden, then it stops
  room.runFor(6);
  EXPECT_FALSE(button.activeSelf());
}

TEST(SecondDoor, OneTapOpensItForGood) {
  test::ItemRoom room;
  GameObject& button = room.object("button");
  GameObject& door = room.object("door2", true, "door2");
  auto& box = door.addComponent<BoxCollider>();
  auto& capsule = door.addComponent<CapsuleCollider>();
  auto& anim = door.addComponent<Animator>();
  anim.setBool("close", true);
  room.add("PICKUP20", {{"button", &button}, {"door", &door}});
  room.step();
  room.tap("PICKUP20", "play");
  EXPECT_TRUE(anim.getBool("open"));
  EXPECT_FALSE(anim.getBool("close"));
  EXPECT_FALSE(box.enabled());
  EXPECT_FALSE(capsule.enabled());
  EXPECT_FALSE(button.activeSelf());
}

struct BookRoom {
  test::ItemRoom room;
  GameObject& button = room.object("button");
  GameObject& book = room.object("book", true, "switch");
  CapsuleCollider& bookCollider = book.addComponent<CapsuleCollider>();
  Animator& bookAnim = book.addComponent<Animator>();
  GameObject& camera = room.object("cutaway", false);
  GameObject& door = room.object("door", false);
  Animator& doorAnim = door.addComponent<Animator>();
  GameObject& wall = room.object("wall");
  GameObject& ui = room.object("ui");
  GameObject& handle = room.object("handle");
  Joystick& stick = handle.addComponent<Joystick>();
  Behaviour& second = room.add("PICKUP20", {});

  BookRoom(bool withCamera = true) {
    second.setEnabled(false);
    room.add("PICKUP7", {{"button", &button},
                         {"book", &book},
                         {"cameraa", withCamera ? &camera : nullptr},
                         {"door", &door},
                         {"door1", &wall},
                         {"ui", &ui},
                         {"handle", &handle}});
    room.step();
  }
};

TEST(BookSwitch, PlaysTheCutAwayAndGivesTheControlsBackAtFiveSeconds) {
  BookRoom b;
  b.room.tap("PICKUP7", "play");
  EXPECT_FALSE(b.button.activeSelf());
  EXPECT_FALSE(b.bookCollider.enabled());
  EXPECT_TRUE(b.bookAnim.getBool("book"));
  EXPECT_TRUE(b.second.enabled());
  EXPECT_FALSE(b.ui.activeSelf());
  EXPECT_TRUE(b.door.activeSelf());
  EXPECT_FALSE(b.wall.activeSelf());
  EXPECT_FALSE(b.stick.enabled());

  // Sample every frame: when did each change happen, counted from the tap?
  const double tapped = b.room.time();
  double cameraOn = -1, cameraOff = -1, doorOpen = -1, stickBack = -1;
  while (b.room.time() - tapped < 6) {
    b.room.step();
    const double t = b.room.time() - tapped;
    if (cameraOn < 0 && b.camera.activeSelf()) cameraOn = t;
    if (cameraOn >= 0 && cameraOff < 0 && !b.camera.activeSelf()) cameraOff = t;
    if (doorOpen < 0 && b.doorAnim.getBool("open")) doorOpen = t;
    if (stickBack < 0 && b.stick.enabled()) stickBack = t;
    if (stickBack < 0) {
      ASSERT_FALSE(b.ui.activeSelf()) << t;
    }
  }
  const double frame = 1.5 / 60;
  EXPECT_NEAR(cameraOn, 1.6, frame);
  EXPECT_NEAR(doorOpen, 2.0, frame);
  EXPECT_NEAR(cameraOff, 5.0, frame);
  EXPECT_NEAR(stickBack, 5.0, frame);
  EXPECT_TRUE(b.ui.activeSelf());
}

// Without the cut-away camera the last sequence stops at its first step: the door still opens,
// but the controls stay away. `validate` warns about such a scene.
TEST(BookSwitch, AMissingCameraEndsTheSequencesThatNeedIt) {
  BookRoom b(false);
  b.room.tap("PICKUP7", "play");
  b.room.runFor(6);
  EXPECT_TRUE(b.doorAnim.getBool("open"));
  EXPECT_FALSE(b.ui.activeSelf());
  EXPECT_FALSE(b.stick.enabled());
}

}  // namespace
}  // namespace nh::game
