/*
 * Draws a scene and then its UI into a hidden window and writes the pixels to a PNG. Window and
 * renderers live in one static set, reused between calls. The caller's GL context is noted first
 * and made current again on either return.
 */
#include "engine/window/snapshot.h"

#include <cstdlib>
#include <memory>

#include <SDL2/SDL.h>

#include "engine/render/renderer.h"
#include "engine/render/ui_draw.h"
#include "engine/window/window.h"

namespace nh {
namespace {

struct Offscreen {
  std::unique_ptr<Window> window;
  std::unique_ptr<render::Renderer> renderer;
  std::unique_ptr<render::UiRenderer> ui;
  glm::ivec2 size{0};
  std::string assetDir;
};

}  // namespace

bool snapshotScene(const Scene& scene, const std::string& path, std::string& error,
                   glm::ivec2 size, const std::string& assetDir) {
  static Offscreen off;
  // Whatever context the caller had is current again afterwards.
  SDL_Window* callerWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext callerContext = SDL_GL_GetCurrentContext();
  struct Restore {
    SDL_Window* w;
    SDL_GLContext c;
    ~Restore() {
      // A caller that had no context current gets nothing restored.
      if (w && c) SDL_GL_MakeCurrent(w, c);
    }
  } restore{callerWindow, callerContext};
  try {
    // Compares the size asked for, not the drawable one: two 1280x720 pictures share a set, a
    // 640x360 one then rebuilds it.
    if (!off.window || off.size != size || off.assetDir != assetDir) {
      off = Offscreen{};
      WindowOptions o;
      o.size = size;
      o.resizable = false;
      o.vsync = false;
      // Always off screen: a picture for the sim must not open a window on the desktop.
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
      // The window refuses an offscreen driver nobody asked for; a non-empty driver hint counts as
      // asking.
      off.window = openSdlWindow(o);
      auto quiet = [](const std::string& s) { std::fprintf(stderr, "%s\n", s.c_str()); };
      off.renderer = std::make_unique<render::Renderer>(render::RendererOptions{assetDir, "", quiet});
      off.ui = std::make_unique<render::UiRenderer>(
          assetDir, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", quiet);
      off.size = size;
      off.assetDir = assetDir;
    }
    off.window->makeCurrent();
    glm::ivec2 drawn = off.window->size();
    off.renderer->render(scene, drawn);
    off.ui->draw(scene, drawn);
    render::writePng(path, drawn, render::readPixels(drawn));
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    // A throw can leave the set half built; emptying it makes the next call rebuild everything.
    off = Offscreen{};
    return false;
  }
}

}  // namespace nh
