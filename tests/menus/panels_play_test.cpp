// The panels of play, as prefabs on a screen of their own: the pause button (tapped, Escape,
// the focus lost), the hint, the catch's game over and the end of a chapter.
#include <gtest/gtest.h>

#include "menu_game.h"

namespace nh {
namespace {

using test::Game;
using test::kScreens;

const std::string kRoom = std::string(NH_TEST_DIR) + "/scenes/panels_room.json";

TEST(PlayPanels, PauseFreezesUntilResumeAndMainMenuLeavesAtNormalSpeed) {
  for (const auto& s : kScreens) {
    for (int how = 0; how < 3; ++how) {
      Game g(s);
      g.open(kRoom);
      if (how == 0) g.tap("Pause/Pause Button");
      if (how == 1) g.key(Key::Escape);  // the desktop's pause key, not the back key
      if (how == 2) g.event(WindowEvent::Type::FocusLost);
      EXPECT_EQ(g.runtime.services().timeScale, 0) << s.what << " " << how;
      EXPECT_TRUE(g.find("Pause/Panel").activeSelf());
      g.tap("Pause/Panel/Content/Resume");
      EXPECT_EQ(g.runtime.services().timeScale, 1);
      EXPECT_FALSE(g.find("Pause/Panel").activeSelf());
    }
    Game g(s);
    g.open(kRoom);
    g.tap("Pause/Pause Button");
    g.tap("Pause/Panel/Content/Main Menu");
    EXPECT_EQ(g.at(), "Main Menu");
    EXPECT_EQ(g.runtime.services().timeScale, 1);
  }
}

TEST(PlayPanels, TheHintShowsWhilePlayGoesOn) {
  Game g(kScreens[1]);
  g.open(kRoom);
  g.tap("Hint/Hint Button");
  EXPECT_TRUE(g.find("Hint/Panel").activeSelf());
  EXPECT_EQ(g.runtime.services().timeScale, 1);
  g.tap("Hint/Panel/Content/Close");
  EXPECT_FALSE(g.find("Hint/Panel").activeSelf());
}

// Try Again plays again what the player was playing: each fixture with the panel, and a scene
// run from a file that is in no index (the chapters' own tests tap theirs).
TEST(PlayPanels, GameOverTriesTheSceneAgainOrLeavesAtNormalSpeed) {
  const std::pair<std::string, std::string> scenes[] = {
      {kRoom, "Panels Room"}, {"Test Catch", "Test Catch"}, {"Test Ending", "Test Ending"}};
  for (const auto& [open, name] : scenes) {
    for (const char* button : {"Try Again", "Main Menu"}) {
      Game g(kScreens[0]);
      g.open(open);
      ASSERT_EQ(g.at(), name);
      g.runtime.services().timeScale = 0;
      g.find("Game Over/Panel").setActive(true);
      g.frame();
      g.tap(std::string("Game Over/Panel/Content/") + button);
      EXPECT_EQ(g.at(), std::string(button) == "Try Again" ? name : "Main Menu") << open;
      EXPECT_EQ(g.runtime.services().timeScale, 1) << open << " " << button;
      if (std::string(button) == "Try Again") {
        EXPECT_EQ(g.runtime.services().clock.sceneTime, 0) << open << ": from its beginning";
      }
    }
  }
}

TEST(PlayPanels, TheEndPanelUnlocksChapter2WhichTheChapterChoiceThenOffers) {
  Game g(kScreens[0]);
  g.open(kRoom);
  g.find("End/Panel").setActive(true);
  g.frame();
  EXPECT_EQ(g.store.getInt("Levels", -1), 1);
  EXPECT_FALSE(g.find("End/Panel/Content/Locked Note").activeSelf());
  g.tap("End/Panel/Content/Main Menu");
  g.tap("Menu/Play");
  ASSERT_EQ(g.at(), "Main Menu 1");
  EXPECT_TRUE(g.find("Menu/Chapter 2").activeSelf());
  EXPECT_FALSE(g.find("Menu/Chapter 2 Locked").activeSelf());
  g.open(kRoom);
  g.find("End/Panel").setActive(true);
  g.frame();
  g.tap("End/Panel/Content/Next Chapter");
  EXPECT_EQ(g.at(), "Chapter 2");
}

}  // namespace
}  // namespace nh
