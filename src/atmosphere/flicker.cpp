#include "atmosphere/flicker.h"

namespace nh::game {

void light::onStart() {
  anim = getComponent<Animator>();
  lit = getComponent<Light>();
  anim->setBool("light", false);
}

Sequence light::waitforseconds(float waitTime) {
  co_await wait(waitTime);
  anim->setBool("light", true);
}

Sequence light::waitforsecond(float waitTime) {
  co_await wait(waitTime);
  lit->setEnabled(false);
}

Sequence LIGHTON::waitforsecond(float waitTime) {
  co_await wait(waitTime);
  lit->setEnabled(false);
}

}  // namespace nh::game
