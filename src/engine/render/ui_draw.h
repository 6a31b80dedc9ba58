#pragma once
// Draws a scene's interface over the picture: canvases in sort order, and on each, in scene
// order, images, panels, text, buttons (darker while pressed), toggles, the joystick with its
// knob and the virtual buttons; then the caption line over them all. Layout comes from the
// Rects, against the 1280x720 reference.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/gl.h"
#include "engine/render/font_atlas.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace nh::render {

class Assets;

// A plain box with an optional centred label, in screen pixels (origin top left): what the
// platform draws over the game itself (a test ad, a banner).
struct OverlayBox {
  glm::vec2 min{0}, max{0};
  glm::vec4 color{0};
  std::string label;
  float textHeight = 0;
  glm::vec4 textColor{1};
};

class UiRenderer {
 public:
  // `fontPath`: a TrueType font; without one, text is not drawn and `warn` says so once.
  UiRenderer(std::string assetDir, const std::string& fontPath,
             std::function<void(const std::string&)> warn);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Into the default framebuffer, over what is there. `keyed`, a button on screen, wears a
  // key cap with `key` at its left (the prompt a key takes on a desktop).
  void draw(const Scene& scene, glm::ivec2 screen, const Button* keyed = nullptr,
            const char* key = "");
  // Boxes in order, over everything drawn so far.
  void drawOverlay(const std::vector<OverlayBox>& boxes, glm::ivec2 screen);
  // Width in pixels of the widest line of UTF-8 `text` at `pixelHeight`.
  float textWidth(const std::string& text, float pixelHeight) const;
  bool hasFont() const { return font_.loaded(); }
  // CPU time of the calling thread spent issuing the last draw().
  double submitMs() const { return submitMs_; }

 private:
  struct V { glm::vec2 p, uv; glm::vec4 c; };
  void quad(glm::vec2 a, glm::vec2 b, glm::vec4 color, GLuint texture, bool alphaOnly,
            glm::vec2 uvA = {0, 0}, glm::vec2 uvB = {1, 1});
  void text(const std::string& s, glm::vec2 centre, float pixelHeight, glm::vec4 color);
  void submit();
  GLuint texture(const std::string& name, const GameObject& object);
  void drawObject(const GameObject& o, glm::vec2 screen);
  float opacity_ = 1.0f;  // on every quad: the player's control opacity while drawing one
  const Button* keyed_ = nullptr;
  std::string key_;
  void keyCap(const ScreenRect& button, float scale);
  void captionLines(const std::vector<std::string>& lines, glm::vec2 screen, const ScreenInsets& safe);

  std::string assetDir_;
  std::function<void(const std::string&)> warn_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLint screenUniform_ = -1, textureUniform_ = -1, alphaOnlyUniform_ = -1;
  GLuint white_ = 0, disc_ = 0, ring_ = 0;
  FontAtlas font_;
  std::map<std::string, GLuint> textures_;
  std::vector<std::string> warned_;
  // This frame's quads, in runs that share a texture; uploaded in one go, and not at all
  // when they are what was uploaded last frame (an interface that stands still).
  struct Run {
    GLuint texture;
    bool alphaOnly;
    GLint first;
    GLsizei count;
  };
  std::vector<V> vertices_, uploaded_;
  std::vector<Run> runs_;
  double submitMs_ = 0;
};

}  // namespace nh::render
