#include "interaction/panel_cover.h"

namespace nh::game {

void PanelCover::onLateFrame() {
  if (!controls) return;
  bool held = false;
  for (const Ref<GameObject>& p : panels) held = held || (p && p->activeInHierarchy());
  if (held && !covering_ && controls->activeSelf()) {
    controls->setActive(false);
    covering_ = true;
  } else if (!held && covering_) {
    controls->setActive(true);
    covering_ = false;
  }
}

}  // namespace nh::game
