#include "engine/registry.h"
#include "enemy/catch.h"
#include "enemy/events.h"
#include "enemy/patrol.h"
#include "enemy/scares.h"

namespace nh::game {
namespace {

template <class... Behaviours>
void addAll(Registry& r) {
  (r.add<Behaviours>(), ...);
}

}  // namespace

void registerEnemy(Registry& r) {
  addAll<EnemyAiTutorial, Patrol>(r);
  addAll<chase, chase2, chase1>(r);
  addAll<jumpscare, jumpscare1, jumpscare2, jumpscare3, jumpscare4, jumpscare5, jumpscare6,
         jumpscare7>(r);
  addAll<DoorClose, DoorClose1, anim, blood, book, projector, on>(r);
}

}  // namespace nh::game
