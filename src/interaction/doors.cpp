/*
 * Drives doors through the Animator flags "open" and "close", switching prompts and colliders off
 * as it goes. PICKUP5 toggles a door while its key object is active, PICKUP20 only opens, and
 * PICKUP7 stages a timed sequence and enables the PICKUP20 beside it.
 */
#include "interaction/doors.h"

namespace nh::game {

void PICKUP5::play() {
  if (!key->activeSelf()) {
    text->setActive(true);
    return;
  }
  button->setActive(false);
  deref(door->getComponent<Collider>()).setEnabled(false);
  run(wait());
  Animator& a = door->require<Animator>();
  // Read before either write, so the flags end up opposite: open=false gives open=true,
  // close=false.
  const bool wasOpen = a.getBool("open");
  a.setBool("open", !wasOpen);
  a.setBool("close", wasOpen);
}

Sequence PICKUP5::wait() {
  co_await nh::wait(5);
  deref(door->getComponent<Collider>()).setEnabled(true);
}

Sequence PICKUP5::active() {
  co_await nh::wait(2);
  text->setActive(false);
}

void PICKUP20::play() {
  Animator& a = door->require<Animator>();
  a.setBool("close", false);
  a.setBool("open", true);
  door->require<CapsuleCollider>().setEnabled(false);
  deref(door->getComponent<Collider>()).setEnabled(false);
  button->setActive(false);
}

void PICKUP7::play() {
  button->setActive(false);
  book->require<CapsuleCollider>().setEnabled(false);
  book->require<Animator>().setBool("book", true);
  gameObject().require<PICKUP20>().setEnabled(true);
  ui->setActive(false);
  door->setActive(true);
  door1->setActive(false);
  handle->require<Joystick>().setEnabled(false);
  // The three waits run side by side: camera on at 1.6 s, door open at 2 s, camera off and
  // controls back at 5 s.
  run(wait());
  run(wait2());
  run(wait1());
}

Sequence PICKUP7::wait() {
  co_await nh::wait(1.6);
  cameraa->setActive(true);
}

Sequence PICKUP7::wait2() {
  co_await nh::wait(2);
  door->require<Animator>().setBool("open", true);
}

Sequence PICKUP7::wait1() {
  co_await nh::wait(5);
  cameraa->setActive(false);
  ui->setActive(true);
  handle->require<Joystick>().setEnabled(true);
}

}  // namespace nh::game
