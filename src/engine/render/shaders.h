#pragma once
// The renderer's GLSL, written within OpenGL ES 3.0 so a phone or web build can use it as is;
// only the version line differs.
#include <string>
#include <string_view>

namespace nh::render {

struct ShaderSource {
  const char* name;  // "lit.frag": shown in messages, and the file name of an override
  const char* body;
};

extern const ShaderSource kLitVert, kLitFrag, kDepthVert, kDepthFrag, kPostVert, kPostFrag,
    kGlowVert, kGlowFrag, kUiVert, kUiFrag, kFallbackFrag;

// The version line and precision for desktop GL 3.3 core, `defines` ("#define ..." lines),
// then the body.
std::string withHeader(std::string_view body, bool fragment, std::string_view defines = {});

}  // namespace nh::render
