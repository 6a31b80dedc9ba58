/*
 * Keeps the difficulty in step between the store, `currentDifficulty` and four toggles, and
 * applies the graphics quality from four virtual buttons. At start the stored number sets the
 * toggles; later a toggle turned on comes back through its handler to `SetDifficulty`, which
 * updates field and store together. Quality goes its own way, from the frame's input to `choose`.
 */
#include "menus/settings.h"

#include "platform/input.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace nh::game {

// Operations are called by these strings, so their spelling, `OnToggleUltaDifficulty` included, is
// what callers depend on.
void SettingsManager::operations(Operations& o) {
  o("OnToggleFastDifficulty", &SettingsManager::OnToggleFastDifficulty, this);
  o("OnToggleFasterDifficulty", &SettingsManager::OnToggleFasterDifficulty, this);
  o("OnToggleFastestDifficulty", &SettingsManager::OnToggleFastestDifficulty, this);
  o("OnToggleUltaDifficulty", &SettingsManager::OnToggleUltaDifficulty, this);
  o("low", &SettingsManager::low, this)("medium", &SettingsManager::medium, this);
  o("high", &SettingsManager::high, this)("ultra", &SettingsManager::ultra, this);
}

void SettingsManager::onStart() {
  // A stored string or float reads as absent.
  const int d = scene().store().getInt(DIFFICULTY_PREF, static_cast<int>(Difficulty::Faster));
  currentDifficulty = d;
  // Each toggle that changes notifies its handler: one turned on stores the same value again.
  fastDifficulty->setIsOn(d == 0);
  fasterDifficulty->setIsOn(d == 1);
  fastestDifficulty->setIsOn(d == 2);
  UltraDifficulty->setIsOn(d == 3);
}

void SettingsManager::SetDifficulty(Difficulty difficulty) {
  currentDifficulty = static_cast<int>(difficulty);
  scene().store().setInt(DIFFICULTY_PREF, currentDifficulty);
}

void quality::choose(int level) {
  scene().setQualityLevel(level);
  // Indexed by `level` without a check, so callers must pass 0 to 3; 2 shows `select31` and hides
  // the other three.
  GameObject* marks[4] = {select1.get(), select21.get(), select31.get(), select41.get()};
  deref(marks[level]).setActive(true);
  for (int k = 0; k < 4; ++k)
    if (k != level) deref(marks[k]).setActive(false);
}

void quality::onFrame() {
  const Input& in = scene().input();
  if (in.button("low")) choose(0);
  if (in.button("medium")) choose(1);
  if (in.button("high")) choose(2);
  if (in.button("ultra")) choose(3);
}

}  // namespace nh::game
