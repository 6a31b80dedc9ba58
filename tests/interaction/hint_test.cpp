// Hints on screen: each gives way to the next once its advice is followed, and speaks of the
// controls in hand.
#include <gtest/gtest.h>

#include "interaction/hint.h"
#include "platform/components.h"
#include "platform/scene.h"
#include "support/frames.h"

namespace nh::game {
namespace {

struct Hints {
  test::TestGame game;
  GameObject& done = game.scene->createObject("Lights");
  GameObject& first = game.scene->createObject("Switch Hint");
  GameObject& second = game.scene->createObject("Desk Hint");
  TextLabel& label = first.addComponent<TextLabel>();
  Hint& hint = first.addComponent<Hint>();

  explicit Hints(bool android) {
    game.services.android = android;
    done.setActive(false);
    second.setActive(false);
    label.setText("Switch the torch on.");
    hint.done = &done;
    hint.next = &second;
  }
};

TEST(Hint, GivesWayToTheNextOnceFollowed) {
  Hints h(false);
  h.game.steps(3);
  EXPECT_TRUE(h.first.activeSelf());
  EXPECT_FALSE(h.second.activeSelf());
  h.done.setActive(true);
  h.game.step();
  EXPECT_FALSE(h.first.activeSelf());
  EXPECT_TRUE(h.second.activeSelf());
  // Followed is followed: the advice does not come back when the light goes out again.
  h.done.setActive(false);
  h.game.steps(2);
  EXPECT_FALSE(h.first.activeSelf());
  EXPECT_TRUE(h.second.activeSelf());
}

TEST(Hint, WordedForTheControlsInHand) {
  struct Case {
    bool android;
    const char *touch, *keys, *shown;
  } cases[] = {
      {true, "Tap the light button.", "Click the light button.", "Tap the light button."},
      {false, "Tap the light button.", "Click the light button.", "Click the light button."},
      {false, "Tap the light button.", "", "Switch the torch on."},  // no words: the label's own
  };
  for (const Case& c : cases) {
    Hints h(c.android);
    h.hint.touch = c.touch;
    h.hint.keys = c.keys;
    h.game.step();
    EXPECT_EQ(h.label.text(), c.shown) << c.android << " " << c.keys;
  }
}

TEST(Hint, WithoutANextItOnlyHides) {
  Hints h(true);
  h.hint.next = nullptr;
  h.done.setActive(true);
  h.game.step();
  EXPECT_FALSE(h.first.activeSelf());
  EXPECT_FALSE(h.second.activeSelf());
}

}  // namespace
}  // namespace nh::game
