#pragma once
// `nighthouse play` and `nighthouse` with no command: the game in a window.
#include <CLI/CLI.hpp>

#include "engine/window/windowed_game.h"

namespace nh {

// Adds the window's own options to the play command: --screenshot FILE, --frames N, --dt D
// and --no-sound.
void addWindowOptions(CLI::App& command, PlayOptions& options);
// Opens the window on `options.scene` and plays; returns the exit status.
// The ad service's configuration (assets/config.json and the environment); each problem is
// said once on stderr.
ads::AdConfig gameAdConfig(const std::string& assetDir);

int playGame(PlayOptions options, const std::string& assetDir);

}  // namespace nh
