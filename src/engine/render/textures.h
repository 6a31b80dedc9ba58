#pragma once
// Images for materials: files read with stb_image, and textures this game paints itself
// ("builtin:planks", "builtin:wallpaper", ...), so the house needs no image files.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nh::render {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // sRGB-encoded, rows from the top
};

constexpr std::string_view kBuiltinPrefix = "builtin:";

// The names after "builtin:" that paintBuiltin knows.
const std::vector<std::string>& builtinTextureNames();
// A generated texture; empty when the name is unknown.
Image paintBuiltin(std::string_view name);
// Reads a PNG/JPEG/TGA/BMP file; empty with `error` set when it cannot.
Image readImageFile(const std::string& path, std::string& error);
// The visible stand-in for a texture that could not be had: magenta and black squares.
Image placeholderImage();

}  // namespace nh::render
