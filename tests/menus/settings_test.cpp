// The settings screen: the difficulty toggles against the store, and the quality buttons.
#include <gtest/gtest.h>

#include "menu_rig.h"
#include "menus/settings.h"

namespace nh::game {
namespace {

using test::MenuRig;

// Builds a settings scene in code, drives it with toggle clicks and held buttons, and checks what
// is shown, stored and set as the quality level. One index from 0 to 3 runs through the toggles,
// the marks, the rows from shown() and marked(), and the expected numbers, so their orders must
// stay in step. The constructor makes the first visit; a further open() makes another with the
// store's contents kept, and points every member at the new scene's objects, so pointers copied
// earlier must not be used after it.
struct Screen : MenuRig {
  Toggle* toggles[4];
  SettingsManager* manager;
  GameObject* marks[4];
  quality* chooser;

  Screen() { open(); }
  // A visit of the settings scene: the toggles as the scene file has them (Faster on).
  void open() {
    revisit();
    GameObject& m = object("Settings");
    manager = &m.addComponent<SettingsManager>();
    const char* handlers[4] = {"OnToggleFastDifficulty", "OnToggleFasterDifficulty",
                               "OnToggleFastestDifficulty", "OnToggleUltaDifficulty"};
    Ref<Toggle>* fields[4] = {&manager->fastDifficulty, &manager->fasterDifficulty,
                              &manager->fastestDifficulty, &manager->UltraDifficulty};
    for (int k = 0; k < 4; ++k) {
      toggles[k] = &object("Toggle").addComponent<Toggle>();
      // The shared group makes the choice exclusive: clicking toggle 3 also turns toggle 1 off.
      toggles[k]->group = "difficulty";
      toggles[k]->onValueChanged.push_back(bind(m, "SettingsManager", handlers[k]));
      fields[k]->reset(toggles[k]);
    }
    chooser = &m.addComponent<quality>();
    Ref<GameObject>* slots[4] = {&chooser->select1, &chooser->select21, &chooser->select31,
                                 &chooser->select41};
    for (int k = 0; k < 4; ++k) {
      // Only mark 1 starts active, which gives the row {false, true, false, false} before a button
      // is pressed.
      marks[k] = &object("Mark", k == 1);
      slots[k]->reset(marks[k]);
    }
    for (const char* name : {"low", "medium", "high", "ultra"})
      object(name).addComponent<VirtualButton>().button = name;
    // Tests read the screen right after open(), so its first frame has to run here.
    frame();
  }
  std::vector<bool> shown() const {
    std::vector<bool> on;
    for (Toggle* t : toggles) on.push_back(t->isOn());
    return on;
  }
  std::vector<bool> marked() const {
    std::vector<bool> on;
    for (GameObject* m : marks) on.push_back(m->activeSelf());
    return on;
  }
};

using Row = std::vector<bool>;

TEST(Difficulty, AnEmptyStoreShowsFasterAndUltraChosenIsShownOnTheNextVisit) {
  Screen s;
  EXPECT_EQ(s.shown(), (Row{false, true, false, false}));
  EXPECT_EQ(s.manager->difficulty(), 1);
  s.toggles[3]->click();
  // The fallback -1 lies outside 0 to 3, so a missing key can't pass for a stored choice.
  EXPECT_EQ(s.store.getInt("difficulty", -1), 3);
  EXPECT_EQ(s.shown(), (Row{false, false, false, true}));
  EXPECT_TRUE(s.store.unsaved()) << "kept without an explicit save, written on quit";
  s.open();
  EXPECT_EQ(s.shown(), (Row{false, false, false, true}));
  EXPECT_EQ(s.manager->difficulty(), 3);
}

TEST(Difficulty, ATurnedOffToggleStoresNothing) {
  Screen s;
  // The first visit has already stored 1; without the delete, the key would exist whatever the
  // toggle did.
  s.store.deleteKey("difficulty");
  s.toggles[1]->setIsOn(false);
  EXPECT_FALSE(s.store.hasKey("difficulty"));
  EXPECT_EQ(s.manager->difficulty(), 1);
}

TEST(Difficulty, StoredValuesThatNameNoDifficulty) {
  struct Case {
    const char* what;
    void (*put)(Store&);
    Row shown;
    int current;
  };
  // An integer comes back unchanged even when no toggle matches it. Other types are not converted:
  // "3" and 2.0f both give the default 1, not 3 or 2.
  const Case cases[] = {
      {"out of range", [](Store& s) { s.setInt("difficulty", 7); }, {false, false, false, false}, 7},
      {"negative", [](Store& s) { s.setInt("difficulty", -1); }, {false, false, false, false}, -1},
      {"a string", [](Store& s) { s.setString("difficulty", "3"); }, {false, true, false, false}, 1},
      {"a float", [](Store& s) { s.setFloat("difficulty", 2.0f); }, {false, true, false, false}, 1},
  };
  for (const Case& c : cases) {
    Screen s;
    c.put(s.store);
    s.open();
    EXPECT_EQ(s.shown(), c.shown) << c.what;
    EXPECT_EQ(s.manager->difficulty(), c.current) << c.what;
  }
  Screen s;
  s.store.setString("difficulty", "3");
  s.open();  // the Faster toggle, turned on by the start, stores its value over the string
  EXPECT_EQ(s.store.getInt("difficulty", -1), 1);
}

TEST(Quality, LowAndUltraHeldAtOnceEndEachFrameAtUltraWithOnlyItsMark) {
  Screen s;
  s.input.setButton("low", true);
  s.input.setButton("ultra", true);
  for (int i = 0; i < 3; ++i) {
    s.frame();
    EXPECT_EQ(s.scene->qualityLevel(), 3);
    EXPECT_EQ(s.marked(), (Row{false, false, false, true}));
  }
  // "low" is still held, so the next frame drops the level from 3 to 0.
  s.input.setButton("ultra", false);
  s.frame();
  EXPECT_EQ(s.scene->qualityLevel(), 0);
  EXPECT_EQ(s.marked(), (Row{true, false, false, false}));
}

TEST(Quality, TheManagersButtonsSetTheLevelLeaveTheMarksAndStoreNothing) {
  Screen s;
  const char* ops[4] = {"low", "medium", "high", "ultra"};
  // Saving clears the unsaved state, so the last check sees only writes made by the four calls.
  s.store.save();  // the start stored the difficulty it showed
  for (int level = 0; level < 4; ++level) {
    ASSERT_TRUE(s.scene->invoke(s.manager->gameObject(), "SettingsManager", ops[level]));
    EXPECT_EQ(s.scene->qualityLevel(), level);
    EXPECT_EQ(s.marked(), (Row{false, true, false, false}));
  }
  EXPECT_FALSE(s.store.unsaved());
}

}  // namespace
}  // namespace nh::game
