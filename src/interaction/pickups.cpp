/*
 * Trades the world torch and its hint for the carried set.
 */
#include "interaction/pickups.h"

namespace nh::game {

void PICKUP::play() {
  scene().destroy(flashlight);
  torch->setActive(true);
  button1->setActive(true);
  text1->setActive(true);
  scene().destroy(text);
}

}  // namespace nh::game
