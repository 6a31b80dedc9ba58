#include "chapter/opening.h"

#include "platform/components.h"
#include "player/movement.h"

namespace nh::game {

void start::onStart() { run(waitt()); }

void start::onFrame() {
  run(waitforseconds(6));
  run(waitforsecond(4));
  run(wait(17));
  run(waits(11));
  run(waiting(17));
}

Sequence start::waitforseconds(float waitTime) {
  co_await nh::wait(waitTime);
  cat->setActive(true);
}

Sequence start::waitforsecond(float waitTime) {
  co_await nh::wait(waitTime);
  glass->setActive(true);
}

Sequence start::wait(float waitTime) {
  co_await nh::wait(waitTime);
  touch->setActive(true);
  amb->setActive(true);
  canvas->setActive(true);
  canvas1->setActive(true);
  image->setActive(true);
  image1->setActive(true);
}

Sequence start::waits(float waitTime) {
  co_await nh::wait(waitTime);
  tv->setActive(true);
  video->setActive(true);
}

Sequence start::waiting(float waitTime) {
  co_await nh::wait(waitTime);
  video->require<MeshRenderer>().setEnabled(false);  // the picture goes off; the object stays
}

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
