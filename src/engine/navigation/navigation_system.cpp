#include "engine/navigation/navigation_system.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <fmt/format.h>
#include <recastnavigation/DetourCommon.h>
#include <glm/geometric.hpp>

#include "engine/navigation/internal.h"
#include "engine/physics/geometry.h"
#include "engine/physics/world.h"
#include "platform/physics.h"

namespace nh::navigation {
namespace {

constexpr int kMaxAgents = 64;
constexpr int kMaxPath = 512;
// Half the side of the box first searched around a point for its polygon.
constexpr float kNearReach = 0.5f;

// A search visits each polygon of a one-tile mesh at most once; its node table is cleared
// before every search, so it is sized to the mesh rather than to the largest mesh there is.
int searchNodes(int polygons) {
  return int(std::clamp(dtNextPow2(unsigned(std::max(polygons, 1))) * 2u, 64u, 65535u));
}

bool carriesAgent(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (p->getComponent<NavMeshAgent>()) return true;
  return false;
}

// The colliders that make up the walkable world: solid, switched on, not part of anything
// that moves by itself (bodies, agents), on the surface's layers.
void gather(Scene& scene, int layers, std::vector<glm::vec3>& v, std::vector<std::uint32_t>& idx) {
  // Model files are read by the scene's physics world, once for both.
  auto* world =
      scene.hasPhysics() ? dynamic_cast<physics::PhysicsWorld*>(&scene.physics()) : nullptr;
  physics::ModelMeshes* models = world ? &world->models() : nullptr;
  for (GameObject* o : scene.allObjects()) {
    if (!o->activeInHierarchy() || !((std::uint32_t(layers) >> o->layer()) & 1u)) continue;
    if (o->getComponent<RigidBody>() || carriesAgent(*o)) continue;
    for (Collider* c : o->getComponents<Collider>())
      if (c->enabled() && !c->isTrigger) physics::colliderWorldTriangles(*c, v, idx, models);
  }
}

}  // namespace

void NavigationSystem::Impl::warn(const std::string& line) {
  if (!warned.insert(line).second) return;
  std::fprintf(stderr, "%s\n", line.c_str());
  warnings.push_back(line);
}

NavigationSystem::NavigationSystem(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}

NavigationSystem::~NavigationSystem() {
  for (auto& s : impl_->agents) s->agent->backend = nullptr;
}

void NavigationSystem::componentAdded(Component& c) {
  auto* a = dynamic_cast<NavMeshAgent*>(&c);
  if (!a) return;
  auto s = std::make_unique<AgentState>();
  s->agent = a;
  a->backend = impl_.get();
  impl_->agents.push_back(std::move(s));
  if (impl_->crowd && a->isActiveAndEnabled()) impl_->enter(*impl_->agents.back());
}

void NavigationSystem::componentRemoved(Component& c) {
  auto* a = dynamic_cast<NavMeshAgent*>(&c);
  if (!a) return;
  auto& list = impl_->agents;
  for (auto it = list.begin(); it != list.end(); ++it)
    if ((*it)->agent == a) {
      impl_->leave(**it);
      a->backend = nullptr;
      list.erase(it);
      return;
    }
}

void NavigationSystem::sceneReady() {
  impl_->ready = true;
  bake();
}

void NavigationSystem::bake() {
  Impl& m = *impl_;
  for (auto& s : m.agents) m.leave(*s);
  m.crowd.reset();
  m.query.reset();
  m.mesh.reset();
  m.corridors.clear();  // their polygons belong to the old mesh
  m.routes.clear();
  m.polygons = 0;

  NavMeshSurface* surface = nullptr;
  for (GameObject* o : m.scene.allObjects())
    if (o->activeInHierarchy())
      if ((surface = o->getComponent<NavMeshSurface>())) break;
  if (!surface && m.agents.empty() && !m.walkedByBot) return;  // nothing in this scene walks
  const NavMeshSurface defaults;
  const NavMeshSurface& settings = surface ? *surface : defaults;

  const auto start = std::chrono::steady_clock::now();
  std::vector<glm::vec3> verts;
  std::vector<std::uint32_t> idx;
  gather(m.scene, settings.layers, verts, idx);
  BakeResult result = navigation::bake(verts, idx, BakeSettings::from(settings));
  if (result.mesh && m.useRoutes) m.routes.build(*result.mesh, m.filter);
  m.bakeMs =
      std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();

  if (!result.mesh) {
    std::string who =
        surface ? fmt::format(" (surface on '{}')", surface->gameObject().path()) : "";
    std::string agents;
    for (auto& s : m.agents)
      agents += (agents.empty() ? "" : ", ") + ("'" + s->agent->gameObject().path() + "'");
    m.warn(fmt::format("navigation: scene '{}' has no walkable mesh{}: {}{}", m.scene.name(), who,
                       result.problem,
                       agents.empty() ? "" : "; agents " + agents + " stand still"));
    return;
  }
  m.mesh = std::move(result.mesh);
  m.polygons = result.polygons;
  m.climb = BakeSettings::from(settings).stepHeight;
  m.query.reset(dtAllocNavMeshQuery());
  m.query->init(m.mesh.get(), searchNodes(m.polygons));
  m.crowd.reset(dtAllocCrowd());
  m.crowd->init(kMaxAgents, kMaxAgentRadius, m.mesh.get());
  // One low-cost avoidance setting, used when agents meet.
  dtObstacleAvoidanceParams avoid = *m.crowd->getObstacleAvoidanceParams(0);
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 1;
  m.crowd->setObstacleAvoidanceParams(0, &avoid);
  for (auto& s : m.agents)
    if (s->agent->isActiveAndEnabled()) m.enter(*s);
}

void NavigationSystem::afterLateFrame(float dt) {
  impl_->step(dt);
}

void NavigationSystem::collectWarnings(std::vector<std::string>& out) const {
  out.insert(out.end(), impl_->warnings.begin(), impl_->warnings.end());
}

bool NavigationSystem::ensureMesh() {
  Impl& m = *impl_;
  if (!m.mesh && !m.walkedByBot && m.ready) {
    m.walkedByBot = true;
    bake();
  }
  return m.mesh != nullptr;
}

bool NavigationSystem::hasMesh() const {
  return impl_->mesh != nullptr;
}
float NavigationSystem::lastBakeMilliseconds() const {
  return impl_->bakeMs;
}
int NavigationSystem::polygonCount() const {
  return impl_->polygons;
}
void NavigationSystem::keepCorridors(int count) {
  impl_->corridors.resize(count);
}
int NavigationSystem::keptCorridors() const {
  return impl_->corridors.size();
}
void NavigationSystem::useRouteTable(bool on) {
  impl_->useRoutes = on;
  if (!on) impl_->routes.clear();
}
int NavigationSystem::routePortals() const {
  return impl_->routes.portals();
}
const std::vector<std::string>& NavigationSystem::warnings() const {
  return impl_->warnings;
}

dtPolyRef NavigationSystem::Impl::nearest(const glm::vec3& p, const float* extents,
                                          float* onMesh) const {
  if (!query || !physics::finite(p)) return 0;
  dtPolyRef ref = 0;
  const float at[3] = {p.x, p.y, p.z};
  // Most points asked about lie on the mesh or just above it: a small box around them finds
  // their polygon among a few, where the whole reach would weigh dozens. Every polygon outside
  // the small box is farther than kNearReach (one that lies under or over the point by more
  // than the box's height counts its height less the climb), so a polygon found within
  // kNearReach is the one the whole reach would find as well.
  const float small[3] = {kNearReach, climb + kNearReach, kNearReach};
  if (extents[0] > small[0] && extents[1] > small[1] && extents[2] > small[2]) {
    float found[3];
    if (dtStatusSucceed(query->findNearestPoly(at, small, &filter, &ref, found)) && ref &&
        dtVdistSqr(at, found) < kNearReach * kNearReach) {
      dtVcopy(onMesh, found);
      return ref;
    }
    ref = 0;
  }
  if (dtStatusFailed(query->findNearestPoly(at, extents, &filter, &ref, onMesh))) return 0;
  return ref;
}

dtStatus NavigationSystem::Impl::corridor(dtPolyRef start, dtPolyRef end, const float* from,
                                          const float* to, const dtPolyRef*& path, int& count) {
  CorridorQuery q;
  q.start = start;
  q.end = end;
  dtVcopy(q.from, from);
  dtVcopy(q.to, to);
  dtStatus st = 0;
  if (const std::vector<dtPolyRef>* kept = corridors.find(q, st)) {
    path = kept->data();
    count = int(kept->size());
    return st;
  }
  const std::vector<dtPolyRef>* found = nullptr;
  if (routes.find(start, end, from, to, found) == RouteTable::Answer::Found) {
    path = found->data();
    count = int(found->size());
    corridors.keep(q, DT_SUCCESS, path, count);
    return DT_SUCCESS;
  }
  searched.resize(kMaxPath);
  count = 0;
  st = query->findPath(start, end, from, to, &filter, searched.data(), &count, kMaxPath);
  path = searched.data();
  if (dtStatusSucceed(st)) corridors.keep(q, st, path, count);
  return st;
}

NavPathStatus NavigationSystem::calculatePath(const glm::vec3& from, const glm::vec3& to,
                                              NavPath& path) {
  path.corners.clear();
  path.status = NavPathStatus::Invalid;
  Impl& m = *impl_;
  static const float kExtents[3] = {2, 4, 2};
  float a[3], b[3];
  const dtPolyRef startRef = m.nearest(from, kExtents, a);
  const dtPolyRef endRef = m.nearest(to, kExtents, b);
  if (!startRef || !endRef) return path.status;
  const dtPolyRef* polys = nullptr;
  int npolys = 0;
  const dtStatus st = m.corridor(startRef, endRef, a, b, polys, npolys);
  if (dtStatusFailed(st) || npolys == 0) return path.status;
  const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[npolys - 1] != endRef;
  float end[3] = {b[0], b[1], b[2]};
  if (partial) m.query->closestPointOnPoly(polys[npolys - 1], b, end, nullptr);
  float corners[3 * 64];
  int ncorners = 0;
  m.query->findStraightPath(a, end, polys, npolys, corners, nullptr, nullptr, &ncorners, 64);
  for (int i = 0; i < ncorners; ++i)
    path.corners.emplace_back(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]);
  path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  return path.status;
}

bool NavigationSystem::samplePosition(const glm::vec3& point, float maxDistance,
                                      glm::vec3& onMesh) {
  if (!(maxDistance > 0)) return false;
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  float p[3];
  if (!impl_->nearest(point, ext, p)) return false;
  const glm::vec3 found(p[0], p[1], p[2]);
  if (glm::length(found - point) > maxDistance) return false;
  onMesh = found;
  return true;
}

NavigationSystem& installNavigation(Scene& scene) {
  auto system = std::make_unique<NavigationSystem>(scene);
  NavigationSystem& s = *system;
  scene.addSystem(std::move(system));
  scene.setNavigation(&s);
  return s;
}

}  // namespace nh::navigation
