// The SDL2 window: an OpenGL 3.3 core context and SDL's events turned into WindowEvents.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <fmt/format.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include "engine/render/gl.h"
#include "engine/window/window.h"

namespace nh {
namespace {

constexpr long long kMouseFinger = WindowEvent::kMouseFinger;

Key keyOf(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_W: return Key::W;
    case SDL_SCANCODE_A: return Key::A;
    case SDL_SCANCODE_S: return Key::S;
    case SDL_SCANCODE_D: return Key::D;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_E: return Key::E;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_AC_BACK: return Key::Back;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_F12: return Key::F12;
    default: return Key::Unknown;
  }
}

PadButton padButtonOf(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::East;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::West;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::North;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    default: return PadButton::Unknown;
  }
}

class SdlWindow final : public Window {
 public:
  explicit SdlWindow(const WindowOptions& o) {
    // The mouse is turned into a finger here, by hand; touches must not come back as a mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
#ifdef __EMSCRIPTEN__
    // The page's canvas is the only window there is; without a page (under node) there is none.
    if (!EM_ASM_INT({ return typeof document !== 'undefined'; }))
      throw WindowError("cannot open a window: no page to draw in (run in a browser)");
    // One canvas holds one GL context: a second window would take the first one's away.
    if (openWindows_ > 0) throw WindowError("cannot open a second window: the page has one canvas");
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "emscripten", SDL_HINT_OVERRIDE);
#endif
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string asked = hint ? hint : "";  // SDL_VIDEODRIVER, as the player set it
    // Wayland is out of reach without XDG_RUNTIME_DIR (or a full socket path), and SDL's try
    // of it prints a line of the Wayland library's own: the other drivers are tried instead.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (asked.empty() && !std::getenv("XDG_RUNTIME_DIR") && !(wayland && wayland[0] == '/'))
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
      throw WindowError(fmt::format(
          "cannot open a window: no display ({}). Set SDL_VIDEODRIVER=offscreen to draw "
          "without one, or use `nighthouse sim` to run headless",
          SDL_GetError()));
    // Without a display SDL falls back to drawing off screen; a player would see nothing, so
    // that is only done when asked for (SDL_VIDEODRIVER=offscreen: tests, screenshots).
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && asked.empty()) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
      throw WindowError(
          "cannot open a window: no display found. Set SDL_VIDEODRIVER=offscreen to draw "
          "without one, or use `nighthouse sim` to run headless");
    }
#ifdef NH_GLES
    // WebGL 2 in the browser; the canvas takes the page's size (its CSS says how large).
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               o.size.x, o.size.y, flags);
    if (!window_) fail("cannot open a window");
    context_ = SDL_GL_CreateContext(window_);
#ifdef NH_GLES
    if (!context_) fail("this browser has no WebGL 2");
    SDL_GL_MakeCurrent(window_, context_);
    checkSize();
    // A CSS pixel is about a phone's density-independent pixel: the page's pixel ratio is the
    // density (the browser paces frames itself).
    density_ = std::max(1.0f, float(emscripten_get_device_pixel_ratio()));
    ++openWindows_;  // last: nothing below throws
#else
    if (!context_) fail("no OpenGL 3.3 core context");
    SDL_GL_MakeCurrent(window_, context_);
    if (epoxy_gl_version() < 33) fail(fmt::format("OpenGL {}.{} found, 3.3 needed",
                                                  epoxy_gl_version() / 10, epoxy_gl_version() % 10));
    checkSize();
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
#endif
#ifndef NH_GLES
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0 &&
        ddpi > 0)
      density_ = std::max(1.0f, ddpi / 160.0f);  // desktop monitors (~96 dpi) count as 1
#endif
  }

  ~SdlWindow() override {
#ifdef __EMSCRIPTEN__
    --openWindows_;
#endif
    for (auto* pad : pads_) SDL_GameControllerClose(pad);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
  }

  glm::ivec2 size() const override {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
  }
  float density() const override { return density_; }
  void present() override { SDL_GL_SwapWindow(window_); }
  void makeCurrent() override { SDL_GL_MakeCurrent(window_, context_); }
  void captureMouse(bool captured) override {
    SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
    captured_ = captured;
  }
  bool mouseCaptured() const override { return captured_; }
#ifdef __EMSCRIPTEN__
  // The page reads the edges a notch, rounded corners or the browser's bars take (CSS
  // safe-area insets, web/shell.html); a page without that reading has none.
  ScreenInsets safeArea() const override {
    double edges[4] = {0, 0, 0, 0};
    EM_ASM({
      if (!Module.nhSafeArea) return;
      var read = Module.nhSafeArea();
      for (var i = 0; i < 4; ++i) HEAPF64[($0 >> 3) + i] = +read[i] || 0;
    }, edges);
    return {float(edges[0]), float(edges[1]), float(edges[2]), float(edges[3])};
  }
  // A page whose main pointer is coarse is played with fingers.
  bool touchScreen() const override {
    return EM_ASM_INT({ return typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches; });
  }
#endif
  void setFullscreen(bool fullscreen) override {
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }

  bool poll(WindowEvent& out) override {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (translate(e, out)) return true;
    return false;
  }

 private:
  // Every frame is drawn into targets of the window's size: a size beyond what the GPU's
  // render targets, textures and viewports take cannot be drawn at all.
  void checkSize() {
    GLint renderbuffer = 0, texture = 0, viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    const int most = std::min({renderbuffer, texture, viewport[0], viewport[1]});
    const glm::ivec2 drawn = size();
    if (most > 0 && (drawn.x > most || drawn.y > most)) {
      const std::string message =
          fmt::format("cannot open a window of {}x{} pixels: this GPU draws at most {}x{}",
                      drawn.x, drawn.y, most, most);
      SDL_SetError("%s", message.c_str());
      fail("--size");
    }
  }

  [[noreturn]] void fail(const std::string& what) {
    std::string message = fmt::format("{}: {}", what, SDL_GetError());
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    throw WindowError(message);
  }

  // Window coordinates to drawable pixels (they differ on high-density screens).
  glm::vec2 pixelScale() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    glm::ivec2 d = size();
    return {w > 0 ? float(d.x) / w : 1.0f, h > 0 ? float(d.y) / h : 1.0f};
  }

  bool translate(const SDL_Event& e, WindowEvent& out) {
    using T = WindowEvent::Type;
    out = WindowEvent{};
    switch (e.type) {
      case SDL_QUIT: out.type = T::Quit; return true;
      case SDL_APP_WILLENTERBACKGROUND: out.type = T::FocusLost; return true;
      case SDL_APP_DIDENTERFOREGROUND: out.type = T::FocusGained; return true;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST: out.type = T::FocusLost; return true;
          case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = T::FocusGained; return true;
          case SDL_WINDOWEVENT_SIZE_CHANGED: out.type = T::Resized; return true;
          default: return false;
        }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        glm::vec2 s = size();
        out.type = e.type == SDL_FINGERDOWN ? T::FingerDown
                   : e.type == SDL_FINGERUP ? T::FingerUp : T::FingerMove;
        out.finger = static_cast<long long>(e.tfinger.fingerId);
        out.position = glm::vec2(e.tfinger.x, e.tfinger.y) * s;
        out.delta = glm::vec2(e.tfinger.dx, e.tfinger.dy) * s;
        return true;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
            captured_)
          return false;
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? T::FingerDown : T::FingerUp;
        out.finger = kMouseFinger;
        out.position = glm::vec2(e.button.x, e.button.y) * pixelScale();
        mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
        return true;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
        if (captured_) {
          out.type = T::MouseLook;
          out.delta = glm::vec2(e.motion.xrel, e.motion.yrel) * pixelScale();
          return true;
        }
        if (!mouseDown_) return false;
        out.type = T::FingerMove;
        out.finger = kMouseFinger;
        out.position = glm::vec2(e.motion.x, e.motion.y) * pixelScale();
        out.delta = glm::vec2(e.motion.xrel, e.motion.yrel) * pixelScale();
        return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        out.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
        out.key = keyOf(e.key.keysym.scancode);
        out.repeat = e.key.repeat != 0;
        return out.key != Key::Unknown;
      case SDL_CONTROLLERDEVICEADDED:
        if (auto* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
        return false;
      case SDL_CONTROLLERAXISMOTION: {
        out.type = T::PadAxis;
        switch (e.caxis.axis) {
          case SDL_CONTROLLER_AXIS_LEFTX: out.axis = PadAxis::LeftX; break;
          case SDL_CONTROLLER_AXIS_LEFTY: out.axis = PadAxis::LeftY; break;
          case SDL_CONTROLLER_AXIS_RIGHTX: out.axis = PadAxis::RightX; break;
          case SDL_CONTROLLER_AXIS_RIGHTY: out.axis = PadAxis::RightY; break;
          default: return false;
        }
        out.value = std::max(-1.0f, e.caxis.value / 32767.0f);
        return true;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        out.type = e.type == SDL_CONTROLLERBUTTONDOWN ? T::PadButtonDown : T::PadButtonUp;
        out.button = padButtonOf(e.cbutton.button);
        return out.button != PadButton::Unknown;
      default: return false;
    }
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  float density_ = 1;
  bool captured_ = false;
  bool mouseDown_ = false;
  std::vector<SDL_GameController*> pads_;
#ifdef __EMSCRIPTEN__
  static inline int openWindows_ = 0;
#endif
};

}  // namespace

std::unique_ptr<Window> openSdlWindow(const WindowOptions& options) {
  return std::make_unique<SdlWindow>(options);
}

}  // namespace nh
