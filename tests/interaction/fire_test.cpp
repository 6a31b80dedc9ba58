// Fire-making: the fireplace usable only with both items carried, lighting through the look ray
// and through the fireplace's volume, the new items 600 s later, the wood put out for good, and
// the bangle and necklace dropped into the fire.
#include <gtest/gtest.h>

#include "interaction/fire.h"
#include "interaction/pickup_fixture.h"
#include "platform/physics.h"

namespace nh::game {
namespace {

// Checks fire-making from carried items to burnt-out wood, with behaviours created by type name
// and wired by field name. The active flags of the carried wood and matches decide whether the
// hearth's collider is enabled; a tap then hides both, shows the laid wood and flames, and leads
// to new items 600 s later. Separate rooms test the behaviour that puts the wood out and the one
// that drops jewellery once wood is laid. Times are measured from the tap or from the moment an
// object was shown, to within about a frame.
struct Fireplace {
  test::ItemRoom room;
  GameObject& wood = room.object("Wood", false);
  GameObject& matches = room.object("Matches", false);
  GameObject& laid = room.object("Laid", false);
  GameObject& flames = room.object("Flames", false);
  GameObject& hearth = room.object("Hearth", true, "fire");
  GameObject& prompt = room.object("Prompt", false);
  CapsuleCollider& collider = hearth.addComponent<CapsuleCollider>();
  // Starts disabled, so finding it enabled later proves that the behaviour saw both items.
  Fireplace() { collider.setEnabled(false); }
  // The field for the flames is called "fire1" in the type fire and "fire11" in the type fire1, so
  // the caller passes its name. The map is returned by value and a test can add entries of its
  // own.
  std::map<std::string, GameObject*> refs(const char* effect) {
    return {{"wood", &wood},         {"wood1", &laid},       {"matchbox", &matches},
            {effect, &flames},       {"fireplace", &hearth}, {"button", &prompt}};
  }
};

TEST(Fire, TheFireplaceIsUsableOnlyWithWoodAndMatchesAndLightingUsesBothUp) {
  for (const char* type : {"fire", "fire1"}) {
    SCOPED_TRACE(type);
    Fireplace f;
    auto refs = f.refs(type == std::string("fire") ? "fire1" : "fire11");
    if (type == std::string("fire1")) {
      // Only fire1 is given spawners. They sit on objects of their own, and its fields "woood" and
      // "match" refer to those objects.
      for (const char* spawner : {"woodSpwan", "matchSpwan"}) {
        GameObject& o = f.room.object(spawner);
        o.attach(gameRegistry().create(spawner));
        refs[spawner == std::string("woodSpwan") ? "woood" : "match"] = &o;
      }
    }
    f.room.add(type, refs);
    f.wood.setActive(true);
    f.room.steps(3);
    EXPECT_FALSE(f.collider.enabled()) << "only the wood";
    f.matches.setActive(true);
    f.room.step();
    EXPECT_TRUE(f.collider.enabled());
    f.prompt.setActive(true);
    ASSERT_TRUE(f.room.tap(type, "play"));
    EXPECT_FALSE(f.wood.activeSelf() || f.matches.activeSelf());
    EXPECT_TRUE(f.laid.activeSelf() && f.flames.activeSelf());
    EXPECT_FALSE(f.prompt.activeSelf());
    EXPECT_FALSE(f.collider.enabled());
    // The tap hid both items, so this frame's check finds neither and must not enable the collider
    // again.
    f.room.step();
    EXPECT_FALSE(f.collider.enabled()) << "not offered again without new items";
  }
}

TEST(Fire, TheVolumeOfTheFireplaceShowsAndHidesThePrompt) {
  Fireplace f;
  auto& lighting = static_cast<fire1&>(f.room.add("fire1", f.refs("fire11")));
  GameObject& other = f.room.object("Other", true, "drawer2");
  // A second collider on the object tagged "fire". The events are called directly with a collider,
  // so the test needs no player walking in, and only the tag of the collider's object tells the
  // two volumes apart.
  auto& volume = f.hearth.addComponent<BoxCollider>();
  auto& elsewhere = other.addComponent<BoxCollider>();
  f.room.step();
  lighting.onTriggerEnter(elsewhere);
  EXPECT_FALSE(f.prompt.activeSelf());
  lighting.onTriggerEnter(volume);
  EXPECT_TRUE(f.prompt.activeSelf());
  lighting.onTriggerExit(elsewhere);
  EXPECT_TRUE(f.prompt.activeSelf());
  lighting.onTriggerExit(volume);
  EXPECT_FALSE(f.prompt.activeSelf());
}

TEST(Fire, NewWoodAndMatchesComeExactly600SecondsAfterLighting) {
  Fireplace f;
  GameObject& woodSpot = f.room.object("WoodSpot");
  GameObject& matchSpot = f.room.object("MatchSpot");
  GameObject& newWood = f.room.object("NewWood", false);
  GameObject& newMatches = f.room.object("NewMatches", false);
  auto refs = f.refs("fire11");
  refs["woood"] = &woodSpot;
  refs["match"] = &matchSpot;
  woodSpot.attach(gameRegistry().create("woodSpwan"));
  matchSpot.attach(gameRegistry().create("matchSpwan"));
  // The points go in before the first step because the start event already places an item. With an
  // empty list nothing would appear then.
  woodSpot.getComponent<woodSpwan>()->point.emplace_back(&newWood);
  matchSpot.getComponent<matchSpwan>()->point.emplace_back(&newMatches);
  f.room.add("fire1", refs);
  f.room.step();
  ASSERT_TRUE(newWood.activeSelf() && newMatches.activeSelf()) << "placed at the start";
  // Both are hidden again, so that the next time they show it can only be the refill after
  // lighting.
  newWood.setActive(false);  // taken
  newMatches.setActive(false);
  f.wood.setActive(true);
  f.matches.setActive(true);
  f.room.runFor(5);
  const double lit = f.room.time();
  ASSERT_TRUE(f.room.tap("fire1", "play"));
  while (!newWood.activeSelf()) f.room.step();
  // Lit at about 5 s, the fire brings new wood at about 605 s. The tolerance is one frame, because
  // the wait can only end on a frame, plus a little for rounding.
  EXPECT_NEAR(f.room.time() - lit, 600, 1.0 / 60 + 1e-6);
  EXPECT_TRUE(newMatches.activeSelf()) << "in the same frame";
}

TEST(Fire, SpawnersPlaceOneItemOrNothingWithoutPoints) {
  // No point, a single one and a real choice: the result must be 0, 1 and 1 items shown.
  for (int points : {0, 1, 4}) {
    SCOPED_TRACE(points);
    test::ItemRoom room;
    std::vector<GameObject*> items;
    for (int i = 0; i < points; ++i) items.push_back(&room.object("Item" + std::to_string(i), false));
    auto& spawner = static_cast<woodSpwan&>(room.add("woodSpwan", {}));
    for (GameObject* o : items) spawner.point.emplace_back(o);
    room.step();
    int shown = 0;
    for (GameObject* o : items) shown += o->activeSelf();
    EXPECT_EQ(shown, points ? 1 : 0);
  }
}

struct Destroyer {
  test::ItemRoom room;
  GameObject& wood = room.object("Wood", false);
  GameObject& flames = room.object("Flames", false);
  Destroyer() { room.add("wooddestroy", {{"wood", &wood}, {"fire", &flames}}); }
};

TEST(Fire, TheWoodGoesOut600SecondsAfterItAppearedAndStaysOut) {
  Destroyer d;
  // Two seconds pass with the wood hidden. A countdown running from the start of the scene would
  // put it out 598 s after it was shown, and the check below would fail.
  d.room.runFor(2);
  d.wood.setActive(true);
  d.flames.setActive(true);
  const double shown = d.room.time();
  while (d.wood.activeSelf()) d.room.step();
  // Counted from the first frame event that sees the wood, the frame after it was shown here.
  EXPECT_NEAR(d.room.time() - shown, 600 + 1.0 / 60, 1.0 / 60 + 1e-6);
  EXPECT_FALSE(d.flames.activeSelf());
  // Lit again, at any later time, it is put out within the frame.
  for (double later : {1.0, 37.5, 400.0}) {
    // Only one frame follows each relighting, so a behaviour that began a new 600 s countdown
    // would leave the wood showing and fail here.
    d.room.runFor(later);
    d.wood.setActive(true);
    d.flames.setActive(true);
    d.room.step();
    EXPECT_FALSE(d.wood.activeSelf()) << later;
    EXPECT_FALSE(d.flames.activeSelf()) << later;
  }
}

TEST(Fire, DroppingTheNecklaceShowsItFallingFor5SecondsAndRemovesObAt6) {
  test::ItemRoom room;
  GameObject& laid = room.object("Laid", false);
  GameObject& drop1 = room.object("DropBangles", false);
  GameObject& drop2 = room.object("DropNecklace", false);
  GameObject& bangle = room.object("Bangle");
  GameObject& bangle1 = room.object("Bangle1");
  GameObject& falling = room.object("FallingBangle", false);
  GameObject& necklace = room.object("Necklace");
  GameObject& fallingNecklace = room.object("FallingNecklace", false);
  GameObject& ob = room.object("Ob");
  room.add("drop", {{"wood", &laid}, {"button", &drop1}, {"button1", &drop2}, {"bangle", &bangle},
                    {"bangle1", &bangle1}, {"bangle2", &falling}, {"necklace", &necklace},
                    {"necklace1", &fallingNecklace}, {"ob", &ob}});
  room.steps(2);
  EXPECT_FALSE(drop1.activeSelf() || drop2.activeSelf()) << "no fire laid yet";
  laid.setActive(true);
  room.step();
  EXPECT_TRUE(drop1.activeSelf() && drop2.activeSelf());
  laid.setActive(false);
  room.step();
  EXPECT_TRUE(drop1.activeSelf() && drop2.activeSelf()) << "nothing hides them again";

  ASSERT_TRUE(room.tap("drop", "bangleplay"));
  EXPECT_FALSE(bangle.activeSelf() || bangle1.activeSelf());
  EXPECT_TRUE(falling.activeSelf());
  // No frame runs between the two taps, so this one time serves as the start for both the bangles
  // and the necklace.
  const double dropped = room.time();
  ASSERT_TRUE(room.tap("drop", "necklaceplay"));
  EXPECT_FALSE(necklace.activeSelf());
  EXPECT_TRUE(fallingNecklace.activeSelf());
  while (room.exists("FallingNecklace")) room.step();
  // The loop above asks for the object by name because it is removed from the scene, not just
  // hidden. Ob is only deactivated, one second later, so its reference can still be read.
  EXPECT_NEAR(room.time() - dropped, 5, 1.0 / 60 + 1e-6);
  EXPECT_FALSE(room.exists("FallingBangle"));
  EXPECT_TRUE(ob.activeSelf());
  while (ob.activeSelf()) room.step();
  EXPECT_NEAR(room.time() - dropped, 6, 1.0 / 60 + 1e-6);
  // A second tap once the falling things are gone changes nothing and throws nothing.
  ASSERT_TRUE(room.tap("drop", "necklaceplay"));
  ASSERT_TRUE(room.tap("drop", "bangleplay"));
  // Gives whatever the repeated taps started a frame to run in, where a step on a removed object
  // would show.
  room.step();
}

// There are no expectations: the test passes when no missing reference lets an error out of a
// start event, a frame event or a tap.
TEST(Fire, UnassignedReferencesEndTheirSteps) {
  test::ItemRoom room;
  for (const char* type : {"fire", "fire1", "woodSpwan", "matchSpwan", "wooddestroy", "drop"})
    room.add(type, {});
  room.step();
  for (const char* type : {"fire", "fire1"}) room.tap(type, "play");
  room.tap("woodSpwan", "waiting");
  room.tap("drop", "bangleplay");
  room.tap("drop", "necklaceplay");
  // Runs on for two seconds so that sequences begun by the taps also advance past their first
  // frame.
  room.runFor(2);
}

}  // namespace
}  // namespace nh::game
