#pragma once
// Inside navigation: the Detour mesh, its query, the crowd and the state of each agent.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/navigation/bake.h"
#include "engine/navigation/corridor_cache.h"
#include "engine/navigation/navigation_system.h"
#include "engine/navigation/route_table.h"

namespace nh::navigation {

// The radii the crowd takes, in metres; the crowd is made for agents up to the largest.
constexpr float kMinAgentRadius = 0.05f;
constexpr float kMaxAgentRadius = 4.0f;

struct QueryDeleter {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
  void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

struct AgentState {
  NavMeshAgent* agent = nullptr;
  int slot = -1;                     // index in the crowd; -1 while it stands outside it
  glm::vec3 written{0.0f};           // where this system last put the object
  glm::vec3 triedAt{NAN, NAN, NAN};  // last position at which it was off the mesh
  dtPolyRef targetRef = 0;           // the destination on the mesh
  float targetPos[3] = {0, 0, 0};
  bool targetOnMesh = false;
  NavPathStatus status = NavPathStatus::Invalid;
  float remaining = 0;  // cached for this frame
  bool remainingKnown = false;
  // Length of the path beyond the crowd's last corner, kept while that corner stays.
  float tail = 0;
  bool tailKnown = false;
  dtPolyRef tailPoly = 0;
  int tailCount = 0;
  glm::vec3 tailFrom{0.0f}, tailEnd{0.0f};
  // The last place it was put by hand and where on the mesh that put it, so an object held
  // at one place frame after frame (the catch) is not searched for on the mesh every frame.
  glm::vec3 placedFrom{NAN, NAN, NAN};
  glm::vec3 placedAt{0.0f};           // the point found on the mesh, where its feet go
  float placedOnMesh[3] = {0, 0, 0};  // where the crowd puts it from there
  dtPolyRef placedRef = 0;
  float stood = 0;          // seconds it has stood still, for its steps
  bool stepsHeard = false;  // its steps were playing after its last step
};

struct NavigationSystem::Impl final : NavMeshAgent::Backend {
  explicit Impl(Scene& s) : scene(s) { filter.setIncludeFlags(0xffff); }

  Scene& scene;
  NavMeshPtr mesh;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
  dtQueryFilter filter;
  CorridorCache corridors;  // cleared on every bake
  RouteTable routes;        // worked out on every bake
  bool useRoutes = true;
  std::vector<dtPolyRef> searched;                  // the last corridor searched anew
  float climb = 0;                                  // the mesh's step height
  std::vector<std::unique_ptr<AgentState>> agents;  // in order of arrival
  bool ready = false;                               // sceneReady has run
  bool walkedByBot = false;  // a mesh was asked for where nothing else walks
  float bakeMs = 0;
  int polygons = 0;
  float dt = 0;

  std::vector<std::string> warnings;
  std::set<std::string> warned;
  void warn(const std::string& line);

  AgentState* stateOf(const NavMeshAgent& a) const;
  dtPolyRef nearest(const glm::vec3& p, const float* extents, float* onMesh) const;
  // The corridor from `from` in `start` to `to` in `end`: kept from the same query asked
  // before, read off the route table, or (ends not joined, or no table) searched by Detour.
  // `path` stays valid until the next call.
  dtStatus corridor(dtPolyRef start, dtPolyRef end, const float* from, const float* to,
                    const dtPolyRef*& path, int& count);
  // Path length from `from` to the agent's destination along a fresh path, with its status.
  // With `walkIt`, a complete path also becomes the corridor the agent's crowd walks.
  float freshRemaining(AgentState& s, const float* from, bool walkIt = false);
  void walkCorridor(AgentState& s, const dtPolyRef* path, int count);
  // Straight-path length along the agent's corridor from where it stands.
  float corridorLength(AgentState& s, const dtCrowdAgent& ag);

  bool enter(AgentState& s);
  void leave(AgentState& s);
  bool place(AgentState& s);
  bool request(AgentState& s);
  void applyParams(AgentState& s);
  void turn(AgentState& s, const dtCrowdAgent& ag);
  void step(float dt);
  void hearSteps(AgentState& s, float frameDt);

  // NavMeshAgent::Backend
  bool destinationChanged(NavMeshAgent& agent) override;
  float remainingDistance(const NavMeshAgent& agent) override;
  NavPathStatus pathStatus(const NavMeshAgent& agent) override;
  bool isOnNavMesh(const NavMeshAgent& agent) override;
  glm::vec3 velocity(const NavMeshAgent& agent) override;
};

}  // namespace nh::navigation
