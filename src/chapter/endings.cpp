/*
 * Polls an object each frame and, once it is inactive, runs a cut-scene through merged timed steps
 * that hand over to one another. `neklace` is both trigger and brake: activating it again as the
 * doors open stops further copies from being started. The shared class leaves the sound and the
 * catch to virtual calls, while the doll version destroys its enemy and cut-scene cameras and so
 * needs a flag against replay. A separate trigger handler shows a panel and swaps two objects
 * after a delay.
 */
#include "chapter/endings.h"

#include "enemy/catch.h"
#include "enemy/events_setup.h"
#include "interaction/dolls.h"
#include "platform/animation.h"
#include "platform/components.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace nh::game {
namespace {

void open(const Ref<GameObject>& door) { door->require<Animator>().setBool("open", true); }

void silenceAudio(const Ref<GameObject>& object) {
  object->require<AudioSource>().setEnabled(false);
}

void needDoors(const Ref<GameObject>& door, const Ref<GameObject>& door1,
               std::vector<std::string>& problems) {
  needOn<Animator>(door, "door", "to set \"open\" on", problems);
  needOn<Animator>(door1, "door1", "to set \"open\" on", problems);
}

}  // namespace

void WayOut::checkSetup(std::vector<std::string>& problems) const {
  needDoors(door, door1, problems);
}

void WayOut::onFrame() {
  // At 60 frames a second about six frames pass before `openDoors` activates `neklace` again, and
  // each adds a copy of `wait`. Nothing is latched, so deactivating `neklace` later replays the
  // ending.
  if (neklace->activeSelf()) return;
  silence();
  cam->setActive(false);
  cam1->setActive(true);
  wait.start(*this);
  stopCatch();
}

void WayOut::openDoors() {
  open(door);
  open(door1);
  wait2.start(*this);
  neklace->setActive(true);
}

void WayOut::backToPlay() {
  cam->setActive(true);
  cam1->setActive(false);
  cube->setActive(true);
}

void end::checkSetup(std::vector<std::string>& problems) const {
  WayOut::checkSetup(problems);
  needOn<AudioSource>(am, "am", "to silence", problems);
  needOn<chase>(enemy, "enemy", "to stop", problems);
}

void end::silence() { silenceAudio(am); }

void end::stopCatch() { enemy->require<chase>().setEnabled(false); }

void end2::checkSetup(std::vector<std::string>& problems) const {
  WayOut::checkSetup(problems);
  needOn<chase2>(enemy, "enemy", "to stop", problems);
}

void end2::stopCatch() { enemy->require<chase2>().setEnabled(false); }

void end1::checkSetup(std::vector<std::string>& problems) const {
  needOwn<DollCount>(*this, "to watch", problems);
  needDoors(door, door1, problems);
  needOn<AudioSource>(am, "am", "to silence", problems);
  needOn<NavMeshAgent>(enemy, "enemy", "to stop", problems);
  needOn<Animator>(enemy, "enemy", "to set \"end\" on", problems);
  needOn<Joystick>(handle, "handle", "to hold and give back", problems);
}

void end1::onFrame() {
  if (played) return;
  const float count = gameObject().require<DollCount>().end;
  // Hiding `neklace` here lets the test below pass in the same frame. Outside 2 to 5 the ending
  // can still start if `neklace` is deactivated elsewhere, but then the interface and joystick are
  // not held.
  if (count >= 2 && count <= 5) {
    neklace->setActive(false);
    ui->setActive(false);
    handle->require<Joystick>().setEnabled(false);
  }
  if (neklace->activeSelf()) return;
  silenceAudio(am);
  cam->setActive(false);
  cam2->setActive(true);
  wait.start(*this);
}

void end1::stopEnemy() {
  enemy->require<NavMeshAgent>().setEnabled(false);
  enemy->require<Animator>().setBool("end", true);
  wait1.start(*this);
}

void end1::openWay() {
  // Set before anything is destroyed: the count may still lie from 2 to 5, and the next frame
  // would otherwise hide `neklace` again and reach for `cam2`.
  played = true;
  scene().destroy(enemy);
  scene().destroy(cam2);
  cam1->setActive(true);
  open(door);
  open(door1);
  wait2.start(*this);
  neklace->setActive(true);
}

// Due 0.1 + 5 + 5 = 10.1 s after the first inactive frame.
void end1::backToPlay() {
  cam->setActive(true);
  scene().destroy(cam1);
  cube->setActive(true);
  ui->setActive(true);
  handle->require<Joystick>().setEnabled(true);
}

void endpanel::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("end")) return;
  panel->setActive(true);
  run(wait());
}

Sequence endpanel::wait() {
  co_await nh::wait(1.5);
  text->setActive(false);
  tt->setActive(true);
}

}  // namespace nh::game
