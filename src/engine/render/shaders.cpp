/*
 * Holds the GLSL of the renderer as text and puts a compilable head on it. The bodies carry no
 * version line, so each must go through withHeader before it is compiled. Within a pair the two
 * stages meet by the names of their outputs and inputs, while vertex attributes are bound by fixed
 * locations that the vertex buffers must match: lit.vert's 0 to 5 are the ones
 * StaticBatches::rebuild lays out. Lit fragments leave tone mapped but linear, and post.frag later
 * encodes the scene picture for the screen.
 */
#include "engine/render/shaders.h"
#include "engine/render/gl.h"

namespace nh::render {

// Puts the text together in the order GLSL demands: `#version` may have nothing but comments and
// blanks before it, and the defines must precede the body so that its `#ifndef` defaults give way
// to them. In lit.frag the one test on LIGHT_COUNT guards three defaults, so defines that set
// LIGHT_COUNT must set SHADOW_LIGHT and SHADOW_TAPS too.
std::string withHeader(std::string_view body, bool fragment, std::string_view defines) {
#ifdef NH_GLES
  // GLSL ES gives array and shadow samplers no default precision in either stage.
  std::string s = "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                  "precision highp sampler2DArray;\nprecision highp sampler2DShadow;\n";
#else
  std::string s = "#version 330 core\n";
  // Desktop GLSL accepts precision statements but they change nothing there. `fragment` matters
  // only in this branch, as the ES header is the same for both stages.
  if (fragment) s += "precision highp float;\nprecision highp sampler2DShadow;\n";
#endif
  // No line break is added between the pieces. The bodies here open with one, which ends a last
  // define that lacks its own; a body that starts straight with code needs defines that end in a
  // newline.
  s += defines;
  s += body;
  return s;
}

// Built with the same defines as lit.frag. Every output is work per vertex and per triangle
// for a software renderer, so the vertex shader passes only what the fragments need.
const ShaderSource kLitVert{"lit.vert", R"(
#ifndef SHADOW_LIGHT
#define SHADOW_LIGHT -1
#endif
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aTint;  // per vertex in merged meshes, else (1, 1, 1, 1)
layout(location = 4) in vec3 aGlow;  // per vertex in merged meshes, else 0
layout(location = 5) in float aLayer;  // the layer of the array texture: per vertex in merged
                                       // meshes, else 0
flat out float vLayer;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform mat4 uShadowMatrix;
uniform vec3 uObjectScale;
uniform int uBoxMapping;  // TextureLayout: 0 the mesh's own coordinates; on the face's dominant
                          // axis 1 in metres of the object, 2 once over the unit face
uniform vec4 uTextureRect;  // the part of the picture laid: left, top, right, bottom
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
#if SHADOW_LIGHT >= 0
out vec4 vShadow;
#endif
flat out vec4 vTint;  // one object per triangle: no need to interpolate
flat out vec3 vGlow;
void main() {
  vTint = aTint;
  vGlow = aGlow;
  vLayer = aLayer;
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  // Per face of a box or plane (whose corners share one normal); merged meshes carry the
  // same layout in aUv (laidUv).
  vec3 n = abs(aNormal);
  if (uBoxMapping == 1) {
    vec3 p = aPosition * uObjectScale;
    if (n.y >= n.x && n.y >= n.z) vUv = p.xz;
    else if (n.x >= n.z) vUv = p.zy;
    else vUv = p.xy;
  } else if (uBoxMapping == 2) {
    // Once over the face, read from outside, upright, its top row at the upper edge.
    vec3 q = aPosition;
    if (n.y >= n.x && n.y >= n.z) vUv = vec2(aNormal.y >= 0.0 ? q.x : -q.x, -q.z) + 0.5;
    else if (n.x >= n.z) vUv = vec2(aNormal.x >= 0.0 ? q.z : -q.z, -q.y) + 0.5;
    else vUv = vec2(aNormal.z >= 0.0 ? -q.x : q.x, -q.y) + 0.5;
  }
  vUv = mix(uTextureRect.xy, uTextureRect.zw, vUv);
#if SHADOW_LIGHT >= 0
  vShadow = uShadowMatrix * world;
#endif
  gl_Position = uViewProjection * world;
}
)"};

// Built once per number of lights (LIGHT_COUNT), with SHADOW_LIGHT the index of the light with
// a shadow map (-1: none) and SHADOW_TAPS 1 or 9, so loops unroll and every array index is
// constant. Its texture is an array: merged meshes wear several pictures, each a layer, and
// name theirs per vertex, so lone and merged things share one program.
const ShaderSource kLitFrag{"lit.frag", R"(
#define MAX_LIGHTS 8
#ifndef LIGHT_COUNT
#define LIGHT_COUNT 0
#define SHADOW_LIGHT -1
#define SHADOW_TAPS 1
#endif
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
#if SHADOW_LIGHT >= 0
in vec4 vShadow;
#endif
flat in vec4 vTint;
flat in vec3 vGlow;
uniform vec4 uColor;          // linear
uniform vec3 uEmission;       // linear
flat in float vLayer;
uniform sampler2DArray uTexture;  // sRGB layers, decoded by the sampler: one per picture of a
                                  // merged mesh, a single one for a lone mesh
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uExposure;
uniform vec4 uLightPosition[MAX_LIGHTS];  // xyz, w: 0 directional, 1 point, 2 spot
uniform vec4 uLightDirection[MAX_LIGHTS]; // xyz where the light points, w: cos of the outer cone
uniform vec4 uLightColor[MAX_LIGHTS];     // rgb times intensity, w: range
uniform float uLightInner[MAX_LIGHTS];    // cos of the inner cone
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
out vec4 fragColor;

#if SHADOW_LIGHT >= 0
float shadowAt(vec4 coord) {
  vec3 p = coord.xyz / coord.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  p.z -= 0.0015;
#if SHADOW_TAPS <= 1
  return texture(uShadowMap, p);
#else
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      sum += texture(uShadowMap, p + vec3(float(x), float(y), 0.0) * uShadowTexel * 1.5);
  return sum / 9.0;
#endif
}
#endif

void main() {
  vec4 base = uColor * vTint * texture(uTexture, vec3(vUv, vLayer));
  float distanceToEye = length(uCameraPosition - vWorld);
  float fogDepth = uFogDensity * distanceToEye;
  float fog = exp(-fogDepth * fogDepth);
  vec3 color;
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 toEye = normalize(uCameraPosition - vWorld);
  vec3 lit = uAmbient;
  vec3 shine = vec3(0.0);
  for (int i = 0; i < LIGHT_COUNT; ++i) {
    vec4 lp = uLightPosition[i];
    vec3 toLight;
    float amount = 1.0;
    if (lp.w == 0.0) {
      toLight = -uLightDirection[i].xyz;
    } else {
      vec3 d = lp.xyz - vWorld;
      float dist = length(d);
      toLight = d / max(dist, 1e-4);
      float r = dist / uLightColor[i].w;
      float window = clamp(1.0 - r * r * r * r, 0.0, 1.0);
      amount = window * window / (1.0 + 25.0 * r * r);
      if (lp.w == 2.0) {
        float c = dot(-toLight, uLightDirection[i].xyz);
        float cone = smoothstep(uLightDirection[i].w, uLightInner[i], c);
        amount *= cone * cone;
      }
    }
#if SHADOW_LIGHT >= 0
    if (i == SHADOW_LIGHT) amount *= shadowAt(vShadow);
#endif
    float diffuse = max(dot(n, toLight), 0.0);
    vec3 h = normalize(toLight + toEye);
    float specular = pow(max(dot(n, h), 0.0), 32.0) * 0.15 * float(diffuse > 0.0);  // no glint on a face turned away
    lit += uLightColor[i].rgb * amount * diffuse;
    shine += uLightColor[i].rgb * amount * specular;
  }
  color = base.rgb * lit + shine + uEmission + vGlow;
  color = vec3(1.0) - exp(-color * uExposure);  // tone map; the target stores sRGB
  color = mix(uFogColor, color, fog);
  fragColor = vec4(color, base.a);
}
)"};

// Glows ("_TintColor") and particles: added to what is behind, strongest where seen face on
// and fading to nothing at the outline, so a mesh reads as a haze rather than a solid. No
// lighting, so only what that needs is passed per vertex.
const ShaderSource kGlowVert{"glow.vert", R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  gl_Position = uViewProjection * world;
}
)"};

// Alpha goes into the colour here and leaves as 1, so the blend has only to add. Fog dims the glow
// towards black instead of mixing in a fog colour, which would add light over the haze. `facing`
// is the cosine between normal and sight line, squared: 1 face on, 0.25 at 60 degrees, 0 at the
// outline. `abs` lets back faces glow as well, and the 1e-4 keeps an eye right on the surface from
// dividing by zero.
const ShaderSource kGlowFrag{"glow.frag", R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;         // linear; alpha scales the glow
uniform sampler2D uTexture;
uniform vec3 uCameraPosition;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
  vec4 base = uColor * texture(uTexture, vUv);
  vec3 toEye = uCameraPosition - vWorld;
  float distanceToEye = length(toEye);
  float fogDepth = uFogDensity * distanceToEye;
  float fog = exp(-fogDepth * fogDepth);
  float facing = abs(dot(normalize(vNormal), toEye / max(distanceToEye, 1e-4)));
  fragColor = vec4(base.rgb * base.a * facing * facing * fog, 1.0);
}
)"};

// A checkerboard of 8 pixel squares fixed to the screen: pixel (20, 5) is in square (2, 0), an
// even sum, so magenta; (9, 5) is in (1, 0), so black. It reads no varyings, uniforms or textures,
// so it can link with any vertex shader here.
const ShaderSource kFallbackFrag{"fallback.frag", R"(
out vec4 fragColor;
void main() {
  ivec2 c = ivec2(gl_FragCoord.xy) / 8;
  fragColor = ((c.x + c.y) % 2 == 0) ? vec4(1.0, 0.0, 1.0, 1.0) : vec4(0.0, 0.0, 0.0, 1.0);
}
)"};

// Reads location 0 alone, so it suits the position-only casters as well as full meshes. Merged
// vertices are already in world space and need an identity uModel. The matrices are multiplied
// together first, unlike in lit.vert, so depths from the two may differ in the last bits and
// should not be tested for equality.
const ShaderSource kDepthVert{"depth.vert", R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0); }
)"};

// The depth comes from the rasterizer and the colour is a constant. No texture is read, so
// transparent texels still write depth like solid ones.
const ShaderSource kDepthFrag{"depth.frag", R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)"};

// One triangle over the screen; scales the scene picture up, darkens the corners, encodes
// for the screen and dithers so dark gradients do not band.
const ShaderSource kPostVert{"post.vert", R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)"};

const ShaderSource kPostFrag{"post.frag", R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform float uGrainSeed;
out vec4 fragColor;
float hash(vec2 p) {
  uvec2 q = uvec2(p);
  uint h = q.x * 1973u + q.y * 9277u + uint(uGrainSeed) * 26699u;
  h = (h ^ (h >> 13u)) * 1274126177u;
  return float((h >> 16u) & 255u) / 255.0;
}
void main() {
  vec3 c = texture(uScene, vUv).rgb;
  vec2 q = vUv - 0.5;
  c *= 1.0 - dot(q, q) * 0.9;
  c = pow(max(c, vec3(0.0)), vec3(1.0 / 2.2));
  c += (hash(gl_FragCoord.xy) - 0.5) / 255.0 * 1.5;
  fragColor = vec4(c, 1.0);
}
)"};

// Maps pixels to clip space and turns y over, as GL's points up: on an 800 by 600 screen (0, 0)
// becomes (-1, 1) and (400, 150) becomes (0, 0.5). uScreen must be in the units of aPosition and
// not zero. Depth is constant, so what overlaps is ordered by drawing order.
const ShaderSource kUiVert{"ui.vert", R"(
layout(location = 0) in vec2 aPosition;  // pixels, origin at the top left
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;     // sRGB
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)"};

// For a font the texel becomes white with the coverage as alpha, so the vertex colour shows
// unchanged: coverage 0.5 under (1, 0, 0, 0.8) gives (1, 0, 0, 0.4). The colour is not multiplied
// by alpha, so the blend must do that. Nothing is converted from sRGB either, so the target should
// hold encoded values, as post.frag writes them.
const ShaderSource kUiFrag{"ui.frag", R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uAlphaOnly;  // 1: the texture is a font's coverage in its red channel
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  if (uAlphaOnly == 1) t = vec4(1.0, 1.0, 1.0, t.r);
  fragColor = vColor * t;
}
)"};

}  // namespace nh::render
