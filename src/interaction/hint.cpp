/*
 * Picks the wording once at start, then checks every frame for `done` being active in the
 * hierarchy, so an inactive parent holds the hint back.
 */
#include "interaction/hint.h"

#include "platform/components.h"
#include "platform/scene.h"

namespace nh::game {

void Hint::word() {
  const std::string& words = scene().isAndroid() ? touch : keys;
  if (words.empty()) return;
  for (TextLabel* label : gameObject().getComponents<TextLabel>())
    if (label->text() != words) label->setText(words);
}

void Hint::onFrame() {
  if (!done || !done->activeInHierarchy()) return;
  gameObject().setActive(false);
  if (next) next->setActive(true);
}

}  // namespace nh::game
