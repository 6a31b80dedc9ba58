#include "interaction/panel_cover.h"

namespace nh::game {

void PanelCover::onLateFrame() {
  if (!controls) return;
  bool held = false;
  for (const Ref<GameObject>& p : panels) held = held || (p && p->activeInHierarchy());
  // Shown again under the panel (a cut-scene ending behind it): they step aside again.
  if (held && controls->activeSelf()) {
    controls->setActive(false);
    covering_ = true;
  } else if (!held && covering_) {
    controls->setActive(true);
    covering_ = false;
  }
}

}  // namespace nh::game
