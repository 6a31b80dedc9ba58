/*
 * Holds the steps that the merged countdowns run, acting on component references that must be
 * looked up at the start.
 */
#include "atmosphere/flicker.h"

namespace nh::game {

void light::onStart() {
  anim = getComponent<Animator>();
  lit = getComponent<Light>();
  anim->setBool("light", false);
}

void light::playFlag() {
  anim->setBool("light", true);
}

void light::lightOff() {
  lit->setEnabled(false);
}

void LIGHTON::lightOff() {
  lit->setEnabled(false);
}

}  // namespace nh::game
