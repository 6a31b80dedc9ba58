/*
 * Tests each frame whether a sphere around the enemy overlaps the masked layers, and acts on the
 * result. `chase` and `chase2` share the base class's steps: schedule the image and panel, then
 * hold the figure in front of the camera. `chase1` sits on the same object as a `chase` and
 * decides when that one may act: it keeps it disabled while the doll is active and arms it by a
 * delayed step once the doll is not. Both `chase` and `chase1` switch the patrol on that object.
 */
#include "enemy/catch.h"

#include <cstdint>

#include "enemy/patrol.h"
#include "interaction/dolls.h"
#include "platform/components.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace nh::game {
namespace {

bool sphereTouches(const Behaviour& self, float radius, int mask) {
  // The mask is held as a signed int and passed on bit for bit, so -1 selects all 32 layers.
  return self.scene().physics().checkSphere(self.transform().position(), radius,
                                            static_cast<std::uint32_t>(mask));
}

// The patrol on the enemy's own object; a missing one ends the step that needs it.
EnemyAiTutorial& patrolOf(const Behaviour& self) {
  return self.gameObject().require<EnemyAiTutorial>();
}

void needAnimator(const Behaviour& self, std::vector<std::string>& problems) {
  if (!self.getComponent<Animator>())
    problems.push_back("its object has no Animator, so the catch cannot set \"attack\"");
}
void needPatrol(const Behaviour& self, std::vector<std::string>& problems) {
  if (!self.getComponent<EnemyAiTutorial>())
    problems.push_back("its object has no EnemyAiTutorial to stop and resume");
}

void silence(const Ref<GameObject>& object) {
  object->require<AudioSource>().setEnabled(false);
}

}  // namespace

bool Catch::touching() {
  attckrange = sphereTouches(*this, aradius, mask);
  return attckrange;
}

void Catch::startSequences() {
  wait_.start(*this);
  wait1_.start(*this);
}

void Catch::holdAtPlayer(float distance) {
  const glm::vec3 forward = transform().forward();
  // Subtracting puts the figure on the side the enemy comes from: facing +z with the player at z =
  // 5, a distance of 0.9 gives z = 4.1.
  enemy1->transform().setPosition(player->transform().position() - distance * forward);
  enemy1->transform().setRotation(cam->transform().rotation() * quatFromEuler({0, 180, 0}));
}

// Once the image (or the panel) is gone, every later copy ends at its first step, so each
// step tests for gone first: the same end, without the cost of an exception in every frame
// of a long contact.
void Catch::showImage() {
  if (!image) return;
  image->setActive(true);
  // Every copy asks for the removal again, but the first one decides: shown 5 s after the first
  // contact, the image is gone at 7 s, a second before the panel.
  scene().destroy(image, 2);
}

void Catch::showPanel() {
  if (!panel) return;
  panel->setActive(true);
}

void chase::fields(FieldVisitor& v) {
  v.optional("enemy", enemy)("player", player)("enemy1", enemy1)("cam", cam)("aradius", aradius)(
      "mask", mask)("image", image)("panel", panel)("attckrange", attckrange)("sound", sound)(
      "scream", scream)("aud", aud);
}

void chase::checkSetup(std::vector<std::string>& problems) const {
  needAnimator(*this, problems);
  needPatrol(*this, problems);
}

void chase::onFrame() {
  if (!touching()) {
    // Repeated in every frame without contact, so a patrol switched off elsewhere comes back on
    // while this behaviour runs.
    patrolOf(*this).setEnabled(true);
    return;
  }
  // Comes first because a later line that finds its reference gone ends this call; the image and
  // the panel are scheduled by then.
  startSequences();
  silence(aud);
  gameObject().require<Animator>().setBool("attack", true);
  patrolOf(*this).setEnabled(false);
  holdAtPlayer(0.9f);
  silence(sound);
  scream->setActive(true);
}

void chase2::fields(FieldVisitor& v) {
  v("player", player)("enemy1", enemy1)("cam", cam)("aradius", aradius)("mask", mask)(
      "image", image)("panel", panel)("attckrange", attckrange)("scream", scream);
}

void chase2::checkSetup(std::vector<std::string>& problems) const {
  needAnimator(*this, problems);
}

void chase2::onFrame() {
  if (!touching()) return;
  startSequences();
  gameObject().require<Animator>().setBool("attack", true);
  holdAtPlayer(1.1f);
  scream->setActive(true);
}

void chase1::fields(FieldVisitor& v) {
  v.optional("enemy", enemy)("player", player)("enemy1", enemy1)("scream", scream)("aradius",
                                                                                   aradius);
  v("mask", mask);
  v.optional("image", image).optional("panel", panel)("attckrange", attckrange);
  v.optional("sound", sound)("doll", doll)("doll1", doll1)("dolls", dolls);
}

void chase1::checkSetup(std::vector<std::string>& problems) const {
  needPatrol(*this, problems);
  if (!getComponent<chase>()) problems.push_back("its object has no chase to arm");
  if (dolls && !dolls->getComponent<dollSpwan>())
    problems.push_back("'dolls' (" + dolls->path() + ") has no dollSpwan to place the next doll");
}

void chase1::onFrame() {
  // Each frame without the doll queues one more arming. If the doll is active again after 4 s, the
  // copies due from 6 to 10 s still enable `chase`, and the next call here disables it again.
  if (!doll->activeInHierarchy())
    wait3_.start(*this);
  else
    gameObject().require<chase>().setEnabled(false);

  attckrange = sphereTouches(*this, aradius, mask);
  if (!attckrange || !doll->activeInHierarchy()) {
    patrolOf(*this).setEnabled(true);
    return;
  }
  // The enemy takes the carried doll back, and a new one waits at a spawn point.
  run(wait2());
  patrolOf(*this).setEnabled(false);
  // Added, not subtracted as in `holdAtPlayer`: facing +z with the player at z = 5, the figure
  // lands at z = 6, beyond the player. Its rotation stays as it was.
  enemy1->transform().setPosition(player->transform().position() + transform().forward());
  // This ends the contact branch: while the doll stays inactive, the next call takes the branch
  // above, which turns the patrol back on and starts the arming delay.
  doll->setActive(false);
  doll1->setActive(true);
  dolls->require<dollSpwan>().play();
}

Sequence chase1::wait2() {
  co_await wait(10);
  doll1->setActive(false);
}

void chase1::armChase() {
  gameObject().require<chase>().setEnabled(true);
}

}  // namespace nh::game
