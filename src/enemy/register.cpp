/*
 * Adds the behaviour types from the enemy headers to the registration passed in; a new type must
 * be listed here for this function to include it.
 */
#include "enemy/appearances.h"
#include "enemy/catch.h"
#include "enemy/events.h"
#include "enemy/patrol.h"
#include "enemy/scares.h"
#include "platform/registration.h"

namespace nh::game {

void registerEnemy(Registration& r) {
  r.add<EnemyAiTutorial, Patrol>();
  r.add<chase, chase2, chase1>();
  r.add<jumpscare, jumpscare1, jumpscare2, jumpscare3, jumpscare4, jumpscare5, jumpscare6,
        jumpscare7>();
  r.add<enemystart, enem, front1, front, move>();
  r.add<DoorClose, DoorClose1, anim, blood, book, projector, on>();
}

}  // namespace nh::game
