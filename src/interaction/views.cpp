#include "interaction/views.h"

#include "interaction/chest.h"
#include "interaction/spawn_points.h"

namespace nh::game {

void PICKUP2::play() {
  run(wait());
  scene().destroy(map);
  map1->setActive(true);
}

Sequence PICKUP2::wait() {
  co_await nh::wait(3);
  map1->setActive(false);
}

void Mapbutton::mapplay() {
  run(wait());
  map1->setActive(true);
}

Sequence Mapbutton::wait() {
  co_await nh::wait(3);
  map1->setActive(false);
}

void MapBack::back() {
  map->setActive(false);
  if (auto* b = gameObject().getComponent<PICKUP4>()) b->setEnabled(true);
}

void randomobj::checkSetup(std::vector<std::string>& problems) const {
  checkSpawnPoints(point, "there is nowhere to place the copy", problems);
}

void randomobj::onStart() {
  random = chooseSpawnPoint(scene(), point);
  // An empty list has nowhere to place a copy; `validate` names it.
  if (random < 0) return;
  // The copy keeps the template's own position, rotation and scale, now relative to the point.
  GameObject& at = *point[static_cast<std::size_t>(random)];
  const GameObject& original = *map;
  scene().instantiate(original, &at);
}

}  // namespace nh::game
