/*
 * Lighting the fire swaps the carried wood and matchbox for laid wood and a flame; `fire1` then
 * also starts both spawners' countdowns, each ending in a random placement. Separately, `drop`
 * swaps carried jewellery for falling copies that are destroyed later.
 */
#include "interaction/fire.h"

#include "interaction/spawn_points.h"

namespace nh::game {

void LightsFire::checkSetup(std::vector<std::string>& problems) const {
  if (fireplace && !fireplace->getComponent<CapsuleCollider>())
    problems.push_back("'fireplace' has no CapsuleCollider: the fireplace can never be used");
}

void LightsFire::light() {
  wood->setActive(false);
  matchbox->setActive(false);
  wood1->setActive(true);
  effect->setActive(true);
  button->setActive(false);
  // Stays off because both carried items are now inactive; with both still active, onFrame would
  // enable it again in the next frame.
  fireplace->require<CapsuleCollider>().setEnabled(false);
}

void fire1::checkSetup(std::vector<std::string>& problems) const {
  LightsFire::checkSetup(problems);
  if (woood && !woood->getComponent<woodSpwan>())
    problems.push_back("'woood' has no woodSpwan: no new wood comes after the fire");
  if (match && !match->getComponent<matchSpwan>())
    problems.push_back("'match' has no matchSpwan: no new matchbox comes after the fire");
}

void fire1::play() {
  light();
  woood->require<woodSpwan>().waiting();
  matchSpwan& spawner = match->require<matchSpwan>();
  spawner.run(spawner.wait());
}

template <const char* Name>
void Spawner<Name>::checkSetup(std::vector<std::string>& problems) const {
  checkSpawnPoints(point, "there is nothing to place", problems);
}

template <const char* Name>
void Spawner<Name>::choose() {
  num = chooseSpawnPoint(this->scene(), point);
  // An empty list has nothing to place; `validate` names it.
  if (num < 0) return;
  // The cast relies on the return above: a negative index would turn into a huge one.
  point[static_cast<std::size_t>(num)]->setActive(true);
}

template class Spawner<fire_names::woodSpwan>;
template class Spawner<fire_names::matchSpwan>;

void drop::bangleplay() {
  bangle->setActive(false);
  bangle1->setActive(false);
  bangle2->setActive(true);
  scene().destroy(bangle2, 5);
}

void drop::necklaceplay() {
  necklace->setActive(false);
  necklace1->setActive(true);
  scene().destroy(necklace1, 5);
  run(wait());
}

Sequence drop::wait() {
  // One second longer than the falling necklace's 5 s, so `ob` outlasts it.
  co_await nh::wait(6);
  ob->setActive(false);
}

}  // namespace nh::game
