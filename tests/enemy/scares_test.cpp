// Jump scares: a volume shows its scare for 1.5 s with a sound and stays off for 30 s.
#include <gtest/gtest.h>

#include <array>

#include "enemy/scares.h"
#include "events_corridor.h"

namespace nh::game {
namespace {

// All eight members on the player, each with its own scare; the volumes' collider is `cube`.
struct ScareCorridor : test::Corridor {
  // The three arrays share one index: entry i holds the scare, the behaviour and the cube
  // reference of the same member.
  std::array<GameObject*, 8> scares{};
  std::array<Behaviour*, 8> members{};
  // The members have different types, so the address of each one's `cube` is kept here to let
  // `setCube` change it by index.
  std::array<Ref<GameObject>*, 8> cubes{};  // each member's `cube`

  // By default the members start without a cube, because the volumes are made later and need a
  // member's type name for their tag.
  explicit ScareCorridor(GameObject* cube = nullptr) {
    add<jumpscare>(0, cube);
    add<jumpscare1>(1, cube);
    add<jumpscare2>(2, cube);
    add<jumpscare3>(3, cube);
    add<jumpscare4>(4, cube);
    add<jumpscare5>(5, cube);
    add<jumpscare6>(6, cube);
    add<jumpscare7>(7, cube);
  }
  template <class Member>
  void add(int i, GameObject* cube) {
    scares[i] = &object(std::string("Scare") + std::to_string(i), false);
    auto& m = player.addComponent<Member>();
    m.scare = scares[i];
    m.clip = "scare" + std::to_string(i);
    m.cube = cube;
    members[i] = &m;
    cubes[i] = &m.cube;
  }
  // A volume of member i's tag that switches itself off.
  GameObject& scareVolume(int i, float z, const std::string& name = "Volume") {
    // The tag a member reacts to equals its type name, so a volume for index 5 is tagged
    // "jumpscare5".
    GameObject& v = volume(name, members[i]->typeName(), z);
    setCube(i, v);
    return v;
  }
  void setCube(int i, GameObject& cube) { *cubes[i] = &cube; }
  Collider& collider(GameObject& o) { return *o.getComponent<Collider>(); }
};

TEST(JumpScare, OnlyTheMemberOfTheVolumesTagReacts) {
  for (int hit = 0; hit < 8; ++hit) {
    // A new corridor for each tag keeps the sound counts and the switched-off volumes of one round
    // out of the next.
    ScareCorridor c;
    const std::string tag = c.members[hit]->typeName();
    SCOPED_TRACE(tag);
    c.scareVolume(hit, 0);
    c.walkTo(-5);
    c.walkTo(0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(c.scares[i]->activeSelf(), i == hit) << i;
    EXPECT_EQ(c.played("scare" + std::to_string(hit)), 1);
    // Sounds of every clip are counted here, so a wrong member playing its own clip would show up
    // too.
    const auto sounds =
        std::count_if(c.trace.lines.begin(), c.trace.lines.end(),
                      [](const std::string& l) { return l.find(" sound ") != l.npos; });
    EXPECT_EQ(sounds, 1) << "the other seven stay silent";
  }
}

TEST(JumpScare, TheVolumeFiresAgainFromThirtySecondsOnNotBefore) {
  ScareCorridor c;
  GameObject& v = c.scareVolume(3, 0);
  c.walkTo(-5);
  c.walkTo(0);
  const double fired = c.game.now();
  EXPECT_TRUE(c.scares[3]->activeSelf());
  EXPECT_FALSE(c.collider(v).enabled());
  // 1.45 s and then 1.55 s after entry, on either side of the 1.5 s for which the scare is shown.
  c.runFor(1.45);
  EXPECT_TRUE(c.scares[3]->activeSelf());
  c.runFor(0.1);
  EXPECT_FALSE(c.scares[3]->activeSelf());

  c.walkTo(-5);
  c.game.runUntil(fired + 10);
  c.walkTo(0);  // 10 s on: the volume is still off
  EXPECT_FALSE(c.scares[3]->activeSelf());
  EXPECT_EQ(c.played("scare3"), 1);
  // The player waits outside while the volume comes back on, so the walk at the end is a fresh
  // entry.
  c.walkTo(-5);
  c.game.runUntil(fired + 29.95);
  EXPECT_FALSE(c.collider(v).enabled());
  c.game.runUntil(fired + 30.02);
  EXPECT_TRUE(c.collider(v).enabled());
  c.walkTo(0);
  EXPECT_TRUE(c.scares[3]->activeSelf());
  EXPECT_EQ(c.played("scare3"), 2) << "armed again, with no limit";
}

TEST(JumpScare, TwoVolumesOfOneTagPlayTwiceButShowTheScareOnce) {
  ScareCorridor c;
  GameObject& firstVolume = c.scareVolume(5, 0, "First");  // member 5's cube
  // It has the tag of member 5 but is not its cube, so entering it fires the scare while the
  // collider that gets switched off is that of the first volume.
  c.volume("Second", "jumpscare5", 4);
  c.walkTo(-5);
  c.walkTo(0);
  const double first = c.game.now();
  c.game.runUntil(first + 1);
  c.walkTo(4);
  EXPECT_EQ(c.played("scare5"), 2);
  EXPECT_FALSE(c.collider(firstVolume).enabled());
  c.game.runUntil(first + 1.45);
  EXPECT_TRUE(c.scares[5]->activeSelf());
  // The first entry hides the scare at 1.5 s. The second, made at 1 s, would hide it only at 2.5
  // s, and the check at 3 s shows that it does not bring the scare back.
  c.game.runUntil(first + 1.55);
  EXPECT_FALSE(c.scares[5]->activeSelf()) << "1.5 s after the first entry, not the second";
  c.game.runUntil(first + 3);
  EXPECT_FALSE(c.scares[5]->activeSelf());
}

TEST(JumpScare, ACubeElsewhereLeavesTheVolumeArmed) {
  ScareCorridor c;
  GameObject& elsewhere = c.object("Elsewhere");
  // A small box far to the side, which the player never meets. It exists to have a collider that
  // can be switched off in place of the volume's.
  elsewhere.addComponent<BoxCollider>().size = {0.1f, 0.1f, 0.1f};
  elsewhere.transform().setPosition({50, 0, 0});
  c.volume("Volume", "jumpscare1", 0);
  c.setCube(1, elsewhere);
  // Three entries take only six frames, far less than the 30 s wait, so they can all sound only
  // because this volume is never switched off.
  for (int entry = 1; entry <= 3; ++entry) {
    c.walkTo(-5);
    c.walkTo(0);
    EXPECT_EQ(c.played("scare1"), entry);
  }
  EXPECT_FALSE(elsewhere.getComponent<Collider>()->enabled());
}

TEST(JumpScare, FrozenTimeHoldsTheScareAndTheVolume) {
  ScareCorridor c;
  GameObject& v = c.scareVolume(0, 0);
  c.walkTo(-5);
  c.walkTo(0);
  c.game.scene->setTimeScale(0);
  // 60 s is longer than both waits, 1.5 s and 30 s, so either would have ended if it ignored the
  // time scale.
  c.runFor(60);
  EXPECT_TRUE(c.scares[0]->activeSelf());
  EXPECT_FALSE(c.collider(v).enabled());
  c.game.scene->setTimeScale(1);
  c.runFor(1.6);
  EXPECT_FALSE(c.scares[0]->activeSelf());
  c.walkTo(-5);  // out of the volume, or it would fire again as it comes back
  // With the 1.6 s before it this makes more than 30 s of running time, so the volume is on again
  // although the frozen minute did not count.
  c.runFor(29);
  EXPECT_TRUE(c.collider(v).enabled());
}

}  // namespace
}  // namespace nh::game
