// The mark at the centre of the view: dim while nothing is offered, bright while a prompt of
// an item on the player can be tapped.
#include <gtest/gtest.h>

#include "interaction/aim_mark.h"
#include "interaction/probe_items.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "support/frames.h"

namespace nh::game {
namespace {

// Sets up a mark and a player whose one item has a prompt button, then checks the mark's colour
// after stepping the game. The mark is given only the player and has to find the prompt through
// the item on it.
struct Aim {
  test::TestGame game;
  GameObject& player = game.scene->createObject("Player");
  GameObject& button = game.scene->createObject("Take Key");
  GameObject& mark = game.scene->createObject("Aim");
  Button& tap = button.addComponent<Button>();
  Image& image = mark.addComponent<Image>();
  AimMark& aim = mark.addComponent<AimMark>();

  Aim() {
    player.addComponent<test::NamedItem>("PICKUP6").button = &button;
    button.setActive(false);
    aim.player = &player;
  }
};

TEST(AimMark, BrightExactlyWhileAPromptCanBeTapped) {
  struct Case {
    const char* what;
    bool shown, interactable, withPlayer;
    bool bright;
  } cases[] = {
      {"nothing offered", false, true, true, false},
      {"the prompt shown", true, true, true, true},
      {"shown but not tappable", true, false, true, false},
      {"no player given", true, true, false, false},
  };
  for (const Case& c : cases) {
    Aim a;
    a.button.setActive(c.shown);
    a.tap.interactable = c.interactable;
    // The prompt is still shown and tappable, but without a player there is no item to find it
    // through, so the mark stays dim.
    if (!c.withPlayer) a.aim.player = nullptr;
    a.game.steps(2);
    // Compared with the component's own colours, so changing those does not break the test.
    EXPECT_EQ(a.image.color, c.bright ? a.aim.bright : a.aim.dim) << c.what;
  }
}

TEST(AimMark, FollowsThePromptFrameByFrame) {
  Aim a;
  a.game.step();
  EXPECT_EQ(a.image.color, a.aim.dim);
  a.button.setActive(true);
  a.game.step();
  EXPECT_EQ(a.image.color, a.aim.bright);
  // The mark has to go back to dim within one step, so its colour must follow the prompt in both
  // directions.
  a.button.setActive(false);
  a.game.step();
  EXPECT_EQ(a.image.color, a.aim.dim);
}

}  // namespace
}  // namespace nh::game
