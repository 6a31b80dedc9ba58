#pragma once
// The scene's walkable mesh and its agents: baked with Recast when the scene is ready, agents
// moved by DetourCrowd after the late frame events.
#include <memory>
#include <string>
#include <vector>

#include "platform/navigation.h"
#include "platform/scene.h"

namespace nh::navigation {

class NavigationSystem final : public SceneSystem, public Navigation {
 public:
  explicit NavigationSystem(Scene& scene);
  ~NavigationSystem() override;

  // SceneSystem
  void componentAdded(Component& c) override;
  void componentRemoved(Component& c) override;
  void sceneReady() override;
  void afterLateFrame(float dt) override;
  void collectWarnings(std::vector<std::string>& out) const override;

  // Navigation
  bool hasMesh() const override;
  NavPathStatus calculatePath(const glm::vec3& from, const glm::vec3& to, NavPath& path) override;
  bool samplePosition(const glm::vec3& point, float maxDistance, glm::vec3& onMesh) override;

  // Bakes the walkable mesh from the scene's static colliders now (sceneReady does this).
  void bake();
  // A scene where nothing walks bakes no mesh; this bakes it now for the `sim` player bot,
  // once. True when the scene has a mesh.
  bool ensureMesh();
  float lastBakeMilliseconds() const;
  int polygonCount() const;
  // How many path queries' corridors are kept for when the same query comes again (64 by
  // default; 0 searches every time). See corridor_cache.h.
  void keepCorridors(int count);
  int keptCorridors() const;
  // New queries read their corridor off a route table worked out at each bake (on by
  // default). Off drops the table and bakes none: Detour's search finds every corridor.
  // Switched on again, the table comes with the next bake. See route_table.h.
  void useRouteTable(bool on);
  int routePortals() const;  // portals of the route table; 0 when there is none
  const std::vector<std::string>& warnings() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Puts navigation on the scene and makes it the scene's Navigation.
NavigationSystem& installNavigation(Scene& scene);

}  // namespace nh::navigation
