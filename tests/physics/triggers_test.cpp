// Trigger enter and exit: exact shapes, both objects told, disabled behaviours told, and
// what switching, deactivating or destroying does to a contact.
#include <gtest/gtest.h>

#include "room.h"

namespace nh::test {
namespace {

using Events = std::vector<std::string>;

struct VolumeRoom : Room {
  GameObject& volume = box("Volume", {0, 1, 5}, {2, 2, 2}, 0, true);
  TriggerLog& volumeLog = volume.addComponent<TriggerLog>();
  GameObject& body = player({0, 0, 0});
  TriggerLog& playerLog = body.addComponent<TriggerLog>();
  VolumeRoom() {
    box("Floor", {0, -0.1f, 0}, {40, 0.2f, 40});
    step();
  }
  void walkTo(float z) {
    body.transform().setPosition({0, body.transform().position().y, z});
    step();
  }
};

TEST(Triggers, EnterAndExitReachBothObjectsOnce) {
  VolumeRoom r;
  r.walkTo(3.0f);
  EXPECT_EQ(r.playerLog.take(), Events{});
  r.walkTo(3.9f);  // capsule front at 4.2, the volume starts at 4
  EXPECT_EQ(r.playerLog.take(), Events{"enter Volume"});
  EXPECT_EQ(r.volumeLog.take(), Events{"enter Player"});
  r.walkTo(5.0f);
  r.walkTo(5.5f);
  EXPECT_EQ(r.playerLog.take(), Events{});
  r.walkTo(6.1f);  // back at 5.8: still in
  EXPECT_EQ(r.playerLog.take(), Events{});
  r.walkTo(6.4f);
  EXPECT_EQ(r.playerLog.take(), Events{"exit Volume"});
  EXPECT_EQ(r.volumeLog.take(), Events{"exit Player"});
}

TEST(Triggers, AreExactAtCornersWhereOnlyTheBoundingBoxesMeet) {
  Room r;
  GameObject& ball = r.scene->createObject("Ball");
  ball.transform().setPosition({0, 10, 0});
  ball.addComponent<SphereCollider>().radius = 1;
  ball.addComponent<RigidBody>().useGravity = false;
  auto& log = ball.addComponent<TriggerLog>();
  r.box("Volume", {0, 0, 0}, {2, 2, 2}, 0, true);
  r.step();
  ball.transform().setPosition(
      {1.7f, 1.7f, 1.7f});  // boxes overlap, the sphere is 0.2 off the corner
  r.step();
  EXPECT_EQ(log.take(), Events{});
  ball.transform().setPosition({1.5f, 1.5f, 1.5f});  // 0.87 from the corner
  r.step();
  EXPECT_EQ(log.take(), Events{"enter Volume"});
}

TEST(Triggers, ReachDisabledBehavioursButNotInactiveObjects) {
  VolumeRoom r;
  r.playerLog.setEnabled(false);
  r.walkTo(5);
  EXPECT_EQ(r.playerLog.take(), Events{"enter Volume"});
  r.volumeLog.take();
  r.volume.setActive(false);
  r.step();
  // The volume's object is inactive: it is told nothing, the player is told it left.
  EXPECT_EQ(r.volumeLog.take(), Events{});
  EXPECT_EQ(r.playerLog.take(), Events{"exit Volume"});
}

TEST(Triggers, WhatEndsAContactInsideAVolume) {
  struct Case {
    const char* what;
    std::function<void(VolumeRoom&)> act;
    Events player, volume;
  };
  const Case cases[] = {
      {"volume collider switched off",
       [](VolumeRoom& r) { r.volume.getComponent<Collider>()->setEnabled(false); },
       {"exit Volume"},
       {"exit Player"}},
      {"player collider switched off",
       [](VolumeRoom& r) { r.body.getComponent<Collider>()->setEnabled(false); },
       {"exit Volume"},
       {"exit Player"}},
      {"player deactivated", [](VolumeRoom& r) { r.body.setActive(false); }, {}, {"exit Player"}},
      {"volume destroyed", [](VolumeRoom& r) { r.scene->destroy(&r.volume); }, {}, {}},
      {"player destroyed", [](VolumeRoom& r) { r.scene->destroy(&r.body); }, {}, {}},
  };
  for (const Case& c : cases) {
    VolumeRoom r;
    r.walkTo(5);
    r.playerLog.take();
    r.volumeLog.take();
    c.act(r);
    Events player, volume;
    r.playerLog.copy = &player;
    r.volumeLog.copy = &volume;
    // The frame in which it happens, and the next: exits come from the next step.
    r.step();
    r.step();
    EXPECT_EQ(player, c.player) << c.what;
    EXPECT_EQ(volume, c.volume) << c.what;
  }
}

TEST(Triggers, SwitchedBackOnInsideAVolumeEntersAgain) {
  VolumeRoom r;
  r.walkTo(5);
  r.playerLog.take();
  auto* col = r.volume.getComponent<Collider>();
  col->setEnabled(false);
  r.step();
  col->setEnabled(true);
  r.step();
  EXPECT_EQ(r.playerLog.take(), (Events{"exit Volume", "enter Volume"}));
}

TEST(Triggers, AVolumeThatAppearsAroundThePlayerIsEntered) {
  Room r;
  r.box("Floor", {0, -0.1f, 0}, {40, 0.2f, 40});
  GameObject& p = r.player({0, 0, 0});
  auto& log = p.addComponent<TriggerLog>();
  GameObject& hidden = r.box("Hidden", {0, 1, 0}, {3, 3, 3}, 0, true);
  hidden.setActive(false);
  r.step();
  EXPECT_EQ(log.take(), Events{});
  hidden.setActive(true);
  r.step();
  EXPECT_EQ(log.take(), Events{"enter Hidden"});
  // A volume made during play, around the player.
  r.box("Made", {0, 1, 0}, {3, 3, 3}, 0, true);
  r.step();
  EXPECT_EQ(log.take(), Events{"enter Made"});
}

TEST(Triggers, AHandlerThatSwitchesTheVolumeOffEndsTheContactAtTheNextStep) {
  // A scare volume that switches itself off when entered, and on again later.
  VolumeRoom r;
  r.playerLog.onEnter = [&](Collider& other) { other.setEnabled(false); };
  r.walkTo(5);
  EXPECT_EQ(r.playerLog.take(), Events{"enter Volume"});
  r.step();
  EXPECT_EQ(r.playerLog.take(), Events{"exit Volume"});
  r.playerLog.onEnter = nullptr;
  r.volume.getComponent<Collider>()->setEnabled(true);
  r.step();
  EXPECT_EQ(r.playerLog.take(), Events{"enter Volume"});
}

// Steps on a gone reference: the handler ends there, the other behaviours are still told.
class GoneOnEnter final : public Behaviour {
  NH_BEHAVIOUR(GoneOnEnter)
 public:
  Ref<GameObject> target;  // never assigned
  int reached = 0;
  void onTriggerEnter(Collider&) override {
    target->setActive(false);
    ++reached;
  }
};

TEST(Triggers, AGoneReferenceEndsOnlyThatHandler) {
  Room r;
  r.box("Floor", {0, -0.1f, 0}, {40, 0.2f, 40});
  GameObject& p = r.player({0, 0, 0});
  auto& gone = p.addComponent<GoneOnEnter>();
  auto& log = p.addComponent<TriggerLog>();
  r.box("Volume", {0, 1, 0}, {2, 2, 2}, 0, true);
  r.step();
  EXPECT_EQ(gone.reached, 0);
  EXPECT_EQ(log.take(), Events{"enter Volume"});
}

TEST(Triggers, StaticCollidersDoNotSetOffVolumes) {
  Room r;
  GameObject& v = r.box("Volume", {0, 0, 0}, {2, 2, 2}, 0, true);
  auto& log = v.addComponent<TriggerLog>();
  r.box("Wall", {0, 0, 0}, {0.2f, 4, 4});
  r.step();
  r.step();
  EXPECT_EQ(log.take(), Events{});
}

}  // namespace
}  // namespace nh::test
