#pragma once
// The GL the renderer draws with: desktop OpenGL 3.3 core through libepoxy natively, OpenGL ES 3.0
// (WebGL 2) in the browser build. The renderer keeps to what both have; the few desktop-only
// calls are behind NH_GLES.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define NH_GLES 1
#else
#include <epoxy/gl.h>
#endif
