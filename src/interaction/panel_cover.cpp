#include "interaction/panel_cover.h"

namespace nh::game {

void PanelCover::onLateFrame() {
  bool held = false;
  for (const Ref<GameObject>& p : panels) held = held || (p && p->activeInHierarchy());
  cover(held, controls, covering_);
  cover(held, prompts, coveringPrompts_);
}

void PanelCover::cover(bool held, const Ref<GameObject>& what, bool& covering) {
  if (!what) return;
  // Shown again under the panel (a cut-scene ending behind it, a chest opening under its
  // keypad): they step aside again.
  if (held && what->activeSelf()) {
    what->setActive(false);
    covering = true;
  } else if (!held && covering) {
    what->setActive(true);
    covering = false;
  }
}

}  // namespace nh::game
