/*
 * Stages the enemy's scripted moments by switching objects and components from per-frame steps and
 * timed sequences. `enemystart` reads a clock on another object and enables `enem` beside it;
 * `enem` then counts its own seconds and finally switches `enemystart` off. In `front1` the frame
 * step and the sequence share `time`, which one raises and the other resets. `front` and `move`
 * both write the position of one object until `move` disables `front`.
 */
#include "enemy/appearances.h"

#include "chapter/closing.h"
#include "chapter/endings.h"
#include "chapter/timers.h"
#include "enemy/events_setup.h"
#include "platform/animation.h"
#include "platform/components.h"
#include "platform/scene.h"
#include "player/movement.h"

namespace nh::game {

void enemystart::checkSetup(std::vector<std::string>& problems) const {
  needOn<Timers>(timer, "timer", "to read the time from", problems);
  needOn<Animator>(door, "door", "to start", problems);
  needOwn<enem>(*this, "to enable", problems);
}

void enemystart::onStart() { door->require<Animator>().setBool("door", false); }

void enemystart::onFrame() {
  const float t = timer->require<Timers>().theTime;
  // At clock speed 1, a camera sequence started at 720.02 comes due at 726.52, when the window has
  // closed, so no later frame switches `cam` back on.
  if (!(t > 720 && t < 726.5f)) return;
  wait1.start(*this);
  wait.start(*this);
  scene().destroy(sound);
  gameObject().require<enem>().setEnabled(true);
  door1->setActive(false);
  cam->setActive(true);
  door->require<Animator>().setEnabled(true);  // the controller itself, not a flag
  aud->setActive(true);
}

void enemystart::enemyIn() {
  enemy->setActive(true);
  door->setActive(false);
}

void enemystart::backToPlay() {
  cam->setActive(false);
  door1->setActive(true);
}

void enem::checkSetup(std::vector<std::string>& problems) const {
  needOwn<enemystart>(*this, "to disable", problems);
  needOwn<end>(*this, "to disable", problems);
  needOwn<end2>(*this, "to enable", problems);
  needOn<endmenu>(aj, "aj", "to disable", problems);
  needOn<endmenu1>(aj, "aj", "to enable", problems);
}

void enem::onFrame() {
  tim += deltaTime();
  if (tim < 900) return;
  gameObject().require<enemystart>().setEnabled(false);
  gameObject().require<end>().setEnabled(false);
  gameObject().require<end2>().setEnabled(true);
  aj->require<endmenu1>().setEnabled(true);
  aj->require<endmenu>().setEnabled(false);
  scene().destroy(player);
  player1->setActive(true);
}

void front1::checkSetup(std::vector<std::string>& problems) const {
  needOn<Movement>(player, "player", "to hold", problems);
}

// The upper bound is excluded: the draw is 20 to 39, so with `time` at its default of 1 the first
// appearance comes 19 to 38 s in.
void front1::onStart() { thattime = scene().random().range(20, 40); }

void front1::random() { thattime = scene().random().range(30, 60); }

void front1::onFrame() {
  time += deltaTime();
  if (time < thattime) return;
  enemy->setActive(true);
  run(wait());
  // `time` keeps rising during the 3 s, so a draw not above it fires again in the next frame: at
  // 39 a draw of 35 does, while 50 is not reached before the reset at about 42.
  random();
  player->require<Movement>().setEnabled(false);
}

Sequence front1::wait() {
  co_await nh::wait(3);
  time = 1;
  enemy->setActive(false);
  player->require<Movement>().setEnabled(true);
}

void front::onLateFrame() {
  Transform& own = transform();
  const Transform& p = player->transform();
  // The own axes as the previous frame left them; from the second frame on, the player's.
  own.setPosition(p.position() + 2.0f * own.forward() - 2.0f * own.up() - 2.0f * own.right());
  own.setRotation(p.rotation());
}

void move::checkSetup(std::vector<std::string>& problems) const {
  needOwn<front>(*this, "to stop", problems);
}

// The object's rotation counts twice: without a parent and turned 90 degrees about the up axis, it
// slides as if turned 180, along world -x.
void move::onFrame() { transform().translate(0.02f * transform().right(), Space::Self); }

Sequence move::wait() {
  co_await nh::wait(0.2);
  // Until this runs, `front` sets the position afresh in every late step, so the slide only adds
  // up afterwards.
  gameObject().require<front>().setEnabled(false);
}

}  // namespace nh::game
