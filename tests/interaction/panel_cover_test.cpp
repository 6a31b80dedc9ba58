// The on-screen controls step aside while a panel holds the view, and come back after.
#include <gtest/gtest.h>

#include "interaction/panel_cover.h"
#include "platform/scene.h"
#include "support/frames.h"

namespace nh::game {
namespace {

struct Screen {
  test::TestGame game;
  GameObject& canvas = game.scene->createObject("Canvas");
  GameObject& controls = game.scene->createObject("Controls");
  GameObject& gameOver = game.scene->createObject("Game Over");
  GameObject& face = game.scene->createObject("Scare");
  PanelCover& cover = canvas.addComponent<PanelCover>();

  Screen() {
    gameOver.setActive(false);
    face.setActive(false);
    cover.controls = &controls;
    cover.panels = {Ref<GameObject>(&gameOver), Ref<GameObject>(&face)};
  }
};

TEST(PanelCover, ControlsOffWhileAnyPanelIsShown) {
  Screen s;
  s.game.step();
  EXPECT_TRUE(s.controls.activeSelf());
  s.face.setActive(true);
  s.game.step();
  EXPECT_FALSE(s.controls.activeSelf());
  s.gameOver.setActive(true);
  s.face.setActive(false);  // the face gives way to the panel: still covered
  s.game.step();
  EXPECT_FALSE(s.controls.activeSelf());
  s.gameOver.setActive(false);
  s.game.step();
  EXPECT_TRUE(s.controls.activeSelf());
}

TEST(PanelCover, LeavesControlsACutSceneHidTo) {
  Screen s;
  s.controls.setActive(false);  // a cut-scene holds the view
  s.gameOver.setActive(true);
  s.game.step();
  s.gameOver.setActive(false);
  s.game.step();
  EXPECT_FALSE(s.controls.activeSelf()) << "the cut-scene shows them again, not the cover";
}

TEST(PanelCover, ControlsShownAgainUnderAPanelStepAsideAgain) {
  Screen s;
  s.gameOver.setActive(true);
  s.game.step();
  s.controls.setActive(true);  // a cut-scene ends behind the panel and gives the controls back
  s.game.step();
  EXPECT_FALSE(s.controls.activeSelf());
  s.gameOver.setActive(false);
  s.game.step();
  EXPECT_TRUE(s.controls.activeSelf());
}

TEST(PanelCover, ThePromptsStepAsideLikeTheControls) {
  Screen s;
  GameObject& prompts = s.game.scene->createObject("Prompts");
  s.cover.prompts = &prompts;
  s.gameOver.setActive(true);
  s.game.step();
  EXPECT_FALSE(prompts.activeSelf());
  prompts.setActive(true);  // a chest opens under its keypad and offers its prompts again
  s.game.step();
  EXPECT_FALSE(prompts.activeSelf());
  EXPECT_FALSE(s.controls.activeSelf());
  s.gameOver.setActive(false);
  s.game.step();
  EXPECT_TRUE(prompts.activeSelf());
  EXPECT_TRUE(s.controls.activeSelf());
  // Hidden by someone else before the panel came up: left hidden after it.
  prompts.setActive(false);
  s.face.setActive(true);
  s.game.step();
  s.face.setActive(false);
  s.game.step();
  EXPECT_FALSE(prompts.activeSelf());
  EXPECT_TRUE(s.controls.activeSelf());
}

TEST(PanelCover, AGonePanelHoldsNothing) {
  Screen s;
  s.face.setActive(true);
  s.game.step();
  s.game.scene->destroy(&s.face);
  s.game.steps(2);
  EXPECT_TRUE(s.controls.activeSelf());
}

}  // namespace
}  // namespace nh::game
