/*
 * Recolours every Image on the mark's own object, bright or dim by whether some prompt item on
 * `player` has a button that can be clicked; one such button is enough.
 */
#include "interaction/aim_mark.h"

#include "interaction/prompt.h"
#include "platform/ui.h"

namespace nh::game {

bool AimMark::offered() const {
  if (!player) return false;
  for (const auto& c : player->components()) {
    const auto* item = dynamic_cast<const PromptItem*>(c.get());
    if (!item || !item->button) continue;
    for (const Button* b : item->button->getComponents<Button>())
      if (b->canClick()) return true;
  }
  return false;
}

void AimMark::show() {
  const glm::vec4 color = offered() ? bright : dim;
  for (Image* image : gameObject().getComponents<Image>()) image->color = color;
}

}  // namespace nh::game
