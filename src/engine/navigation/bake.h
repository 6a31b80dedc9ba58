#pragma once
// Baking the walkable mesh with Recast: triangles in, a Detour navigation mesh out.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/navigation.h"

class dtNavMesh;

namespace nh::navigation {

struct NavMeshDeleter {
  void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

struct BakeSettings {
  float agentRadius = 0.35f, agentHeight = 2.0f, stepHeight = 0.4f, maxSlope = 45.0f;
  float cellSize = 0.2f, cellHeight = 0.1f;
  static BakeSettings from(const NavMeshSurface& s);
};

struct BakeResult {
  NavMeshPtr mesh;  // null when nothing walkable came out
  int polygons = 0;
  std::string problem;  // why there is no mesh
};

// World-space triangles (counter-clockwise seen from the walkable side).
BakeResult bake(const std::vector<glm::vec3>& vertices, const std::vector<std::uint32_t>& indices,
                const BakeSettings& settings);

}  // namespace nh::navigation
