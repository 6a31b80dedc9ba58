#include "engine/window/windowed_game.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>

#include <fmt/format.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include "engine/render/builtin_textures.h"
#include "engine/store/persistent_store.h"

namespace nh {
namespace {

void warn(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

constexpr float kDuckedVolume = 0.15f;  // the game's sound while an ad is on screen

}  // namespace

WindowedGame::WindowedGame(Window& window, PlayOptions options, FactoryMaker makeFactory)
    : window_(window), options_(std::move(options)), controls_(input_, window.density()) {
  if (options_.sound) {
    std::string message;
    sound_ = audio::openSound(options_.assetDir + "/audio", warn, message);
    if (!message.empty()) warn(message);
  } else {
    sound_.output = audio::makeSilentOutput();
    sound_.clips = std::make_unique<audio::ClipLibrary>(options_.assetDir + "/audio", warn);
  }
  store_ = PersistentStore::open(storeFile(storeFolder(options_.storeDir)), warn);
  renderer_ = std::make_unique<render::Renderer>(render::RendererOptions{options_.assetDir, "", warn});
  ui_ = std::make_unique<render::UiRenderer>(options_.assetDir, options_.fontPath, warn);
  BackendOptions backends;
  backends.headless = false;
  backends.sound = &sound_;
  // A script that names its scenes loads them instead of the game's index.
  runtime_ = std::make_unique<Runtime>(
      [this, factory = makeFactory(backends)](const std::string& name, Services& services) {
        if (!script_) return factory(name, services);
        auto scene = factory(script_->sceneOf(name), services);
        script_->sceneLoaded();
        return scene;
      });
  Services& s = runtime_->services();
  s.input = &input_;
  s.store = store_.get();
  s.settings = PlayerSettings::read(*store_);  // the player's settings from the last run
  s.qualityLevel = std::clamp(options_.quality, 0, 3);
  s.android = window.touchScreen();  // a phone's browser plays as the phone app does
  runtime_->onLoadError = [](const std::string& m) { warn(m); };
  ads_ = std::make_unique<ads::AdSimulation>(options_.ads.settings, s);
  ads_->setRule(ads::configuredRule(options_.ads));
  ads_->setReport(warn);
  s.ads = ads_.get();
  adOverlay_ = std::make_unique<AdOverlay>(*ads_, options_.ads.countdown);
  if (!options_.script.empty()) {
    const double dt = options_.fixedDelta > 0 ? options_.fixedDelta : 1.0 / 60.0;
    script_ = std::make_unique<ScriptedPlay>(options_.script, options_.traceFile, *runtime_,
                                             input_, *ads_, dt);
    s.maxDeltaTime = std::max(s.maxDeltaTime, static_cast<float>(dt));
  }
  runtime_->setFrameHook([this](Scene& scene) {
    if (script_) script_->applyActions(scene);
    input_.beginFrame(scene);
    ads_->deliver(runtime_->services().clock.unscaledTime);
  });
}

WindowedGame::~WindowedGame() {
  runtime_.reset();  // the scene's voices stop before the sound does
  if (store_) store_->flush();
}

bool WindowedGame::load(const std::string& scene, std::string& error) {
  try {
    runtime_->load(scene);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  controls_.sceneChanged();
  lastScene_ = &runtime_->scene();
  return true;
}

bool WindowedGame::handle(const WindowEvent& e) {
  if (e.type == WindowEvent::Type::Resized) return true;
  // A phone may end a game in the background without a word: what is unsaved goes to disk now.
  if (e.type == WindowEvent::Type::FocusLost && store_) store_->flush();
  if (e.type == WindowEvent::Type::KeyDown && e.key == Key::F12 && !e.repeat) {
    static bool full = options_.fullscreen;
    full = !full;
    window_.setFullscreen(full);
    return true;
  }
  if (!runtime_->hasScene()) return e.type != WindowEvent::Type::Quit;
  if (adOverlay_->handle(e, glm::vec2(window_.size()))) {
    // Letting go is passed on, so nothing stays held under the ad; pressing is the ad's.
    using T = WindowEvent::Type;
    if (e.type != T::KeyUp && e.type != T::PadButtonUp) return true;
  }
  return !controls_.handle(e, runtime_->scene(), glm::vec2(window_.size()), &window_);
}

bool WindowedGame::frame(float realDelta) {
  updateSafeArea();  // before the events: a rotated phone moves its notch
  WindowEvent e;
  while (window_.poll(e))
    if (!handle(e)) return false;
  if (!runtime_->hasScene()) return false;
  adOverlay_->update(realDelta);
  if (adOverlay_->adOnScreen() != adOnScreen_) adOnScreenChanged(!adOnScreen_);
  const glm::vec2 scriptStick = input_.stick();
  if (!adOnScreen_) controls_.beforeFrame(runtime_->scene(), realDelta);
  if (script_) {
    input_.setStick(scriptStick);  // the keys do not take the stick from the script
    script_->beginFrame();
  }
  runtime_->frame(realDelta);
  input_.endFrame();
  if (script_) script_->endFrame();
  if (!runtime_->hasScene()) return false;
  if (&runtime_->scene() != lastScene_) {
    controls_.sceneChanged();
    lastScene_ = &runtime_->scene();
  }
  if (options_.drawEveryFrame || scriptStopped()) draw();
  return !runtime_->quitRequested() && !scriptStopped();
}

// While an ad is on screen the scene hears nothing from the player and its sound is low.
void WindowedGame::adOnScreenChanged(bool onScreen) {
  adOnScreen_ = onScreen;
  if (onScreen) controls_.sceneChanged();  // fingers and the stick let go
  if (sound_.output) sound_.output->setMasterVolume(onScreen ? kDuckedVolume : 1.0f);
}

void WindowedGame::updateSafeArea() {
  const ScreenInsets device = window_.safeArea();
  const ScreenInsets& extra = options_.safeAreaDp;
  const float dp = window_.density();
  runtime_->services().safeArea = {
      std::max(device.left, extra.left * dp), std::max(device.top, extra.top * dp),
      std::max(device.right, extra.right * dp), std::max(device.bottom, extra.bottom * dp)};
}

void WindowedGame::draw() {
  glm::ivec2 size = window_.size();
  if (!runtime_->hasScene()) return;
  renderer_->render(runtime_->scene(), size);
  ui_->draw(runtime_->scene(), size, controls_.keyCapPrompt(runtime_->scene()), Controls::kPromptKey);
  const glm::vec2 screen(size);
  ui_->drawOverlay(adOverlay_->boxes(screen, adOverlay_->bannerWanted()
                                                 ? AdOverlay::bannerKeepClear(runtime_->scene(), screen)
                                                 : std::vector<ScreenRect>{}),
                   size);
}

std::vector<std::uint8_t> WindowedGame::pixels() const { return render::readPixels(window_.size()); }

std::string defaultSceneName(const std::vector<std::string>& names) {
  if (std::find(names.begin(), names.end(), "Main Menu") != names.end()) return "Main Menu";
  return names.empty() ? std::string() : names.front();
}

namespace {

// Ctrl-C or a polite kill ends the game like its quit button: the store is written on the way out.
volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int) { stopRequested = 1; }

// One frame of `play` after another, for a loop of our own (desktop) or the browser's.
class PlayLoop {
 public:
  PlayLoop(const PlayOptions& options, std::unique_ptr<Window> window,
           std::unique_ptr<WindowedGame> game,
           std::function<double()> since)
      : options_(options), window_(std::move(window)), game_(std::move(game)),
        since_(std::move(since)), timing_(std::getenv("NIGHTHOUSE_TIMING") != nullptr),
        last_(std::chrono::steady_clock::now()) {}

  // One frame; false when the game ends (the player quit, the frames or the picture are done).
  bool step() {
    auto now = std::chrono::steady_clock::now();
    float dt = options_.fixedDelta > 0 ? options_.fixedDelta
                                       : std::chrono::duration<float>(now - last_).count();
    last_ = now;
    if (first_) dt = options_.fixedDelta > 0 ? options_.fixedDelta : 1.0f / 60.0f;
    bool more = game_->frame(dt);
    // With a script and no frame count, the picture waits for the script's "stop".
    const bool counted = options_.frames > 0 || options_.script.empty();
    const bool due = counted ? frame_ + 1 >= std::max(options_.frames, 1) : game_->scriptStopped();
    if (!options_.screenshot.empty() && due) {
      render::writePng(options_.screenshot, game_->size(), game_->pixels());
      return false;
    }
    window_->present();
#ifdef __EMSCRIPTEN__
    if (first_) EM_ASM({ if (Module.nhFirstFrame) Module.nhFirstFrame(); });  // the page shows it
#endif
    if (first_ && timing_) warn(fmt::format("first frame shown {:.0f} ms after start", since_()));
    first_ = false;
    ++frame_;
    if (!more || stopRequested) return false;
    return !(options_.frames > 0 && frame_ >= options_.frames);
  }

  WindowedGame& game() { return *game_; }

 private:
  PlayOptions options_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<WindowedGame> game_;
  std::function<double()> since_;
  bool timing_;
  std::chrono::steady_clock::time_point last_;
  bool first_ = true;
  int frame_ = 0;
};

#ifdef __EMSCRIPTEN__
// The browser calls for each frame; the loop lives on the heap until the game ends. A page
// put away (a tab switched, a phone locked) gets no frames: what is unsaved is written then.
EM_BOOL pageHidden(int, const EmscriptenVisibilityChangeEvent* e, void* loop) {
  if (e->hidden) {
    WindowEvent lost;
    lost.type = WindowEvent::Type::FocusLost;
    static_cast<PlayLoop*>(loop)->game().handle(lost);
  }
  return EM_FALSE;
}

void browserFrame(void* arg) {
  auto* loop = static_cast<PlayLoop*>(arg);
  bool more = false;
  try {
    more = loop->step();
  } catch (const std::exception& e) {
    warn(fmt::format("play: {}", e.what()));
  }
  if (more) return;
  emscripten_cancel_main_loop();
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
  delete loop;  // the store is written on the way out
  EM_ASM({ if (Module.onGameEnd) Module.onGameEnd(); });
}

int runBrowserLoop(std::unique_ptr<PlayLoop> loop) {
  PlayLoop* raw = loop.release();
  emscripten_set_visibilitychange_callback(raw, EM_FALSE, pageHidden);
  emscripten_set_main_loop_arg(browserFrame, raw, 0, EM_FALSE);
  return 0;
}
#endif

}  // namespace

int runPlay(const PlayOptions& given, const WindowedGame::FactoryMaker& makeFactory,
            const std::vector<std::string>& indexNames) {
  PlayOptions options = given;
  if (!options.script.empty()) {
    try {
      loadScript(options.script);  // a bad script is told before the window opens
    } catch (const ScriptError& e) {
      warn(fmt::format("play: {}", e.what()));
      return 2;
    }
    if (options.fixedDelta <= 0) options.fixedDelta = 1.0f / 60.0f;  // the script's clock
    // A picture at the script's stop: the frames before it need not be drawn.
    if (!options.screenshot.empty() && options.frames == 0) options.drawEveryFrame = false;
  }
  auto started = std::chrono::steady_clock::now();
  std::string scene = options.scene.empty() ? defaultSceneName(indexNames) : options.scene;
  if (scene.empty()) {
    warn("play: no scene given and the scene index lists none");
    return 1;
  }
  // The built-in textures are painted on worker threads while the window opens.
  render::paintBuiltinsAhead();
  std::unique_ptr<Window> window;
  try {
    window = openSdlWindow({"Night House", options.size, options.fullscreen, true,
                            options.vsync && options.screenshot.empty()});
  } catch (const WindowError& e) {
    warn(fmt::format("play: {}", e.what()));
    return 1;
  }
  const bool timing = std::getenv("NIGHTHOUSE_TIMING") != nullptr;
  auto since = [started] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  };
  if (timing) warn(fmt::format("window open {:.0f} ms after start", since()));
  try {
    auto game = std::make_unique<WindowedGame>(*window, options, makeFactory);
    if (timing) warn(fmt::format("renderer ready {:.0f} ms after start", since()));
    std::string error;
    if (!game->load(scene, error)) {
      warn(fmt::format("play: scene '{}' cannot be opened:\n{}", scene, error));
      return 1;
    }
    if (timing) warn(fmt::format("scene '{}' loaded {:.0f} ms after start", scene, since()));
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    auto loop = std::make_unique<PlayLoop>(options, std::move(window), std::move(game), since);
#ifdef __EMSCRIPTEN__
    return runBrowserLoop(std::move(loop));
#else
    while (loop->step()) {
    }
#endif
  } catch (const std::exception& e) {
    warn(fmt::format("play: {}", e.what()));
    return 1;
  }
  return 0;
}

}  // namespace nh
