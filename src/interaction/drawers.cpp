/*
 * Holds the drawer open while this component's trigger contact with a "drawer2" object lasts;
 * entering clears "close" first, because that flag wins over "open".
 */
#include "interaction/drawers.h"

namespace nh::game {

void PICKUP32::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("drawer2")) return;
  Animator& a = drawer->require<Animator>();
  a.setBool("close", false);
  a.setBool("open", true);
}

void PICKUP32::onTriggerExit(Collider& other) {
  if (!other.gameObject().compareTag("drawer2")) return;
  Animator& a = drawer->require<Animator>();
  a.setBool("open", false);
  a.setBool("close", true);
}

}  // namespace nh::game
