/*
 * Reads the default framebuffer back and saves pictures as PNG. Both functions use unpadded RGBA
 * rows, top first, so what readPixels returns can go to writePng with the same size.
 */
#include <stdexcept>

#include <fmt/format.h>
#include <stb_image_write.h>

#include "engine/render/gl.h"
#include "engine/render/renderer.h"

namespace nh::render {

std::vector<std::uint8_t> readPixels(glm::ivec2 size) {
  std::vector<std::uint8_t> rows(size_t(size.x) * size.y * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL counts rows from the bottom; images from the top.
  std::vector<std::uint8_t> out(rows.size());
  size_t stride = size_t(size.x) * 4;
  for (int y = 0; y < size.y; ++y)
    std::copy_n(&rows[size_t(size.y - 1 - y) * stride], stride, &out[size_t(y) * stride]);
  // Whatever alpha drawing left behind would make the saved picture partly transparent.
  for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return out;
}

void writePng(const std::string& path, glm::ivec2 size, const std::vector<std::uint8_t>& rgba) {
  // The PNG writer gets only a pointer and would read past the end of a shorter buffer.
  if (rgba.size() != size_t(size.x) * size.y * 4)
    throw std::runtime_error(fmt::format("screenshot '{}': the picture has the wrong size", path));
  if (!stbi_write_png(path.c_str(), size.x, size.y, 4, rgba.data(), size.x * 4))
    throw std::runtime_error(fmt::format("screenshot '{}' cannot be written", path));
}

}  // namespace nh::render
