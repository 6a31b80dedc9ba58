/*
 * Hands the menu behaviour types to the registration as template arguments, so the headers
 * declaring them are included here; names such as `load13` and `Replay` are aliases of
 * `SceneButton`, each with its own table row.
 */
#include "menus/back_keys.h"
#include "menus/panels.h"
#include "menus/player_options.h"
#include "menus/progress.h"
#include "menus/scene_buttons.h"
#include "menus/settings.h"
#include "platform/registration.h"

namespace nh::game {

void registerMenus(Registration& r) {
  r.add<load, load13, load1, load17, load2, load3, load4, load5, load8, load15, load6, load7,
        load16, load18, load19, Replay>();
  r.add<load9, load10, load11, exit, load12, hint1, load14, open, pause>();
  r.add<next, next1, nextback, androidBack, androidBack1, androidBack2>();
  r.add<save, LevelDone, ShowLevels, SettingsManager, quality, PlayerOptions>();
}

}  // namespace nh::game
