// Taking items: which members destroy their world item and which only deactivate it, who hides
// the prompt and when, and what a missing reference leaves undone.
#include <gtest/gtest.h>

#include "interaction/pickup_fixture.h"
#include "interaction/pickups.h"
#include "platform/physics.h"

namespace nh::game {
namespace {

struct TakeCase {
  const char* type;
  const char* operation;
  const char* world;    // field of the item in the world
  const char* carried;  // field of the carried object
  bool destroys;        // the world item is destroyed, not just deactivated
  bool hidesOnTap;      // the operation hides the prompt; otherwise the next frame event does
};

const TakeCase kTakes[] = {
    {"PICKUP1", "play", "cell", "battery", true, false},
    {"PICKUP6", "pickup", "key", "key1", true, false},
    {"PICKUP8", "play", "matchbox", "matchbox1", true, true},
    {"PICKUP9", "play", "shoval", "shoval1", false, true},
    {"PICKUP10", "play", "bangle", "bangle1", true, true},
    {"PICKUP11", "play", "bangle", "bangle1", true, true},
    {"PICKUP12", "play", "wood", "wood1", false, true},
    {"PICKUP23", "play", "matchbox", "matchbox1", false, true},
    {"PICKUP24", "play", "matchbox", "matchbox1", false, true},
    {"PICKUP25", "play", "matchbox", "matchbox1", false, true},
    {"PICKUP26", "play", "matchbox", "matchbox1", false, true},
    {"PICKUP27", "play", "matchbox", "matchbox1", false, true},
};

class Takes : public ::testing::TestWithParam<TakeCase> {};

TEST_P(Takes, TakeTheItemAndHideThePrompt) {
  const TakeCase& c = GetParam();
  test::ItemRoom room;
  GameObject& button = room.object("button");
  // PICKUP12 finds its wood by tag at its start; the others are wired.
  GameObject& world = room.object("world", true, "wood");
  GameObject& carried = room.object("carried", false);
  room.add(c.type, {{"button", &button}, {c.world, &world}, {c.carried, &carried}});
  room.step();

  ASSERT_TRUE(room.tap(c.type, c.operation));
  EXPECT_TRUE(carried.activeSelf());
  EXPECT_EQ(!button.activeSelf(), c.hidesOnTap);
  room.step();  // the tap's frame: a destroyed item goes at its end
  EXPECT_EQ(room.exists("world"), !c.destroys);
  if (!c.destroys) {
    EXPECT_FALSE(world.activeSelf());
  }
  // Members that leave the prompt to their frame event hide it from the frame after the tap, and
  // in every frame from then on, whatever showed it again.
  EXPECT_EQ(!button.activeSelf(), c.hidesOnTap);
  room.step();
  EXPECT_FALSE(button.activeSelf());
  button.setActive(true);
  room.step();
  EXPECT_EQ(button.activeSelf(), c.hidesOnTap);
}

// Every reference unassigned: the tap ends at its first step, nothing throws out of the frame.
TEST_P(Takes, UnassignedReferencesEndTheStep) {
  const TakeCase& c = GetParam();
  test::ItemRoom room;
  room.add(c.type, {});
  room.step();
  EXPECT_TRUE(room.tap(c.type, c.operation));
  room.steps(2);
}

INSTANTIATE_TEST_SUITE_P(Pickups, Takes, ::testing::ValuesIn(kTakes),
                         [](const auto& info) { return std::string(info.param.type); });

TEST(Pickups, TorchIsTakenAndItsPromptHiddenFromTheNextFrame) {
  test::ItemRoom room;
  GameObject& button = room.object("button");
  room.object("flashlight");
  GameObject& torch = room.object("torch", false);
  GameObject& onOff = room.object("onOff", false);
  room.object("text");
  GameObject& text1 = room.object("text1", false);
  room.add("PICKUP", {{"button", &button},
                      {"flashlight", room.game.scene->findPath("flashlight")},
                      {"torch", &torch},
                      {"button1", &onOff},
                      {"text", room.game.scene->findPath("text")},
                      {"text1", &text1}});
  room.step();
  room.tap("PICKUP", "play");
  EXPECT_TRUE(torch.activeSelf() && onOff.activeSelf() && text1.activeSelf());
  room.step();
  EXPECT_FALSE(room.exists("flashlight"));
  EXPECT_FALSE(room.exists("text"));
  EXPECT_TRUE(button.activeSelf());
  room.step();
  EXPECT_FALSE(button.activeSelf());
}

TEST(Pickups, AMissingCarriedObjectLeavesTheWorldItemInPlace) {
  test::ItemRoom room;
  GameObject& button = room.object("button");
  GameObject& matchbox = room.object("matchbox");
  room.add("PICKUP8", {{"button", &button}, {"matchbox", &matchbox}});
  room.step();
  room.tap("PICKUP8", "play");
  room.step();
  EXPECT_TRUE(room.exists("matchbox"));
  EXPECT_TRUE(button.activeSelf());
}

TEST(Pickups, TwoStickPromptsEachTakeTheirOwnMatchbox) {
  test::ItemRoom room;
  GameObject& b8 = room.object("b8");
  GameObject& b23 = room.object("b23");
  GameObject& m8 = room.object("m8", true, "stick");
  GameObject& m23 = room.object("m23", true, "stick");
  GameObject& carried = room.object("carried", false);
  room.add("PICKUP8", {{"button", &b8}, {"matchbox", &m8}, {"matchbox1", &carried}});
  room.add("PICKUP23", {{"button", &b23}, {"matchbox", &m23}, {"matchbox1", &carried}});
  room.step();
  room.tap("PICKUP23", "play");
  room.step();
  EXPECT_TRUE(m8.activeSelf());
  EXPECT_FALSE(m23.activeSelf());
  EXPECT_TRUE(b8.activeSelf());
  EXPECT_FALSE(b23.activeSelf());
}

// The world wood is the one active object tagged "wood" at the start event, whatever the scene
// assigned; wood placed later is a different object and is left alone.
TEST(Pickups, WoodIsFoundByTagOnceAtStart) {
  test::ItemRoom room;
  GameObject& button = room.object("button");
  GameObject& assigned = room.object("assigned");
  room.object("hidden", false, "wood");
  GameObject& lying = room.object("lying", true, "wood");
  GameObject& carried = room.object("carried", false);
  room.add("PICKUP12", {{"button", &button}, {"wood", &assigned}, {"wood1", &carried}});
  room.step();
  GameObject& later = room.object("later", true, "wood");
  room.tap("PICKUP12", "play");
  room.step();
  EXPECT_FALSE(lying.activeSelf());
  EXPECT_TRUE(assigned.activeSelf());
  EXPECT_TRUE(later.activeSelf());
}

// Digging needs the carried shovel; the necklace under the ground can be reached from the frame
// after the ground is destroyed, not before.
TEST(Pickups, DiggingUncoversTheNecklace) {
  test::ItemRoom room;
  GameObject& digButton = room.object("digButton");
  GameObject& takeButton = room.object("takeButton");
  GameObject& shovel = room.object("shovel", false);
  GameObject& ground = room.object("ground", true, "body");
  auto& groundCollider = ground.addComponent<CapsuleCollider>();
  groundCollider.setEnabled(false);
  GameObject& dug = room.object("dug", false);
  GameObject& necklace = room.object("necklace", true, "necklace");
  auto& necklaceCollider = necklace.addComponent<CapsuleCollider>();
  necklaceCollider.setEnabled(false);
  GameObject& carried = room.object("carried", false);
  room.add("PICKUP14",
           {{"button", &digButton}, {"shavol", &shovel}, {"plane", &ground}, {"plane1", &dug}});
  room.add("PICKUP13", {{"button", &takeButton},
                        {"necklace", &necklace},
                        {"necklace1", &carried},
                        {"plane", &ground}});
  room.steps(3);
  EXPECT_FALSE(groundCollider.enabled());

  shovel.setActive(true);
  room.step();
  EXPECT_TRUE(groundCollider.enabled());

  room.tap("PICKUP14", "play");
  EXPECT_TRUE(dug.activeSelf());
  EXPECT_FALSE(shovel.activeSelf());
  EXPECT_FALSE(digButton.activeSelf());
  room.step();  // the ground goes at the end of this frame
  EXPECT_FALSE(necklaceCollider.enabled());
  room.step();
  EXPECT_TRUE(necklaceCollider.enabled());

  room.tap("PICKUP13", "play");
  EXPECT_TRUE(carried.activeSelf());
  EXPECT_FALSE(necklace.activeSelf());
  room.step();
  EXPECT_TRUE(room.exists("necklace"));
}

}  // namespace
}  // namespace nh::game
