// The deadly catch: what a contact does at once, the image and the game-over panel after it,
// the figure held at the player, and what a scene without its pieces still does.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "catch_scene.h"
#include "events_corridor.h"

namespace nh::game {
namespace {

using test::CatchRig;

bool near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  return glm::all(glm::epsilonEqual(a, b, eps));
}

template <class T>
class CatchTimeline : public ::testing::Test {};
using Catches = ::testing::Types<chase, chase2>;
TYPED_TEST_SUITE(CatchTimeline, Catches);

TYPED_TEST(CatchTimeline, OneFrameOfContactRunsTheWholeTimeline) {
  CatchRig<TypeParam> r;
  const glm::vec3 centre = r.enemy->transform().position();
  r.step(true);
  EXPECT_TRUE(r.catcher->attckrange);
  EXPECT_TRUE(r.scream->activeSelf());
  EXPECT_TRUE(r.animator->getBool("attack"));
  EXPECT_TRUE(near(r.world.lastCenter, centre));
  EXPECT_EQ(r.world.lastRadius, 1.5f);
  EXPECT_EQ(r.world.lastMask, 1u << 8);

  // runUntil(t) stops at the first frame at or after t; frames fall on multiples of 1/60 s.
  r.step(false);  // the player got away: nothing that started is cancelled
  EXPECT_FALSE(r.catcher->attckrange);
  r.runUntil(4.97, false);
  EXPECT_FALSE(r.image->activeSelf());
  r.runUntil(5.01, false);
  EXPECT_TRUE(r.image->activeSelf());
  r.runUntil(6.97, false);
  EXPECT_FALSE(r.imageGone());
  r.runUntil(7.01, false);
  EXPECT_TRUE(r.imageGone());
  EXPECT_FALSE(r.panel->activeSelf());
  r.runUntil(7.97, false);
  EXPECT_FALSE(r.panel->activeSelf());
  r.runUntil(8.01, false);
  EXPECT_TRUE(r.panel->activeSelf());
  // Nothing resets the attack, the scream or the panel.
  r.runUntil(20, false);
  EXPECT_TRUE(r.panel->activeSelf());
  EXPECT_TRUE(r.scream->activeSelf());
  EXPECT_TRUE(r.animator->getBool("attack"));
  EXPECT_EQ(r.catcher->pendingCopies(), 0u);
}

TYPED_TEST(CatchTimeline, ThePanelComesBackUntilEightSecondsAfterTheLastContact) {
  CatchRig<TypeParam> r;
  r.runUntil(3.0, true);  // a contact of 3 s
  r.runUntil(9.0, false);
  ASSERT_TRUE(r.panel->activeSelf());
  r.panel->setActive(false);  // hidden by someone else
  r.step(false);
  EXPECT_TRUE(r.panel->activeSelf());
  r.runUntil(10.95, false);
  r.panel->setActive(false);
  r.step(false);
  EXPECT_TRUE(r.panel->activeSelf()) << "contact at 2.95 s still re-shows it";
  r.runUntil(11.05, false);
  r.panel->setActive(false);
  r.runUntil(14, false);
  EXPECT_FALSE(r.panel->activeSelf()) << "the last contact's copy came at 11 s";
}

TYPED_TEST(CatchTimeline, DisablingTheCatchDoesNotStopWhatStarted) {
  CatchRig<TypeParam> r;
  r.step(true);
  r.runUntil(2, false);
  r.catcher->setEnabled(false);
  r.runUntil(5.01, true);  // contact no longer counts
  EXPECT_TRUE(r.image->activeSelf());
  r.runUntil(8.01, true);
  EXPECT_TRUE(r.panel->activeSelf());
  r.runUntil(20, false);
  EXPECT_EQ(r.catcher->pendingCopies(), 0u);
}

TYPED_TEST(CatchTimeline, DeactivatingTheEnemyEndsTheSequences) {
  CatchRig<TypeParam> r;
  r.runUntil(1, true);
  r.enemy->setActive(false);
  r.runUntil(10, false);
  EXPECT_FALSE(r.image->activeSelf());
  EXPECT_FALSE(r.panel->activeSelf());
  EXPECT_EQ(r.catcher->pendingCopies(), 0u);
}

TEST(Catch, TheFigureStandsAtThePlayerFaceToFaceWithTheCamera) {
  struct Case {
    bool deadly;
    float distance;
  };
  for (const Case c : {Case{true, 0.9f}, Case{false, 1.1f}}) {
    SCOPED_TRACE(c.deadly ? "chase" : "chase2");
    auto check = [&](auto& r) {
      r.enemy->transform().setEulerAngles({0, 200, 0});
      r.step(true);
      // First frame: placed along the enemy's own forward direction of that moment.
      const glm::vec3 firstForward = glm::quat(quatFromEuler({0, 200, 0})) * glm::vec3(0, 0, 1);
      EXPECT_TRUE(near(r.enemy->transform().position(),
                       r.player->transform().position() - c.distance * firstForward));
      // The camera turns while the contact lasts; each placing uses the previous frame's turn.
      for (float yaw : {30.0f, 75.0f}) {
        r.camera->transform().setEulerAngles({20, yaw, 0});
        r.steps(2, true);
        const Transform& cam = r.camera->transform();
        const Transform& fig = r.enemy->transform();
        EXPECT_TRUE(
            near(fig.position(), r.player->transform().position() + c.distance * cam.forward()));
        EXPECT_TRUE(near(fig.forward(), -cam.forward()));
        EXPECT_TRUE(near(fig.up(), cam.up()));
        EXPECT_TRUE(near(fig.right(), -cam.right()));
      }
    };
    if (c.deadly) {
      CatchRig<chase> r;
      check(r);
    } else {
      CatchRig<chase2> r;
      check(r);
    }
  }
}

TEST(Catch, TheDeadlyCatchStopsThePatrolAndSilencesOnlyAtContact) {
  CatchRig<chase> r;
  r.patrol->setEnabled(false);
  r.step(false);
  EXPECT_TRUE(r.patrol->enabled()) << "no contact: the patrol goes on";
  r.step(true);
  EXPECT_FALSE(r.patrol->enabled());
  EXPECT_FALSE(r.aud->getComponent<AudioSource>()->enabled());
  EXPECT_FALSE(r.sound->getComponent<AudioSource>()->enabled());
  r.step(false);
  EXPECT_TRUE(r.patrol->enabled()) << "the patrol resumes the next frame";
  EXPECT_FALSE(r.aud->getComponent<AudioSource>()->enabled()) << "nothing switches it back";
}

TEST(Catch, TheCatchWithoutPatrolLeavesPatrolAndAudioAlone) {
  CatchRig<chase2> r;
  r.patrol->setEnabled(false);
  r.step(false);
  EXPECT_FALSE(r.patrol->enabled());
  r.patrol->setEnabled(true);
  r.runUntil(1, true);
  EXPECT_TRUE(r.patrol->enabled());
  EXPECT_TRUE(r.aud->getComponent<AudioSource>()->enabled());
  EXPECT_TRUE(r.sound->getComponent<AudioSource>()->enabled());
  EXPECT_TRUE(r.scream->activeSelf());

  CatchRig<chase2> bare(true, /*withPatrol=*/false);
  bare.step(true);
  EXPECT_TRUE(bare.scream->activeSelf()) << "an enemy without a patrol is what it is made for";
}

// A missing piece ends the step that needs it; the steps before it stay done.
TEST(Catch, AMissingPieceEndsTheStepThatNeedsIt) {
  {
    CatchRig<chase> r(/*withAnimator=*/false);
    r.step(true);
    EXPECT_FALSE(r.aud->getComponent<AudioSource>()->enabled()) << "before the animator";
    EXPECT_TRUE(r.patrol->enabled()) << "after the animator";
    EXPECT_FALSE(r.scream->activeSelf());
    r.runUntil(8.01, false);
    EXPECT_TRUE(r.panel->activeSelf()) << "the sequences had started";
  }
  {
    CatchRig<chase> r(true, /*withPatrol=*/false);
    r.step(false);  // nothing to enable: the frame event ends there
    r.step(true);
    EXPECT_TRUE(r.animator->getBool("attack"));
    EXPECT_FALSE(r.scream->activeSelf());
  }
  {
    CatchRig<chase> r;
    r.catcher->image = nullptr;  // never assigned
    r.runUntil(1, true);
    r.runUntil(8.01, false);
    EXPECT_TRUE(r.panel->activeSelf()) << "only the image's sequences end";
  }
  {
    CatchRig<chase> r;
    r.game.scene->setPhysics(nullptr);  // no physics world at all
    r.runUntil(1, true);
    EXPECT_FALSE(r.scream->activeSelf());
    EXPECT_TRUE(r.patrol->enabled());
  }
}

}  // namespace
}  // namespace nh::game

namespace nh::game {
namespace {

// The catch sphere on the real physics world: only colliders on the mask's layers count, and
// trigger volumes do not.
TEST(Catch, TheSphereMeetsOnlyThePlayersLayerOnTheRealWorld) {
  struct Case {
    const char* what;
    glm::vec3 player;  // the player's feet; its capsule rises 1.8 from there
    bool contact;
  };
  const Case cases[] = {
      {"the capsule 0.5 from the sphere's edge", {0, 0, 1.8f}, false},
      {"the capsule's side inside the radius", {0, 0, 1.1f}, true},
      {"the capsule standing on the enemy", {0, 0, 0}, true},
      {"above the sphere", {0, 2.2f, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::Corridor world;  // the player's capsule is on layer 8, radius 0.3
    GameObject& wall = world.object("Wall");
    wall.setLayer(9);
    wall.addComponent<BoxCollider>().size = {4, 4, 0.2f};  // through the sphere, another layer
    GameObject& volume = world.volume("Volume", "Untagged", 0);
    volume.setLayer(8);  // a trigger on the player's layer does not count
    GameObject& enemy = world.object("Enemy");
    enemy.addComponent<Animator>();
    auto& catcher = enemy.addComponent<chase2>();
    catcher.player = &world.player;
    catcher.enemy1 = &world.object("Figure");
    catcher.cam = &world.object("Camera");
    catcher.image = &world.object("Image", false);
    catcher.panel = &world.object("Panel", false);
    catcher.scream = &world.object("Scream", false);
    catcher.aradius = 1.0f;
    catcher.mask = 1 << 8;
    world.player.transform().setPosition(c.player + glm::vec3(0, 0.9f, 0));
    world.game.steps(2);
    EXPECT_EQ(catcher.attckrange, c.contact);
    EXPECT_EQ(catcher.scream->activeSelf(), c.contact);
  }
}

}  // namespace
}  // namespace nh::game
