#include "interaction/dolls.h"

#include <string>

#include "interaction/spawn_points.h"
#include "platform/scene.h"

namespace nh::game {

void PICKUP28::fields(FieldVisitor& v) {
  v("button", button);
  for (std::size_t i = 0; i < spawned.size(); ++i) v(kSpawnNames[i], spawned[i]);
  v("doll1", doll1).state("num", num);
}

void PICKUP28::onFrame() {
  // One doll at a time: no prompt while one is carried.
  if (doll1->activeInHierarchy()) button->setActive(false);
}

void PICKUP28::play() {
  doll1->setActive(true);
  for (auto& d : spawned) d->setActive(false);
}

void PICKUP29::onFrame() {
  if (!doll1->activeInHierarchy()) button->setActive(false);
}

void PICKUP29::play() {
  doll1->setActive(false);
  doll->setActive(true);
  run(wait());
}

Sequence PICKUP29::wait() {
  co_await nh::wait(3);
  doll->setActive(false);
}

void DollCount::show() {
  text1->setText(std::to_string(count));
}

void DollCount::onFrame() {
  show();
  if (count == kDolls) end += deltaTime();
}

void DollCount::play() {
  ++laid_;
  run(wait());
}

Sequence DollCount::wait() {
  co_await nh::wait(3);
  --laid_;
  ++count;
}

void dollSpwan::checkSetup(std::vector<std::string>& problems) const {
  checkSpawnPoints(point, "there is nowhere to place a doll", problems);
}

void dollSpwan::play() {
  // The doll that completes the hunt is laid before the button asks for the next one: there is
  // no next one, or a sixth doll would wait somewhere and count past the end.
  if (count && count->complete()) return;
  num = chooseSpawnPoint(scene(), point);
  // An empty list has nowhere to place a doll; `validate` names it.
  if (num < 0) return;
  point[static_cast<std::size_t>(num)]->setActive(true);
}

}  // namespace nh::game
