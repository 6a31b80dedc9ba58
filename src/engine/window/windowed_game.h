#pragma once
// The game in a window: each frame takes the window's events onto the on-screen controls,
// runs the runtime's frame, draws the view and the interface, and shows it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/backends.h"
#include "engine/ads/ad_config.h"
#include "engine/audio/audio_system.h"
#include "engine/controls/controls.h"
#include "engine/input/virtual_input.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_draw.h"
#include "engine/runtime.h"
#include "engine/window/ad_overlay.h"
#include "engine/window/scripted_play.h"
#include "engine/window/window.h"

namespace nh {

class PersistentStore;

struct PlayOptions {
  std::string scene;  // "" : "Main Menu" when the index has it, else the first one listed
  int quality = 1;    // 0 "low" .. 3 "ultra"; "medium" by default
  glm::ivec2 size{1280, 720};
  bool fullscreen = false;
  std::string screenshot;  // write a PNG after `frames` frames, then end
  int frames = 0;          // 0: until the player quits
  float fixedDelta = 0;    // > 0: every frame advances this much (repeatable screenshots)
  std::string assetDir;
  std::string storeDir;    // "" : the user's data folder
  std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  bool sound = true;       // false: silent
  bool vsync = true;
  ScreenInsets safeAreaDp;  // added to the window's own: to see a notched phone's layout
  ads::AdConfig ads;        // the simulated ad service; no game identifier: ads are off
  // A `sim` script played in the window (at `fixedDelta`, 1/60 s unless given); while it
  // plays the stick is the script's. Its trace goes to `traceFile` when one is named.
  std::string script;
  std::string traceFile;
  // False: frames are drawn only once a script has stopped (a picture taken at its stop; what
  // is drawn depends only on the scene in that frame, so a long walkthrough gets there sooner).
  bool drawEveryFrame = true;
};

class WindowedGame {
 public:
  // Builds the scene factory for the given backend options (the game's loader, in the app).
  using FactoryMaker = std::function<Runtime::SceneFactory(const BackendOptions&)>;

  // Needs a window whose GL context is current. Throws std::runtime_error when the renderer
  // cannot start.
  WindowedGame(Window& window, PlayOptions options, FactoryMaker makeFactory);
  ~WindowedGame();

  // Loads a scene at once; false with the loader's message on failure.
  bool load(const std::string& scene, std::string& error);
  // Takes pending window events, then one frame; false when the game should end.
  bool frame(float realDelta);
  // An event as if it came from the window (tests, and frame() itself).
  bool handle(const WindowEvent& e);
  // Draws the current state again without running a frame.
  void draw();
  std::vector<std::uint8_t> pixels() const;
  glm::ivec2 size() const { return window_.size(); }

  Runtime& runtime() { return *runtime_; }
  Scene& scene() { return runtime_->scene(); }
  VirtualInput& input() { return input_; }
  Controls& controls() { return controls_; }
  render::Renderer& renderer() { return *renderer_; }
  render::UiRenderer& ui() { return *ui_; }
  audio::Sound& sound() { return sound_; }
  ads::AdSimulation& ads() { return *ads_; }
  AdOverlay& adOverlay() { return *adOverlay_; }
  // A script given in the options ended the run with a "stop" action.
  bool scriptStopped() const { return script_ && script_->stopped(); }

 private:
  void updateSafeArea();
  void adOnScreenChanged(bool onScreen);
  Window& window_;
  PlayOptions options_;
  VirtualInput input_;
  Controls controls_;
  audio::Sound sound_;
  std::unique_ptr<PersistentStore> store_;
  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<render::UiRenderer> ui_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<ads::AdSimulation> ads_;
  std::unique_ptr<AdOverlay> adOverlay_;
  std::unique_ptr<ScriptedPlay> script_;
  bool adOnScreen_ = false;
  const Scene* lastScene_ = nullptr;
};

// The scene `nighthouse` opens: "Main Menu" when the index has it, else the first listed.
std::string defaultSceneName(const std::vector<std::string>& indexNames);

// `nighthouse play`: opens the window and plays until the player quits (or, with a
// screenshot, writes it after the frames). Returns the exit status; messages go to stderr.
int runPlay(const PlayOptions& options, const WindowedGame::FactoryMaker& makeFactory,
            const std::vector<std::string>& indexNames);

}  // namespace nh
