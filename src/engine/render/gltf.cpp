// glTF 2.0 models through tinygltf, flattened to one mesh in this game's axes.
#include <stdexcept>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <tiny_gltf.h>

#include "engine/render/mesh_data.h"

namespace nh::render {
namespace {

// Reads accessor element i as floats (float or normalised integer components).
template <int N>
glm::vec<N, float> element(const tinygltf::Model& model, const tinygltf::Accessor& a, size_t i) {
  // An accessor without a buffer view holds -1, which at() rejects with out_of_range; loadGltf
  // turns that into a message.
  const auto& view = model.bufferViews.at(a.bufferView);
  const auto& buffer = model.buffers.at(view.buffer);
  int size = tinygltf::GetComponentSizeInBytes(a.componentType);
  // Interleaved data steps by the view's stride, packed data by the element's own size. With
  // position, normal and uv as floats the stride is 32, so element 2 starts 64 bytes in.
  size_t stride = a.ByteStride(view) > 0 ? size_t(a.ByteStride(view)) : size_t(size * N);
  size_t at = view.byteOffset + a.byteOffset + i * stride;
  // The whole element must fit: 12 bytes at offset 24 of a 36-byte buffer pass, at offset 28 they
  // throw.
  if (at + size_t(size * N) > buffer.data.size()) throw std::runtime_error("accessor beyond its buffer");
  const unsigned char* p = buffer.data.data() + at;
  glm::vec<N, float> out{0};
  for (int c = 0; c < N; ++c) {
    switch (a.componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: out[c] = reinterpret_cast<const float*>(p)[c]; break;
      // Integers are scaled to the range 0 to 1: a byte of 51 becomes 0.2.
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out[c] = p[c] / 255.0f; break;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        out[c] = reinterpret_cast<const std::uint16_t*>(p)[c] / 65535.0f;
        break;
      default: throw std::runtime_error("unsupported accessor component type");
    }
  }
  return out;
}

// Indices are read tightly packed, without a stride, and widened to 32 bits whatever their stored
// size.
std::uint32_t indexAt(const tinygltf::Model& model, const tinygltf::Accessor& a, size_t i) {
  const auto& view = model.bufferViews.at(a.bufferView);
  const auto& buffer = model.buffers.at(view.buffer);
  int size = tinygltf::GetComponentSizeInBytes(a.componentType);
  size_t at = view.byteOffset + a.byteOffset + i * size;
  if (at + size > buffer.data.size()) throw std::runtime_error("index beyond its buffer");
  const unsigned char* p = buffer.data.data() + at;
  switch (a.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return *p;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return *reinterpret_cast<const std::uint16_t*>(p);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return *reinterpret_cast<const std::uint32_t*>(p);
    default: throw std::runtime_error("unsupported index type");
  }
}

// The node's transform relative to its parent. A full matrix wins over separate parts; glTF and
// glm both store it column by column, so the numbers copy straight across.
glm::mat4 nodeMatrix(const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    glm::mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = float(n.matrix[i]);
    return m;
  }
  // Built as translation * rotation * scale, so scale acts first: with scale 2 and translation 5
  // along x, a point at 1 lands at 7. Missing parts leave the identity.
  glm::mat4 m{1};
  if (n.translation.size() == 3)
    m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
  // glTF stores a quaternion as x, y, z, w, while glm's constructor takes w first.
  if (n.rotation.size() == 4)
    m *= glm::mat4_cast(glm::quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]),
                                  float(n.rotation[2])));
  if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
  return m;
}

// Appends one primitive to `out`, with its vertices already in model space. Normals and uvs are
// optional and get defaults; a primitive without positions, or not made of triangles, adds
// nothing.
void addPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& prim,
                  const glm::mat4& world, MeshData& out) {
  // -1 is tinygltf's unset mode, and triangles are glTF's default.
  if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return;
  auto pos = prim.attributes.find("POSITION");
  if (pos == prim.attributes.end()) return;
  const auto& pa = model.accessors.at(pos->second);
  const tinygltf::Accessor* na = nullptr;
  const tinygltf::Accessor* ta = nullptr;
  if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end())
    na = &model.accessors.at(it->second);
  if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end())
    ta = &model.accessors.at(it->second);
  // The inverse transpose keeps normals perpendicular to their surface under uneven scaling; the
  // plain matrix would tilt them. It also changes their length, hence the normalize below.
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
  // glTF is right-handed with +x to the left of its +z front; this game has +x right.
  const glm::vec3 mirror{-1, 1, 1};
  // Indices in the file count from this primitive's first vertex. With 24 vertices already in
  // `out`, its index 3 is stored as 27.
  auto base = static_cast<std::uint32_t>(out.vertices.size());
  for (size_t i = 0; i < pa.count; ++i) {
    Vertex v{};
    // Mirrored after the world matrix, so it happens once however deep the node sits. Mirroring
    // each node's own transform would flip again at every level.
    v.position = glm::vec3(world * glm::vec4(element<3>(model, pa, i), 1)) * mirror;
    v.normal = na ? glm::normalize(normalMatrix * element<3>(model, *na, i)) * mirror
                  : glm::vec3(0, 1, 0);
    v.uv = ta ? element<2>(model, *ta, i) : glm::vec2(0);
    out.vertices.push_back(v);
  }
  std::vector<std::uint32_t> idx;
  if (prim.indices >= 0) {
    const auto& ia = model.accessors.at(prim.indices);
    for (size_t i = 0; i < ia.count; ++i) idx.push_back(indexAt(model, ia, i));
  } else {
    // Without an index list, each three vertices in a row form a triangle.
    for (size_t i = 0; i < pa.count; ++i) idx.push_back(std::uint32_t(i));
  }
  // The mirror flips the winding back to counter-clockwise.
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    // The last two corners swap places: 4, 5, 6 is stored as 4, 6, 5. Leftover indices that do not
    // fill a triangle are dropped by the loop's bound.
    for (std::uint32_t k : {idx[i], idx[i + 2], idx[i + 1]}) {
      // Checked before `base` is added; afterwards a bad index could pass for a vertex of another
      // primitive.
      if (k >= pa.count) throw std::runtime_error("index out of range");
      out.indices.push_back(base + k);
    }
  }
  // The flattened mesh has one colour and one picture. Each material met may replace the colour
  // until one brings a usable picture; from then on both stay fixed.
  if (prim.material >= 0 && out.image.empty()) {
    const auto& pbr = model.materials.at(prim.material).pbrMetallicRoughness;
    if (pbr.baseColorFactor.size() == 4)
      out.baseColor = {pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2],
                       pbr.baseColorFactor[3]};
    int tex = pbr.baseColorTexture.index;
    if (tex >= 0 && model.textures.at(tex).source >= 0) {
      const auto& img = model.images.at(model.textures.at(tex).source);
      // Only decoded pictures with four 8-bit channels are taken, as the pixels are copied
      // unchanged.
      if (img.component == 4 && img.bits == 8 && !img.image.empty()) {
        out.image = img.image;
        out.imageWidth = img.width;
        out.imageHeight = img.height;
      }
    }
  }
}

// Adds a node's mesh, then its children, depth first, handing each child the accumulated
// transform. Roots start at depth 0, so 64 levels below them are accepted and the next throws,
// which also ends a cycle in the child lists.
void addNode(const tinygltf::Model& model, int index, const glm::mat4& parent, MeshData& out,
             int depth) {
  if (depth > 64) throw std::runtime_error("node hierarchy too deep (a cycle?)");
  const auto& node = model.nodes.at(index);
  glm::mat4 world = parent * nodeMatrix(node);
  if (node.mesh >= 0)
    for (const auto& prim : model.meshes.at(node.mesh).primitives)
      addPrimitive(model, prim, world, out);
  for (int child : node.children) addNode(model, child, world, out, depth + 1);
}

}  // namespace

// Every failure leaves as a runtime_error naming the path; Assets::mesh catches it and shows a box
// instead.
MeshData loadGltf(const std::string& path) {
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string err, warn;
  bool binary = path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
  bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path)
                   : loader.LoadASCIIFromFile(&model, &err, &warn, path);
  if (!ok) throw std::runtime_error(fmt::format("model '{}': {}", path, err.empty() ? "cannot be read" : err));
  MeshData out;
  // The helpers' errors do not know the path, so it is added here. out_of_range, thrown by at(),
  // is not a runtime_error and needs its own handler.
  try {
    // Without a default scene the first one is used.
    int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (!model.scenes.empty()) {
      for (int n : model.scenes.at(scene).nodes) addNode(model, n, glm::mat4(1), out, 0);
    } else {
      for (size_t n = 0; n < model.nodes.size(); ++n) addNode(model, int(n), glm::mat4(1), out, 0);
    }
  } catch (const std::out_of_range&) {
    throw std::runtime_error(fmt::format("model '{}': a reference points past the end of a list", path));
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(fmt::format("model '{}': {}", path, e.what()));
  }
  // Reached with no indices when the nodes hold no meshes or only points and lines.
  if (out.indices.empty()) throw std::runtime_error(fmt::format("model '{}': no triangles", path));
  return out;
}

}  // namespace nh::render
