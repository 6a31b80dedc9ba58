// nighthouse: the game (`play`, or no command), the headless runner (`sim`) and the scene
// checker (`validate`).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "app/cli_checks.h"
#include "app/play.h"
#include "app/game_scenes.h"
#include "engine/sim/runner.h"
#include "engine/store/persistent_store.h"
#include "engine/user_text.h"
#include "engine/window/window.h"

namespace {

// Exit status for a refused command line; a sim scene that is found but fails to load gives 1
// instead.
constexpr int kBadUsage = 2;

std::string assetDir() {
  // A variable that is set but empty counts as unset, and the folder compiled in is used.
  if (const char* env = std::getenv("NIGHTHOUSE_ASSETS"); env && *env) return env;
  return NH_ASSET_DIR;
}

// Scene names from the index (assets/scenes/index.json), or scene files by path.
nh::Runtime::SceneFactory gameFactory() {
  return nh::gameSceneFactory(assetDir());
}

// A scene argument the game cannot even find is a usage error; one it finds but cannot
// build is reported by the load itself.
bool sceneKnown(const std::string& name, std::string& why) {
  try {
    nh::SceneLoader(nh::gameRegistry(), assetDir()).resolve(name);
    return true;
  } catch (const nh::SceneLoadError& e) {
    why = e.what();
    return false;
  }
}

// The game starts at "Main Menu" (the demo room when an asset folder has no menus).
std::string startScene() {
  std::string why;
  return sceneKnown("Main Menu", why) ? "Main Menu" : "Demo";
}

// Returns the status as well as printing, so callers can refuse and leave in one statement.
int usageError(const std::string& message) {
  std::fprintf(stderr, "nighthouse: %s (see nighthouse --help)\n",
               nh::oneLine(message, 2000).c_str());
  return kBadUsage;
}

// The sim options as CLI11 writes them. The zeros in seconds, frames and seed do not mean "not
// given"; runSimCommand asks the parser about that.
struct SimCommand {
  std::string scene;
  std::string script;
  double seconds = 0;
  long long frames = 0;
  double dt = 1.0 / 60.0;
  std::uint64_t seed = 0;
  std::string store;
  std::string trace;
  std::string platform = "desktop";
  bool intensity = false;
};

// A signal handler may safely write only a flag of this kind, and a handler without captures needs
// it at namespace scope.
volatile std::sig_atomic_t interrupted = 0;

// Refuses everything it can before the first frame: scene, script, length, then trace file.
// Returns 2 for those, 1 when the scene fails to load and 0 otherwise, also after an interrupt.
int runSimCommand(const SimCommand& c, const CLI::App& sim) {
  nh::SimOptions o;
  o.scene = c.scene;
  // Counting the option tells "--seconds 0" from no option at all; without it the length comes
  // from defaultSeconds(script).
  if (sim.count("--seconds")) o.seconds = c.seconds;
  if (sim.count("--frames")) o.frames = c.frames;
  o.dt = c.dt;
  if (sim.count("--seed")) o.seed = c.seed;
  o.android = c.platform == "android";
  o.intensity = c.intensity;
  o.ads = nh::gameAdConfig(assetDir()).settings;  // its answers come from the script
  // A run uses a store in memory unless told where one lives, so scenarios repeat exactly
  // and never touch the player's own saved data.
  const char* data = std::getenv("NIGHTHOUSE_DATA");
  // Either --store or a non-empty NIGHTHOUSE_DATA is enough to turn on the saved folder.
  if (!c.store.empty() || (data && *data)) o.storeFolder = nh::storeFolder(c.store).string();

  if (c.scene.empty()) return usageError("sim needs a SCENE: a scene name from the index or a scene file");
  std::string why;
  if (!sceneKnown(c.scene, why)) return usageError(why);
  nh::Script script;
  try {
    if (!c.script.empty()) script = nh::loadScript(c.script);
  } catch (const nh::ScriptError& e) {
    return usageError(e.what());
  }
  // This must follow the script's loading, since the script can set the default length. Small
  // steps add up quickly: 10 s at --dt 0.000001 is about 10000000 frames.
  if (nh::simFrames(o, script) > nh::kMaxSimFrames)
    return usageError(fmt::format(
        "a run is at most {} frames; {:g} s at --dt {:g} would be more", nh::kMaxSimFrames,
        o.seconds.value_or(nh::defaultSeconds(script)), o.dt));
  std::ofstream file;
  if (!c.trace.empty()) {
    // Opening empties an existing trace, so it comes after the checks above and a command they
    // refuse leaves the old trace intact. Binary mode keeps line ends the same on every platform.
    file.open(c.trace, std::ios::binary | std::ios::trunc);
    if (!file) return usageError(fmt::format("--trace {}: cannot write there", c.trace));
  }
  std::ostream& out = c.trace.empty() ? std::cout : file;
  // Ctrl-C ends the run after the frame, so the trace and the store are written whole.
  nh::SimHooks hooks;
  hooks.interrupted = [] { return interrupted != 0; };
  std::signal(SIGINT, [](int) { interrupted = 1; });
  std::signal(SIGTERM, [](int) { interrupted = 1; });
  const nh::SimResult r = nh::runSim(
      gameFactory(), o, script, [&](const std::string& line) { out << line << '\n'; }, hooks);
  // Flushed before the load error is printed, so trace lines already written come out ahead of it.
  out.flush();
  if (!r.loadError.empty()) {
    std::fprintf(stderr, "%s\n", r.loadError.c_str());
    return 1;
  }
  return 0;
}

// The play options that main copies into PlayOptions. The scene given here serves as the default
// shown in the help; without --scene, startScene replaces it.
struct PlayCommand {
  std::string scene = "Main Menu";
  int quality = 1;
  std::string size = "1280x720";
  std::string safeArea;
  bool fullscreen = false;
  std::string store;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Night House: a first-person survival-horror game.\n"
      "With no command, the game starts."};
  // No command is allowed and starts the game; two commands in one line are refused.
  app.require_subcommand(0, 1);

  // CLI11 keeps references to the option variables and writes them during parse, so play, window,
  // sim and files must all outlive that call.
  PlayCommand play;
  CLI::App* playCmd = app.add_subcommand("play", "Start the game");
  playCmd->add_option("--scene", play.scene, "Scene to start in")->capture_default_str();
  playCmd->add_option("--quality", play.quality, "Graphics quality 0-3")
      ->check(nh::wholeFrom(0, 3))
      ->capture_default_str();
  // Kept as text here; parseWindowSize reads it only once play is known to be the command.
  playCmd->add_option("--size", play.size, "Window size WIDTHxHEIGHT")->capture_default_str();
  playCmd->add_flag("--fullscreen", play.fullscreen, "Fill the screen");
  playCmd->add_option("--safe-area", play.safeArea,
                      "Keep the interface clear of these edges in dp, as on a notched phone")
      ->type_name("L,T,R,B");
  playCmd->add_option("--store", play.store, "Folder of the saved data");
  nh::PlayOptions window;
  nh::addWindowOptions(*playCmd, window);

  SimCommand sim;
  CLI::App* simCmd = app.add_subcommand("sim", "Run a scene headless and print its trace");
  // Arguments are checked after parsing, so an unknown option is named before a missing one.
  simCmd->add_option("SCENE", sim.scene, "Scene name from the index, or a scene file");
  simCmd->add_option("--script", sim.script, "JSON list of timed actions");
  // The pointer is kept so that --frames can name this option as the one it excludes.
  auto* seconds = simCmd
                      ->add_option("--seconds", sim.seconds,
                                   "Run this long (default 10 s, or to the last action)")
                      ->check(nh::numberFrom(0, nh::kMaxScriptTime));
  // Length is given in seconds or in frames; both together are a parse error.
  simCmd->add_option("--frames", sim.frames, "Run this many frames")
      ->check(nh::wholeFrom(1, nh::kMaxSimFrames))
      ->excludes(seconds);
  // The lower limit keeps the step above zero, without which time would not advance and a length
  // in seconds would need endless frames.
  simCmd->add_option("--dt", sim.dt, "Seconds per frame")
      ->check(nh::numberFrom(1e-6, 1.0))
      ->capture_default_str();
  simCmd->add_option("--seed", sim.seed, "Seed of the random generator, a whole number")
      ->check(nh::seedNumber());
  simCmd->add_option("--store", sim.store, "Folder of the saved data (default: none, start empty)");
  simCmd->add_option("--trace", sim.trace, "Write the trace to this file instead of stdout");
  // Only these two words get through, so runSimCommand can treat whatever is not "android" as
  // desktop.
  simCmd->add_option("--platform", sim.platform, "What the game runs on")
      ->check(CLI::IsMember({"android", "desktop"}))
      ->capture_default_str();
  simCmd->add_flag("--intensity", sim.intensity, "Trace light intensity changes too");

  std::vector<std::string> files;
  CLI::App* validateCmd = app.add_subcommand("validate", "Check scene files, report every problem");
  validateCmd->add_option("FILE", files, "Scene files");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return usageError(nh::usageMessage(e));
  }
  if (*validateCmd && files.empty()) return usageError("validate needs at least one scene FILE");

  // A subcommand tests true when it was the one parsed. An std::invalid_argument leaving any of
  // these calls, such as one for a malformed window size, ends as a usage error.
  try {
    if (*simCmd) return runSimCommand(sim, *simCmd);
    if (*validateCmd)
      return nh::validateFiles(files, std::cout, nh::gameRegistry(), assetDir(),
                               [](nh::Scene& scene) {
                                 // Checked scenes get the same backends and asset folder as scenes
                                 // built by gameSceneFactory.
                                 nh::BackendOptions backends;
                                 backends.assetDir = assetDir();
                                 nh::installBackends(scene, backends);
                               });
    if (*playCmd) {
      window.size = nh::parseWindowSize(play.size);  // refused now, not when the window opens
      // Without the option the window keeps its own default safe area.
      if (!play.safeArea.empty()) window.safeAreaDp = nh::parseSafeArea(play.safeArea);
      // Without --scene, play starts where the game starts ("Main Menu", else "Demo").
      if (playCmd->count("--scene") == 0) play.scene = startScene();
      std::string why;
      if (!sceneKnown(play.scene, why)) return usageError(why);
      window.scene = play.scene;
      window.quality = play.quality;
      window.fullscreen = play.fullscreen;
      window.storeDir = play.store;
      return nh::playGame(window, assetDir());
    }
    // With no command the window options keep their defaults, since they belong to the play
    // command alone.
    window.scene = startScene();
    return nh::playGame(window, assetDir());
  } catch (const std::invalid_argument& e) {
    return usageError(e.what());
  }
}
