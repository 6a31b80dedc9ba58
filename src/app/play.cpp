/*
 * Connects the command line and the asset folder to the windowed game. addWindowOptions binds its
 * options to the caller's PlayOptions, which must therefore outlive the parse; playGame then adds
 * the asset folder and ad settings and hands over to runPlay.
 */
#include "app/play.h"

#include <cstdio>
#include <limits>

#include "app/cli_checks.h"
#include "app/game_scenes.h"

namespace nh {

void addWindowOptions(CLI::App& command, PlayOptions& o) {
  command.add_option("--screenshot", o.screenshot, "Write a PNG of what the player sees, then end");
  command.add_option("--frames", o.frames, "Frames to run (with --screenshot: before the picture)")
      ->check(wholeFrom(0, std::numeric_limits<int>::max()));
  command.add_option("--dt", o.fixedDelta, "Advance every frame by this many seconds")
      ->check(numberFrom(1e-6, 1.0));
  // The leading "!" makes the flag store false, so --no-sound clears o.sound.
  command.add_flag("!--no-sound", o.sound, "Play without sound");
  command.add_option("--script", o.script,
                     "JSON list of timed actions, as for sim, played in the window")
      ->check(CLI::ExistingFile);
  command.add_option("--trace", o.traceFile, "With --script: write its trace there");
}

ads::AdConfig gameAdConfig(const std::string& assetDir) {
  std::vector<std::string> problems;
  // Problems do not stop the start: they are printed and the returned configuration is used
  // anyway.
  ads::AdConfig config = ads::loadAdConfig(assetDir + "/config.json", problems);
  for (const std::string& p : problems) std::fprintf(stderr, "nighthouse: %s\n", p.c_str());
  return config;
}

int playGame(PlayOptions options, const std::string& assetDir) {
  options.assetDir = assetDir;
  options.ads = gameAdConfig(assetDir);
  // runPlay supplies the backends, so it gets a maker of factories instead of a finished factory.
  auto makeFactory = [assetDir](const BackendOptions& backends) {
    return gameSceneFactory(assetDir, backends);
  };
  return runPlay(options, makeFactory, {});
}

}  // namespace nh
