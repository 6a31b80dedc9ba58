#include "menus/progress.h"

#include <algorithm>

#include "platform/scene.h"
#include "platform/store.h"

namespace nh::game {

namespace {
constexpr const char* kLevelsKey = "Levels";
}

void save::checkSetup(std::vector<std::string>& problems) const {
  if (LevelButtons.size() < levels.size())
    problems.push_back("'LevelButtons' needs at least two entries, one for each unlock");
}

void save::UnlockLevel() {
  if (i >= static_cast<int>(levels.size())) return;
  // Read before acting, as the record always has been; the value changes nothing here.
  scene().store().getInt(kLevelsKey, levels[i]);
  const int k = i;
  i = k + 1;
  // A list shorter than two stops the call here, before anything is stored.
  deref(k < static_cast<int>(LevelButtons.size()) ? LevelButtons[k].get() : nullptr)
      .setActive(false);
  scene().store().setInt(kLevelsKey, i);
  scene().store().save();
}

void LevelDone::checkSetup(std::vector<std::string>& problems) const {
  if (!gameObject().getComponent<save>())
    problems.push_back("needs a save on its own object to record the unlock");
}

void LevelDone::onStart() { gameObject().require<save>().UnlockLevel(); }

void ShowLevels::checkSetup(std::vector<std::string>& problems) const {
  if (locked.size() != unlocked.size())
    problems.push_back("'locked' and 'unlocked' need one entry each per level");
}

void ShowLevels::onStart() {
  const int stored = scene().store().getInt(kLevelsKey, 0);  // 0 when absent or not an integer
  const int count = std::clamp<long long>(stored, 0, std::max(locked.size(), unlocked.size()));
  for (int k = 0; k < count; ++k) {
    if (k < static_cast<int>(locked.size()) && locked[k]) locked[k]->setActive(false);
    if (k < static_cast<int>(unlocked.size()) && unlocked[k]) unlocked[k]->setActive(true);
  }
}

}  // namespace nh::game
