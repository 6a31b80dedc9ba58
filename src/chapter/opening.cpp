/*
 * Reveals scene objects in stages by timed steps. One behaviour restarts five merged steps every
 * frame until a separate sequence disables it; the other two run a single wait from their start.
 */
#include "chapter/opening.h"

#include "platform/components.h"
#include "player/movement.h"

namespace nh::game {

void start::onStart() { run(waitt()); }

// The first copies fall due at 4, 6, 11 and 17 s. Each step sets a fixed state, so later copies
// repeat it without adding anything.
void start::onFrame() {
  waitforseconds.start(*this);
  waitforsecond.start(*this);
  wait.start(*this);
  waits.start(*this);
  waiting.start(*this);
}

std::size_t start::pendingCopies() const {
  return waitforseconds.pending() + waitforsecond.pending() + wait.pending() + waits.pending() +
         waiting.pending();
}

void start::setMergeCopies(bool merge) {
  waitforseconds.merged = waitforsecond.merged = wait.merged = waits.merged = waiting.merged =
      merge;
}

void start::showCat() {
  cat->setActive(true);
}

void start::showGlass() {
  glass->setActive(true);
}

void start::showControls() {
  touch->setActive(true);
  amb->setActive(true);
  canvas->setActive(true);
  canvas1->setActive(true);
  image->setActive(true);
  image1->setActive(true);
}

void start::showTv() {
  tv->setActive(true);
  video->setActive(true);
}

void start::pictureOff() {
  video->require<MeshRenderer>().setEnabled(false);  // the picture goes off; the object stays
}

// Runs once, from `onStart`. Its 18 s must stay above the longest step, 17 s, so that the restarts
// end only after every stage has been due.
Sequence start::waitt() {
  co_await nh::wait(18);
  gameObject().require<start>().setEnabled(false);
}

Sequence start2::wait() {
  co_await nh::wait(10);
  jump->setActive(true);
  joystick->setActive(true);
  touch->setActive(true);
  image->setActive(true);
  amb->setActive(true);
}

Sequence up::wait() {
  co_await nh::wait(9.5);
  cam->setActive(true);
  gameObject().require<Movement>().setEnabled(true);
}

}  // namespace nh::game
