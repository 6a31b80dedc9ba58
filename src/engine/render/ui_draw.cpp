/*
 * Turns a scene's canvases, captions and overlay boxes into textured quads and draws them over the
 * default framebuffer. Both draw and drawOverlay set the GL state, clear the shared vertex and run
 * lists, fill them through quad, and finish with submit, which issues the GL draws. Text takes the
 * same path, one quad per glyph box from the font atlas. Depth testing is off, so the order in
 * which quads are added decides what covers what. Textures are loaded on first use and kept by
 * name until the renderer is destroyed.
 */
#include "engine/render/ui_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/render/builtin_textures.h"
#include "engine/render/gpu.h"
#include "engine/render/renderer.h"
#include "engine/render/shaders.h"
#include "engine/render/text_wrap.h"
#include "engine/render/textures.h"
#include "platform/captions.h"
#include "platform/components.h"
#include "platform/ui.h"

namespace nh::render {
namespace {

// White everywhere, with the shape in alpha alone, so the vertex colour can tint it. Distance d is
// 0 at the centre and 1 at the rim; times n / 2 = 64 it counts texels, so each edge fades over one
// texel. The ring's inner edge starts at 0.86 * 64, about 55 texels out, which leaves a band about
// 9 texels wide.
Image discImage(bool ring) {
  const int n = 128;
  Image img{n, n, std::vector<std::uint8_t>(size_t(n) * n * 4, 255)};
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float d = std::hypot(x + 0.5f - n / 2.0f, y + 0.5f - n / 2.0f) / (n / 2.0f);
      float a = std::clamp((1 - d) * n / 2.0f, 0.0f, 1.0f);       // soft outer edge
      if (ring) a *= std::clamp((d - 0.86f) * n / 2.0f, 0.0f, 1.0f);  // hollow inside
      img.rgba[(size_t(y) * n + x) * 4 + 3] = std::uint8_t(a * 255);
    }
  return img;
}

const Button* pressedButton(const GameObject& o) {
  for (const Button* b : o.getComponents<Button>()) if (b->pressed) return b;
  return nullptr;
}

}  // namespace

UiRenderer::UiRenderer(std::string assetDir, const std::string& fontPath,
                       std::function<void(const std::string&)> warn)
    : assetDir_(std::move(assetDir)), warn_(std::move(warn)) {
  std::string error;
  program_ = buildProgram(kUiVert.name, withHeader(kUiVert.body, false), kUiFrag.name,
                          withHeader(kUiFrag.body, true), error);
  if (!program_ && warn_) warn_(fmt::format("{}; the interface is not drawn", error));
  screenUniform_ = glGetUniformLocation(program_, "uScreen");
  textureUniform_ = glGetUniformLocation(program_, "uTexture");
  alphaOnlyUniform_ = glGetUniformLocation(program_, "uAlphaOnly");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  // The vertex array records the buffer and layout of V, so drawing only has to bind vao_ again.
  // The buffer itself is bound separately before each upload, as that binding is not part of a
  // vertex array.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, p)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, c)));
  glBindVertexArray(0);
  white_ = uploadTexture({1, 1, {255, 255, 255, 255}}, false);
  disc_ = uploadTexture(discImage(false), false);
  ring_ = uploadTexture(discImage(true), false);

  if (!font_.load(fontPath) && warn_)
    warn_(fmt::format("font '{}' cannot be read; text is not drawn", fontPath));
}

UiRenderer::~UiRenderer() {
  GLuint t[] = {white_, disc_, ring_};
  glDeleteTextures(3, t);
  for (auto& [n, id] : textures_) glDeleteTextures(1, &id);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

// An empty name gives plain white, which leaves just the quad's colour. The result is cached even
// when it is the placeholder, so a missing image is looked up and warned about once per name;
// `object` serves only to say in the warning who asked first.
GLuint UiRenderer::texture(const std::string& name, const GameObject& object) {
  if (name.empty()) return white_;
  if (auto it = textures_.find(name); it != textures_.end()) return it->second;
  Image image;
  std::string error;
  if (name.rfind(kBuiltinPrefix, 0) == 0) {
    if (const auto* levels = builtinLevels(std::string_view(name).substr(kBuiltinPrefix.size())))
      image = levels->front();
    error = "not a built-in texture";
  } else {
    image = readImageFile(assetDir_ + "/" + name, error);
  }
  if (image.rgba.empty()) {
    if (warn_) warn_(fmt::format("image '{}' of '{}': {}; showing a placeholder", name, object.path(), error));
    image = placeholderImage();
  }
  return textures_[name] = uploadTexture(image, false);
}

// Needs the program, vao_ and vbo_ bound by the caller. The runs are drawn even when the upload is
// skipped, because the buffer already holds the same vertices.
void UiRenderer::submit() {
  if (vertices_.empty()) return;
  const std::size_t bytes = vertices_.size() * sizeof(V);
  // uploaded_ mirrors what the buffer holds now, whether draw or drawOverlay put it there. The
  // sizes are compared first so that memcmp never reads past the shorter list.
  if (vertices_.size() != uploaded_.size() || std::memcmp(vertices_.data(), uploaded_.data(), bytes) != 0) {
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), vertices_.data(), GL_DYNAMIC_DRAW);
    // Swapping saves a copy and keeps both allocations. It leaves old vertices in vertices_, which
    // is why callers clear it before adding quads.
    uploaded_.swap(vertices_);
  }
  // -1 matches neither 0 nor 1, so the first run always sets the uniform; later runs set it only
  // on a change.
  int alphaOnly = -1;
  for (const Run& run : runs_) {
    glBindTexture(GL_TEXTURE_2D, run.texture);
    if (int a = run.alphaOnly ? 1 : 0; a != alphaOnly) glUniform1i(alphaOnlyUniform_, alphaOnly = a);
    glDrawArrays(GL_TRIANGLES, run.first, run.count);
  }
}

void UiRenderer::quad(glm::vec2 a, glm::vec2 b, glm::vec4 c, GLuint tex, bool alphaOnly,
                      glm::vec2 uvA, glm::vec2 uvB) {
  // Fully transparent quads are dropped here, before they can open a run.
  c.a *= opacity_;
  if (c.a <= 0) return;
  // Only neighbouring quads are merged, since joining runs further apart would change what covers
  // what. Two white quads and then a disc give the runs (first 0, count 12) and (first 12, count
  // 6).
  if (runs_.empty() || runs_.back().texture != tex || runs_.back().alphaOnly != alphaOnly)
    runs_.push_back({tex, alphaOnly, GLint(vertices_.size()), 0});
  runs_.back().count += 6;
  V v00{a, uvA, c}, v10{{b.x, a.y}, {uvB.x, uvA.y}, c}, v11{b, uvB, c}, v01{{a.x, b.y}, {uvA.x, uvB.y}, c};
  vertices_.insert(vertices_.end(), {v00, v10, v11, v00, v11, v01});
}

namespace {

// The lines of a text, split at "\n" (never part of a longer UTF-8 sequence).
std::vector<std::string_view> linesOf(std::string_view s) {
  // The views point into the caller's text, which must outlive them. There is at least one line:
  // an empty text gives one empty line, and "a\n" gives "a" and an empty one.
  std::vector<std::string_view> lines;
  for (std::size_t from = 0;;) {
    std::size_t end = s.find('\n', from);
    lines.push_back(s.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
    if (end == std::string_view::npos) return lines;
    from = end + 1;
  }
}

}  // namespace

float UiRenderer::textWidth(const std::string& s, float pixelHeight) const {
  float w = 0;
  for (std::string_view line : linesOf(s)) w = std::max(w, font_.width(line, pixelHeight));
  return w;
}

void UiRenderer::text(const std::string& s, glm::vec2 centre, float pixelHeight, glm::vec4 color) {
  if (!font_.loaded() || s.empty()) return;
  // Lines are centred one under the other.
  std::vector<std::string_view> lines = linesOf(s);
  float lineHeight = pixelHeight * 1.2f;
  // Centres the whole block on centre.y. At pixelHeight 20 a line takes 24, so one line is laid
  // out at centre.y + 4, and two at centre.y - 8 and + 16.
  float top = centre.y - lineHeight * lines.size() / 2 + pixelHeight * 0.8f;
  for (size_t i = 0; i < lines.size(); ++i) {
    float left = centre.x - font_.width(lines[i], pixelHeight) / 2;
    font_.layout(lines[i], left, top + lineHeight * i, pixelHeight,
                 [&](glm::vec2 a, glm::vec2 b, glm::vec2 uvA, glm::vec2 uvB) {
                   quad(a, b, color, font_.texture(), true, uvA, uvB);
                 });
  }
}

void UiRenderer::drawObject(const GameObject& o, glm::vec2 screen) {
  if (!o.activeSelf()) return;
  // The player's control opacity on a control and everything drawn under it.
  const float outerOpacity = opacity_;
  // The test for 1 keeps a control nested in another from being faded twice. The old value is put
  // back after the children, so siblings are not affected.
  if (opacity_ == 1.0f && isPlayerControl(o)) opacity_ = o.scene().services().settings.controlOpacity;
  ScreenRect r = screenRect(o, screen);
  float scale = uiScale(screen);
  const Button* pressed = pressedButton(o);
  // Components draw in their own order and the children after them, so children cover their
  // parent. Each component takes the first branch that matches its type.
  for (auto& c : o.components()) {
    if (!c->enabled()) continue;
    const Component* e = c.get();
    // Qualified because a plain Image here means the pixel struct of nh::render, not the
    // component.
    if (auto* img = dynamic_cast<const nh::Image*>(e)) {
      glm::vec4 col = img->color;
      if (pressed) col = glm::vec4(glm::vec3(col) * 0.6f, col.a);  // pressed: darker
      quad(r.min, r.max, col, texture(img->texture, o), false);
    } else if (auto* t = dynamic_cast<const Toggle*>(e)) {
      // The box is a square at the left edge, centred in height and at most 40 reference units
      // high. Three squares are stacked: a light frame, a dark inside and, when on, a gold mark.
      // With side 40 the last two are inset by 3.2 and 7.2 pixels.
      float side = std::min(r.size().y, 40 * scale);
      glm::vec2 a{r.min.x, (r.min.y + r.max.y - side) / 2}, b = a + glm::vec2(side);
      float shade = t->pressed ? 0.6f : 1.0f;
      quad(a, b, {0.9f * shade, 0.9f * shade, 0.9f * shade, 0.9f}, white_, false);
      glm::vec2 inset(side * 0.18f);
      quad(a + glm::vec2(side * 0.08f), b - glm::vec2(side * 0.08f), {0.08f, 0.08f, 0.08f, 1}, white_, false);
      if (t->isOn()) quad(a + inset, b - inset, {0.85f, 0.75f, 0.45f, 1}, white_, false);
    } else if (auto* j = dynamic_cast<const Joystick*>(e)) {
      glm::vec2 centre = (r.min + r.max) * 0.5f;
      float base = std::min(r.size().x, r.size().y) * 0.5f;
      quad(centre - base, centre + base, {1, 1, 1, 0.35f}, ring_, false);
      // Without an input service the knob rests in the middle.
      glm::vec2 v = o.scene().services().input ? j->value() : glm::vec2(0);
      // The stick's y grows upwards and the screen's grows downwards, hence the minus.
      glm::vec2 knob = centre + glm::vec2(v.x, -v.y) * j->radius * scale * playerControlSize(o);
      float k = base * 0.45f;
      quad(knob - k, knob + k, {1, 1, 1, j->finger >= 0 ? 0.55f : 0.35f}, disc_, false);
    } else if (auto* vb = dynamic_cast<const VirtualButton*>(e)) {
      if (o.getComponent<nh::Image>()) continue;  // the scene gave it a look of its own
      glm::vec2 centre = (r.min + r.max) * 0.5f;
      float rad = std::min(r.size().x, r.size().y) * 0.5f;
      quad(centre - rad, centre + rad, {1, 1, 1, vb->finger >= 0 ? 0.5f : 0.28f}, disc_, false);
      quad(centre - rad, centre + rad, {1, 1, 1, 0.5f}, ring_, false);
      text(vb->button, centre, rad * 0.55f, {1, 1, 1, 0.9f});
    } else if (auto* label = dynamic_cast<const TextLabel*>(e)) {
      // A text wider than its box breaks into lines at spaces, centred on the box.
      const float size = label->fontSize * scale;
      // Wrapping measures with the same font and size that text draws with, so the breaks fit what
      // is shown. A box with no width leaves the label unbroken.
      const std::string shown = wrapToWidth(label->text(), r.size().x, [&](std::string_view line) {
        return font_.width(line, size);
      });
      text(shown, (r.min + r.max) * 0.5f, size, label->color);
    } else if (e == keyed_ && !key_.empty()) {
      keyCap(r, scale);
    }
  }
  for (const GameObject* child : o.children()) drawObject(*child, screen);
  opacity_ = outerOpacity;
}

void UiRenderer::keyCap(const ScreenRect& button, float scale) {
  // A small light key with its letter, just left of the button, as high as a line of the
  // prompt's text (no higher than the button).
  const float side = std::min(button.size().y, 40 * scale), gap = 10 * scale;
  // At scale 1 beside a button 60 high, side is 40 and the cap spans from 50 to 10 pixels left of
  // the button.
  const glm::vec2 a{button.min.x - gap - side, (button.min.y + button.max.y - side) / 2};
  const glm::vec2 b = a + glm::vec2(side);
  quad(a, b, {0.92f, 0.9f, 0.85f, 0.9f}, white_, false);
  // The rim stays at least one pixel wide, so it does not vanish on small screens.
  const glm::vec2 edge(std::max(2 * scale, 1.0f));
  quad(a + edge, b - edge, {0.1f, 0.1f, 0.1f, 0.85f}, white_, false);
  text(key_, (a + b) * 0.5f, side * 0.6f, {0.95f, 0.93f, 0.88f, 1});
}

void UiRenderer::captionLines(const std::vector<std::string>& lines, glm::vec2 screen,
                              const ScreenInsets& safe) {
  // Over everything, low in the middle of the safe part of the screen, newest at the bottom,
  // each on a dark band so it reads over a flash of lightning.
  const float scale = uiScale(screen);
  const float size = 30 * scale, pad = 10 * scale, gap = 6 * scale;
  float bottom = screen.y - safe.bottom - 36 * scale;
  const float middle = (safe.left + screen.x - safe.right) / 2;
  // Goes from the newest line upwards. On a 1280x720 screen at scale 1 without insets, the first
  // band spans y 634 to 684 and the next one ends at 628.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    // Half the band's width, as the quad reaches this far to both sides of the middle.
    const float w = textWidth(*it, size) / 2 + pad * 1.5f;
    const float top = bottom - size - 2 * pad;
    quad({middle - w, top}, {middle + w, bottom}, {0, 0, 0, 0.6f}, white_, false);
    text(*it, {middle, (top + bottom) / 2}, size, {1, 1, 0.92f, 1});
    bottom = top - gap;
  }
}

void UiRenderer::draw(const Scene& scene, glm::ivec2 screenSize, const Button* keyed,
                      const char* key) {
  const double started = threadCpuMs();
  keyed_ = keyed;
  // `key` must not be null, as it is assigned to a std::string; an empty one means no cap.
  key_ = key;
  // Set before the early returns, so a frame that draws nothing reports 0 and not the previous
  // time.
  submitMs_ = 0;
  if (!program_) return;
  glm::vec2 screen(screenSize);
  std::vector<const Canvas*> canvases;
  std::function<void(const GameObject&)> find = [&](const GameObject& o) {
    if (!o.activeSelf()) return;
    // The search stops at a canvas even when it is disabled, so a disabled canvas hides the
    // canvases below it as well.
    if (auto* c = o.getComponent<Canvas>()) {
      if (c->enabled()) canvases.push_back(c);
      return;  // a canvas inside a canvas is drawn with it
    }
    for (const GameObject* child : o.children()) find(*child);
  };
  for (const GameObject* root : scene.roots()) find(*root);
  // Stable, so canvases with equal sortOrder keep their scene order.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  const Captions* captions = scene.system<Captions>();
  std::vector<std::string> said = captions ? captions->lines() : std::vector<std::string>{};
  // With nothing to show, GL state is left untouched.
  if (canvases.empty() && said.empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, screenSize.x, screenSize.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(screenUniform_, screen.x, screen.y);
  glUniform1i(textureUniform_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  vertices_.clear();
  runs_.clear();
  for (const Canvas* c : canvases) drawObject(c->gameObject(), screen);
  // Added after the canvases and so on top of them; opacity_ is back at 1 by now, so the control
  // opacity does not fade captions.
  captionLines(said, screen, scene.services().safeArea);
  submit();
  glBindVertexArray(0);
  // Blending is switched off again, but depth testing and culling stay off, so a later pass that
  // needs them must enable them.
  glDisable(GL_BLEND);
  submitMs_ = threadCpuMs() - started;
}

// Sets up all the state it needs itself, so it does not depend on draw having run, or having
// returned early. Its time is not counted in submitMs_.
void UiRenderer::drawOverlay(const std::vector<OverlayBox>& boxes, glm::ivec2 screenSize) {
  if (!program_ || boxes.empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, screenSize.x, screenSize.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(screenUniform_, float(screenSize.x), float(screenSize.y));
  glUniform1i(textureUniform_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  vertices_.clear();
  runs_.clear();
  for (const OverlayBox& b : boxes) {
    // Each label directly follows its box, so a later box that overlaps covers both.
    quad(b.min, b.max, b.color, white_, false);
    if (!b.label.empty()) text(b.label, (b.min + b.max) * 0.5f, b.textHeight, b.textColor);
  }
  submit();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace nh::render
