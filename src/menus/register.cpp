#include "menus/back_keys.h"
#include "menus/panels.h"
#include "menus/player_options.h"
#include "menus/progress.h"
#include "menus/scene_buttons.h"
#include "menus/settings.h"
#include "platform/registration.h"

namespace nh::game {

void registerMenus(Registration& r) {
  r.add<load9, load10, load11, exit, load12, hint1, load14, open, pause>();
  r.add<next, next1, nextback>();
  r.add<save, LevelDone, ShowLevels, SettingsManager, quality, PlayerOptions>();
}

}  // namespace nh::game
