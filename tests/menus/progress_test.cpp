// The level-unlock record: what `save` hides and stores on each call and visit, and what the
// chapter choice shows from it.
#include <gtest/gtest.h>

#include "menu_rig.h"
#include "menus/progress.h"
#include "support/temp_path.h"

namespace nh::game {
namespace {

using test::MenuRig;

struct Record : MenuRig {
  std::filesystem::path file = test::tempPath("levels_" + std::to_string(++count) + ".json");
  std::unique_ptr<PersistentStore> disk = PersistentStore::open(file);
  GameObject* entries[2];
  save* unlocks;
  static inline int count = 0;

  Record() {
    game.services.store = disk.get();
    visit();
  }
  void visit() {
    revisit();
    entries[0] = &object("Chapter 2 Lock");
    entries[1] = &object("Chapter 3 Lock");
    unlocks = &object("Progress").addComponent<save>();
    unlocks->LevelButtons = {Ref<GameObject>(entries[0]), Ref<GameObject>(entries[1])};
  }
  void unlock() { ASSERT_TRUE(scene->invoke(unlocks->gameObject(), "save", "UnlockLevel")); }
  // What a new run of the game would read back from the disk.
  int onDisk() const { return PersistentStore::open(file)->getInt("Levels", -1); }
};

TEST(LevelProgress, EachUnlockHidesTheNextEntryAndSavesTheCountTwiceAtMostPerVisit) {
  Record r;
  r.unlock();
  EXPECT_FALSE(r.entries[0]->activeSelf());
  EXPECT_TRUE(r.entries[1]->activeSelf());
  EXPECT_EQ(r.onDisk(), 1) << "saved explicitly, not left for the quit";
  r.unlock();
  EXPECT_FALSE(r.entries[1]->activeSelf());
  EXPECT_EQ(r.onDisk(), 2);
  r.entries[1]->setActive(true);
  r.disk->setInt("Levels", 5);  // something else wrote meanwhile: a third call leaves it be
  r.unlock();
  EXPECT_TRUE(r.entries[1]->activeSelf());
  EXPECT_EQ(r.disk->getInt("Levels"), 5);

  // A new visit starts over: the entries as the scene has them, and one call stores 1 again.
  r.visit();
  EXPECT_TRUE(r.entries[0]->activeSelf());
  r.unlock();
  EXPECT_FALSE(r.entries[0]->activeSelf());
  EXPECT_EQ(r.onDisk(), 1);
}

TEST(LevelProgress, AListShorterThanTwoIsNamedAndItsCallEndsBeforeTheStoreIsTouched) {
  Record r;
  r.unlocks->LevelButtons.resize(1);
  std::vector<std::string> problems;
  r.unlocks->checkSetup(problems);
  EXPECT_EQ(problems.size(), 1u);
  r.disk->setInt("Levels", 2);
  r.disk->save();
  r.unlock();
  r.unlock();  // no second entry: this call ends at the missing entry
  EXPECT_EQ(r.onDisk(), 1);
  r.unlock();
  EXPECT_EQ(r.onDisk(), 1);
}

TEST(LevelProgress, TheEndPanelRecordsTheUnlockWhenItIsFirstShown) {
  Record r;
  GameObject& panel = r.unlocks->gameObject();
  panel.setActive(false);
  panel.addComponent<LevelDone>();
  r.frame();
  EXPECT_EQ(r.onDisk(), -1);
  panel.setActive(true);
  r.frame();
  r.frame();
  EXPECT_EQ(r.onDisk(), 1);
  EXPECT_FALSE(r.entries[0]->activeSelf());
  EXPECT_TRUE(r.entries[1]->activeSelf()) << "once per visit of the chapter";
}

TEST(LevelProgress, TheChapterChoiceShowsWhatTheStoreUnlocked) {
  struct Case {
    const char* what;
    void (*put)(Store&);
    int unlocked;
  };
  const Case cases[] = {
      {"nothing stored", [](Store&) {}, 0},
      {"one unlock", [](Store& s) { s.setInt("Levels", 1); }, 1},
      {"more than the game has", [](Store& s) { s.setInt("Levels", 2); }, 1},
      {"a huge count", [](Store& s) { s.setInt("Levels", 2147483647); }, 1},
      {"a negative count", [](Store& s) { s.setInt("Levels", -4); }, 0},
      {"a string", [](Store& s) { s.setString("Levels", "2"); }, 0},
      {"a float", [](Store& s) { s.setFloat("Levels", 1.0f); }, 0},
  };
  for (const Case& c : cases) {
    MenuRig r;
    c.put(r.store);
    GameObject& locked = r.object("Chapter 2 Locked");
    GameObject& open = r.object("Chapter 2", false);
    auto& show = r.object("Chooser").addComponent<ShowLevels>();
    show.locked = {Ref<GameObject>(&locked)};
    show.unlocked = {Ref<GameObject>(&open)};
    r.frame();
    EXPECT_EQ(open.activeSelf(), c.unlocked == 1) << c.what;
    EXPECT_EQ(locked.activeSelf(), c.unlocked == 0) << c.what;
  }
}

}  // namespace
}  // namespace nh::game
