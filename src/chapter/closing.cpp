/*
 * Plays a cut-scene as a chain of timed sequences: a tagged trigger entry hides the interface and
 * closes the doors, then each step waits, changes the scene and may start the next. Delays add up
 * along the chain, so changing one shifts everything started after it. Objects are switched off
 * rather than destroyed, which leaves them usable by later steps and by another run.
 */
#include "chapter/closing.h"

#include "enemy/events_setup.h"
#include "platform/animation.h"
#include "platform/components.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace nh::game {

void ClosingScene::sharedFields(FieldVisitor& v) {
  v("door", door)("door1", door1)("caam", caam)("cam", cam)("cam1", cam1)("enemy", enemy)("aj", aj)(
      "aj1", aj1)("aj2", aj2)("cam2", cam2)("enemy1", enemy1)("ob", ob)("ob1", ob1)("panel", panel)(
      "torch", torch)("ui", ui)("image", image);
}

void ClosingScene::checkSetup(std::vector<std::string>& problems) const {
  needOn<Animator>(door, "door", "to set \"open\" and \"close\" on", problems);
  needOn<Animator>(door1, "door1", "to set \"open\" and \"close\" on", problems);
  needOn<NavMeshAgent>(enemy, "enemy", "to stop", problems);
  needOn<Animator>(enemy, "enemy", "to set \"end\" on", problems);
  needOn<Animator>(aj2, "aj2", "to set \"down\" on", problems);
  needOn<Animator>(cam2, "cam2", "to start", problems);
  needOn<AudioSource>(ob1, "ob1", "to silence", problems);
}

void ClosingScene::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("end")) return;
  ui->setActive(false);
  holdJoystick();
  torch->setActive(false);
  caam->setActive(false);
  cam->setActive(true);
  // Clears "open" on both doors before setting "close", so this entry leaves no door with both
  // flags on.
  door1->require<Animator>().setBool("open", false);
  door->require<Animator>().setBool("open", false);
  door1->require<Animator>().setBool("close", true);
  door->require<Animator>().setBool("close", true);
  run(wait());
}

Sequence ClosingScene::wait() {
  // The `nh::` is needed: inside the class, plain `wait` names the member sequence, which takes no
  // argument.
  co_await nh::wait(3);
  // `wait2` and `wait1` both count from here, 3 s in: one acts at 4.5 s, the other at 8 s, so
  // `wait2` is done with the enemy before `wait1` hides it.
  run(wait2());
  cam->setActive(false);
  cam1->setActive(true);
  enemy->require<NavMeshAgent>().setEnabled(false);
  enemy->require<Animator>().setBool("end", true);
  run(wait1());
}

Sequence ClosingScene::wait2() {
  co_await nh::wait(1.5);
  enemy->require<NavMeshAgent>().setEnabled(false);
  ob1->require<AudioSource>().setEnabled(false);
}

Sequence ClosingScene::wait1() {
  co_await nh::wait(5);
  cam1->setActive(false);
  cam2->setActive(true);
  aj->setActive(true);
  enemy->setActive(false);
  run(wait3());
  run(wait4());
}

Sequence ClosingScene::wait3() {
  co_await nh::wait(1.5);
  enemy1->setActive(true);
}

Sequence ClosingScene::wait4() {
  co_await nh::wait(2.5);
  cam2->require<Animator>().setEnabled(true);
  run(wait5());
}

// Acts at 10.5 + 1.3 = 11.8 s. `aj` stays active beside `aj1` until `wait6` hides both at 12.82 s.
Sequence ClosingScene::wait5() {
  co_await nh::wait(1.3);
  aj1->setActive(true);
  run(wait6());
}

Sequence ClosingScene::wait6() {
  co_await nh::wait(1.02);
  aj->setActive(false);
  aj1->setActive(false);
  aj2->setActive(true);
  run(wait7());
}

Sequence ClosingScene::wait7() {
  co_await nh::wait(6);
  aj2->require<Animator>().setBool("down", true);
  run(wait8());
}

Sequence ClosingScene::wait8() {
  co_await nh::wait(8);
  ob->setActive(false);
  // The chain forks at 26.82 s: 4.99 s brings the interface back at 31.81 s, and 5 s brings the
  // panel at 31.82 s, so the interface is due first.
  run(wait10());
  enemy1->setActive(false);
  run(wait9());
}

Sequence ClosingScene::wait9() {
  co_await nh::wait(5);
  panel->setActive(true);
}

Sequence ClosingScene::wait10() {
  co_await nh::wait(4.99);
  image->setActive(true);
  ui->setActive(true);
  releaseJoystick();
}

void endmenu::checkSetup(std::vector<std::string>& problems) const {
  // This override replaces the shared checks, so without this call the doors, enemy and figures
  // would go unchecked here.
  ClosingScene::checkSetup(problems);
  needOn<Joystick>(handle, "handle", "to hold and give back", problems);
}

void endmenu::holdJoystick() { handle->require<Joystick>().setEnabled(false); }

void endmenu::releaseJoystick() { handle->require<Joystick>().setEnabled(true); }

}  // namespace nh::game
