// The look ray's table: which prompt buttons a hit shows and which drawers it opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "interaction/probe.h"
#include "interaction/probe_items.h"
#include "interaction/prompt.h"
#include "platform/components.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "support/frames.h"

namespace nh::game {
namespace {

using Item = test::NamedItem;
using Drawer = test::NamedDrawer;
using Plain = test::NamedBehaviour;

// Checks what LookProbe::apply does to a player object in a test scene, reading the result from
// which buttons are active and which animator flags are set. Player builds that object and
// remembers, by row name, the item or animator it made, so a test can compare whole sets of names
// at once. The usual path is to add behaviours, call apply with a tag, then read shown(), open()
// or enabled(). Members are initialised in the order they are declared, and player is created from
// game's scene, so game has to stay above it.
struct Player {
  test::TestGame game;
  GameObject* player = &game.scene->createObject("Player");
  std::map<std::string, PromptItem*> items;
  std::map<std::string, Animator*> drawers;
  Behaviour* chestLock = nullptr;  // PICKUP21
  LookProbe probe;

  // The button starts inactive, so a name found in shown() later means that apply turned it on.
  // Adding a name twice would leave both components on the player but only the newer one in the
  // map.
  Item& addItem(const std::string& name) {
    auto& item = player->addComponent<Item>(name);
    GameObject& button = game.scene->createObject(name + " button");
    button.setActive(false);
    item.button = &button;
    items[name] = &item;
    return item;
  }
  // The behaviour refers to the drawer object, while the map keeps that object's Animator, which
  // is where open() reads the flags.
  void addDrawer(const std::string& name) {
    auto& d = player->addComponent<Drawer>(name);
    GameObject& drawer = game.scene->createObject(name + " drawer");
    drawers[name] = &drawer.addComponent<Animator>();
    d.drawer = &drawer;
  }
  void addAll() {
    for (const char* n : test::kPromptItems) addItem(n);
    for (const char* n : test::kLookDrawers) addDrawer(n);
    // The lock starts switched off, so a test sees it change when a hit other than the chest
    // enables it.
    chestLock = &player->addComponent<Plain>("PICKUP21");
    chestLock->setEnabled(false);
  }
  // Reads through each item's button, so it must not be called once a test has cleared one; such a
  // test looks at single items instead.
  std::set<std::string> shown() const {
    std::set<std::string> out;
    for (auto& [name, item] : items)
      if (item->button->activeSelf()) out.insert(name);
    return out;
  }
  std::set<std::string> open() const {
    std::set<std::string> out;
    for (auto& [name, a] : drawers) {
      // The two flags must be opposite. Both set or both clear fails the test with the drawer's
      // name, yet the loop goes on and the set is built from "open" alone.
      EXPECT_NE(a->getBool("open"), a->getBool("close")) << name;
      if (a->getBool("open")) out.insert(name);
    }
    return out;
  }
  // Gives false for an absent behaviour as well as for a disabled one, so an EXPECT_FALSE on it
  // does not prove that the behaviour is there.
  bool enabled(const char* name) const {
    for (auto& c : player->components())
      if (std::string(c->typeName()) == name) return c->enabled();
    return false;
  }
};

TEST(Probe, EachTagShowsItsButtonsAndOpensItsDrawers) {
  struct Case {
    const char* tag;
    std::set<std::string> shown;
    std::set<std::string> open;
  };
  const Case cases[] = {
      {"torch", {"PICKUP"}, {}},
      {"battery", {"PICKUP1"}, {}},
      {"map", {"PICKUP2"}, {}},
      {"door", {"PICKUP5"}, {}},
      {"key", {"PICKUP6"}, {}},
      {"switch", {"PICKUP7"}, {}},
      {"stick", {"PICKUP8", "PICKUP23"}, {}},
      {"shoval", {"PICKUP9"}, {}},
      {"bangle", {"PICKUP10"}, {}},
      {"bangles", {"PICKUP11"}, {}},
      {"wood", {"PICKUP12"}, {}},
      {"necklace", {"PICKUP13"}, {}},
      {"body", {"PICKUP14"}, {}},
      {"drawer", {"PICKUP3"}, {"PICKUP31", "PICKUP32"}},
      {"drawer1", {"PICKUP15"}, {"PICKUP30"}},
      {"drawer2", {"PICKUP16"}, {}},
      {"drawer3", {"PICKUP18"}, {"PICKUP33"}},
      {"photo1", {"PICKUP17"}, {}},
      {"photo", {"PICKUP19", "PICKUP34"}, {}},
      {"door2", {"PICKUP20"}, {}},
      {"chest", {"PICKUP4", "PICKUP22"}, {}},
      {"stick1", {"PICKUP24"}, {}},
      {"stick2", {"PICKUP25"}, {}},
      {"stick3", {"PICKUP26"}, {}},
      {"stick4", {"PICKUP27"}, {}},
      {"doll", {"PICKUP28"}, {}},
      {"but", {"PICKUP29"}, {}},
      {"fire", {"fire"}, {}},
      {"Untagged", {}, {}},
      {"Torch", {}, {}},  // exact and case-sensitive
  };
  Player p;
  p.addAll();
  // One after another on the same player: every hit rewrites every row.
  for (const Case& c : cases) {
    p.probe.apply(*p.player, c.tag);
    EXPECT_EQ(p.shown(), c.shown) << c.tag;
    // The order of the rows matters here: "drawer" opens PICKUP31 and PICKUP32, and "drawer1" next
    // expects just PICKUP30, so the first two must have been closed again.
    EXPECT_EQ(p.open(), c.open) << c.tag;
  }
}

TEST(Probe, AChestHitLeavesTheLockBehavioursAloneAndAnyOtherHandsOver) {
  Player p;
  p.addAll();
  p.probe.apply(*p.player, "chest");
  EXPECT_TRUE(p.enabled("PICKUP4"));
  EXPECT_FALSE(p.enabled("PICKUP21"));
  p.probe.apply(*p.player, "Untagged");
  EXPECT_FALSE(p.enabled("PICKUP4"));
  EXPECT_TRUE(p.enabled("PICKUP21"));
  // Back at the chest: the flags stay as the last other hit left them.
  p.items["PICKUP4"]->setEnabled(true);
  // Both flags are now the reverse of what the "Untagged" hit left, so finding them unchanged
  // after the chest hit shows that apply wrote neither.
  p.chestLock->setEnabled(false);
  p.probe.apply(*p.player, "chest");
  EXPECT_TRUE(p.enabled("PICKUP4"));
  EXPECT_FALSE(p.enabled("PICKUP21"));
}

TEST(Probe, WorksOnWhicheverBehavioursThePlayerCarries) {
  Player p;
  p.addItem("PICKUP");
  p.addDrawer("PICKUP31");
  // Named like a row's behaviour but not a prompt item: left alone, as an absent one is.
  p.player->addComponent<Plain>("PICKUP1");
  p.probe.apply(*p.player, "torch");
  EXPECT_EQ(p.shown(), std::set<std::string>{"PICKUP"});
  EXPECT_EQ(p.open(), std::set<std::string>{});
  // One added later is found without any change to the probe.
  p.addItem("PICKUP34");
  // The "photo" row lists PICKUP19 and PICKUP34. This player carries only the second, so the
  // expected set has one name.
  p.probe.apply(*p.player, "photo");
  EXPECT_EQ(p.shown(), std::set<std::string>{"PICKUP34"});
  p.probe.apply(*p.player, "drawer");
  EXPECT_EQ(p.open(), std::set<std::string>{"PICKUP31"});
  EXPECT_TRUE(p.shown().empty());
}

TEST(Probe, ACopiedPlayerDrivesItsOwnButtons) {
  Player p;
  auto& item = p.player->addComponent<Item>("PICKUP");
  // The button is a child of the player, so instantiate copies it too and the copy's own button
  // can be found by name.
  item.button = &p.game.scene->createObject("Button", p.player);
  item.button->setActive(false);
  p.probe.apply(*p.player, "Untagged");  // fills the probe's lookups for the original
  GameObject& copy = p.game.scene->instantiate(*p.player);
  // The copied probe takes along what it looked up for the original player. Applied to another
  // object it must not reuse that, or the original's button would light up.
  LookProbe copied = p.probe;
  copied.apply(copy, "torch");
  EXPECT_TRUE(copy.child("Button")->activeSelf());
  EXPECT_FALSE(item.button->activeSelf());
}

TEST(Probe, MarksTheButtonsItShowsAsPromptsForTheKeyboard) {
  Player p;
  Button& take = p.addItem("PICKUP").button->addComponent<Button>();
  Button& other = p.game.scene->createObject("Torch switch").addComponent<Button>();
  p.probe.apply(*p.player, "Untagged");
  // The "Untagged" hit shows no button, so the mark does not depend on the button being visible at
  // that moment.
  EXPECT_TRUE(take.prompt);
  EXPECT_FALSE(other.prompt);
}

TEST(Probe, AnUnassignedButtonEndsTheProbeAtItsRow) {
  Player p;
  p.addAll();
  p.items["PICKUP6"]->button = nullptr;  // the "key" row
  // A "torch" hit would hide this button. Turned on beforehand, it stays on only if the probe
  // ended before reaching its row.
  p.items["PICKUP23"]->button->setActive(true);
  Scene::guarded([&] { p.probe.apply(*p.player, "torch"); });
  EXPECT_TRUE(p.items["PICKUP"]->button->activeSelf());        // rows before it are done
  EXPECT_TRUE(p.items["PICKUP23"]->button->activeSelf());      // rows after it are not
  // A drawer without its animator object the same way.
  Player q;
  q.addAll();
  q.player->getComponent<LookDrawer>()->drawer = nullptr;
  q.items["PICKUP34"]->button->setActive(true);
  Scene::guarded([&] { q.probe.apply(*q.player, "torch"); });
  EXPECT_TRUE(q.items["PICKUP"]->button->activeSelf());
  EXPECT_TRUE(q.items["PICKUP34"]->button->activeSelf());
}

}  // namespace
}  // namespace nh::game
