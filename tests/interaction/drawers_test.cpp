// Drawers that show their item after a tap and close for good once it is taken, and the drawer
// that follows the player's presence in a volume.
#include <gtest/gtest.h>

#include "interaction/drawers.h"
#include "interaction/pickup_fixture.h"
#include "platform/components.h"
#include "platform/physics.h"

namespace nh::game {
namespace {

struct DrawerCase {
  const char* type;
  const char* operation;
  const char* item;  // the field of the item inside
  double delay;
};

const DrawerCase kDrawers[] = {
    {"PICKUP3", "play", "bangle", 0.2},
    {"PICKUP15", "play", "match", 0.2},
    {"PICKUP16", "pick", "key", 0.5},
    {"PICKUP18", "play", "note1", 0.2},
};

struct DrawerRoom {
  test::ItemRoom room;
  GameObject& button = room.object("button");
  GameObject& item = room.object("item", false);
  GameObject& drawer = room.object("drawer");
  Animator& anim = drawer.addComponent<Animator>();

  explicit DrawerRoom(const DrawerCase& c) {
    room.add(c.type, {{"button", &button}, {c.item, &item}, {"drawer", &drawer}});
    room.step();
  }
};

class Drawers : public ::testing::TestWithParam<DrawerCase> {};

TEST_P(Drawers, OpenShowTheItemLaterAndCloseForGoodOnceItIsTaken) {
  const DrawerCase& c = GetParam();
  DrawerRoom d(c);
  ASSERT_TRUE(d.room.tap(c.type, c.operation));
  EXPECT_TRUE(d.anim.getBool("open"));
  EXPECT_FALSE(d.button.activeSelf());
  const double tapped = d.room.time();
  while (d.room.time() + 1.0 / 60 < tapped + c.delay - 1e-6) {
    d.room.step();
    ASSERT_FALSE(d.item.activeSelf()) << "at " << d.room.time() - tapped;
  }
  d.room.step();
  EXPECT_TRUE(d.item.activeSelf()) << "at " << d.room.time() - tapped;
  d.room.steps(3);
  EXPECT_FALSE(d.anim.getBool("close"));

  d.room.game.scene->destroy(&d.item);  // its pickup takes it
  d.room.step();
  EXPECT_FALSE(d.anim.getBool("close"));
  d.room.step();
  EXPECT_TRUE(d.anim.getBool("close"));
  EXPECT_TRUE(d.anim.getBool("open"));  // "open" is not reset: the controller follows "close"
  // Held closed and hidden in every frame, whatever the look ray does meanwhile.
  d.button.setActive(true);
  d.anim.setBool("close", false);
  d.room.step();
  EXPECT_FALSE(d.button.activeSelf());
  EXPECT_TRUE(d.anim.getBool("close"));
}

TEST_P(Drawers, AnItemOnlyDeactivatedLeavesTheDrawerAsItIs) {
  const DrawerCase& c = GetParam();
  DrawerRoom d(c);
  d.room.tap(c.type, c.operation);
  d.room.runFor(1);
  d.item.setActive(false);
  d.button.setActive(true);
  d.room.steps(5);
  EXPECT_FALSE(d.anim.getBool("close"));
  EXPECT_TRUE(d.button.activeSelf());
  // Tapped again while the item lies inside, the drawer shows it again.
  d.room.tap(c.type, c.operation);
  d.room.runFor(1);
  EXPECT_TRUE(d.item.activeSelf());
}

INSTANTIATE_TEST_SUITE_P(ItemDrawers, Drawers, ::testing::ValuesIn(kDrawers),
                         [](const auto& info) { return std::string(info.param.type); });

// Without a drawer object each member stops at its first step on it: what came before stays.
TEST(Drawers, AMissingDrawerEndsTheTapAtThatStep) {
  struct Case {
    const DrawerCase* drawer;
    bool itemShows;
    bool buttonHidden;
  };
  const Case cases[] = {
      {&kDrawers[0], false, false},  // "open" first
      {&kDrawers[1], true, false},   // the wait first, then "open"
      {&kDrawers[2], false, true},   // the button first, then "open"
      {&kDrawers[3], true, true},    // the button and the wait, then "open"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawer->type);
    test::ItemRoom room;
    GameObject& button = room.object("button");
    GameObject& item = room.object("item", false);
    room.add(c.drawer->type, {{"button", &button}, {c.drawer->item, &item}});
    room.step();
    room.tap(c.drawer->type, c.drawer->operation);
    room.runFor(1);
    EXPECT_EQ(item.activeSelf(), c.itemShows);
    EXPECT_EQ(!button.activeSelf(), c.buttonHidden);
  }
}

TEST(Drawers, TheVolumeDrawerFollowsThePlayerIn) {
  test::ItemRoom room;
  GameObject& drawer = room.object("drawer");
  Animator& anim = drawer.addComponent<Animator>();
  Behaviour& b = room.add("PICKUP32", {{"drawer", &drawer}});
  b.setEnabled(false);  // trigger events reach it all the same
  GameObject& volume = room.object("volume", true, "drawer2");
  auto& inside = volume.addComponent<BoxCollider>();
  GameObject& other = room.object("other", true, "drawer");
  auto& elsewhere = other.addComponent<BoxCollider>();
  room.step();

  b.onTriggerEnter(inside);
  EXPECT_TRUE(anim.getBool("open"));
  EXPECT_FALSE(anim.getBool("close"));
  b.onTriggerExit(elsewhere);
  EXPECT_TRUE(anim.getBool("open"));
  b.onTriggerExit(inside);
  EXPECT_FALSE(anim.getBool("open"));
  EXPECT_TRUE(anim.getBool("close"));
  b.onTriggerEnter(elsewhere);
  EXPECT_TRUE(anim.getBool("close"));
}

}  // namespace
}  // namespace nh::game
