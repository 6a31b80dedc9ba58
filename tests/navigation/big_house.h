#pragma once
// A house-sized scene for benchmarks: 24 × 24 m in 4 × 4 rooms joined by doorways, with
// furniture, about 300 box colliders. Or the same walls and furniture baked into one mesh.
#include <random>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics.h"
#include "platform/scene.h"

namespace nh::test {

struct HouseBox {
  glm::vec3 center, size;
};

// The boxes of the house, floor first, then walls, then furniture.
inline std::vector<HouseBox> houseBoxes() {
  std::vector<HouseBox> boxes;
  constexpr float kSide = 24, kRoom = 6, kHeight = 3, kDoor = 1.4f, kThick = 0.2f;
  boxes.push_back({{kSide / 2, -0.1f, kSide / 2}, {kSide, 0.2f, kSide}});
  for (float edge : {0.0f, kSide}) {  // outer walls
    boxes.push_back({{edge, kHeight / 2, kSide / 2}, {kThick, kHeight, kSide}});
    boxes.push_back({{kSide / 2, kHeight / 2, edge}, {kSide, kHeight, kThick}});
  }
  // Inner walls, each room side with a doorway in its middle.
  const float piece = (kRoom - kDoor) / 2;
  for (int line = 1; line < 4; ++line)
    for (int cell = 0; cell < 4; ++cell) {
      const float at = line * kRoom, from = cell * kRoom;
      for (float start : {from, from + piece + kDoor}) {
        const float mid = start + piece / 2;
        boxes.push_back({{at, kHeight / 2, mid}, {kThick, kHeight, piece}});
        boxes.push_back({{mid, kHeight / 2, at}, {piece, kHeight, kThick}});
      }
    }
  // Furniture along the room walls, clear of the doorways.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(0, 1);
  for (int rx = 0; rx < 4; ++rx)
    for (int rz = 0; rz < 4; ++rz)
      for (int i = 0; i < 15; ++i) {
        const glm::vec3 size(0.4f + 0.6f * u(rng), 0.4f + 1.4f * u(rng), 0.4f + 0.6f * u(rng));
        // A spot in the room's outer 1.2 m band, away from the door in the middle of each side.
        float x = 0.7f + 4.6f * u(rng), z = u(rng) < 0.5f ? 0.7f : 5.3f;
        if (u(rng) < 0.5f) std::swap(x, z);
        if (std::abs(x - 3) < 1.4f) x = x < 3 ? 1.2f : 4.8f;
        if (std::abs(z - 3) < 1.4f) z = z < 3 ? 1.2f : 4.8f;
        boxes.push_back({{rx * kRoom + x, size.y / 2, rz * kRoom + z}, size});
      }
  return boxes;
}

// Builds the house in `scene`: each box its own collider, or all of them in one mesh collider.
inline void buildHouse(Scene& scene, bool asOneMesh) {
  const std::vector<HouseBox> boxes = houseBoxes();
  if (!asOneMesh) {
    int n = 0;
    for (const HouseBox& b : boxes) {
      GameObject& o = scene.createObject("Box" + std::to_string(n++));
      o.transform().setPosition(b.center);
      o.addComponent<BoxCollider>().size = b.size;
    }
    return;
  }
  GameObject& o = scene.createObject("House");
  auto& m = o.addComponent<MeshCollider>();
  static const std::uint32_t faces[36] = {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                                          2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
  for (const HouseBox& b : boxes) {
    const auto base = std::uint32_t(m.vertices.size());
    for (int i = 0; i < 8; ++i)
      m.vertices.push_back(
          b.center + b.size * 0.5f * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
    for (std::uint32_t f : faces) m.indices.push_back(base + f);
  }
}

}  // namespace nh::test
