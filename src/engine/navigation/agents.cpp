// Agents on DetourCrowd: entering and leaving the crowd, destinations, what is left to walk,
// and the step after the late frame events that moves them and their objects.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <recastnavigation/DetourCommon.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/navigation/internal.h"
#include "engine/physics/geometry.h"
#include "platform/components.h"
#include "platform/scene.h"

namespace nh::navigation {
namespace {

constexpr float kAgentReach[3] = {1.0f, 2.0f, 1.0f};  // how far off the mesh an agent may stand
constexpr float kDestinationReach[3] = {2.0f, 4.0f, 2.0f};  // and a destination may lie
constexpr int kMaxCorners = 64;
// Polygons an agent's corridor holds: what dtCrowd gives each agent's corridor.
constexpr int kCrowdPath = 256;

glm::vec3 vec(const float* p) {
  return {p[0], p[1], p[2]};
}

bool near(const glm::vec3& a, const glm::vec3& b) {
  return glm::dot(a - b, a - b) < 1e-8f;
}

glm::vec3 feet(const NavMeshAgent& a) {
  return a.transform().position() - glm::vec3(0, a.baseOffset, 0);
}

std::string where(const glm::vec3& p) {
  return fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z);
}

// The radius the crowd works with: within what it was made for (a larger radius would make
// every agent's neighbour search cover the whole mesh each frame); NaN is taken as the largest.
float radiusOf(const NavMeshAgent& a) {
  if (!(a.radius <= kMaxAgentRadius)) return kMaxAgentRadius;
  return std::max(kMinAgentRadius, a.radius);
}

dtCrowdAgentParams paramsOf(const NavMeshAgent& a) {
  dtCrowdAgentParams p{};
  p.radius = radiusOf(a);
  p.height = std::max(0.1f, a.height);
  p.maxAcceleration = std::max(0.0f, a.acceleration);
  p.maxSpeed = std::max(0.0f, a.speed);
  p.collisionQueryRange = p.radius * 12;
  p.pathOptimizationRange = p.radius * 30;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_SEPARATION;
  p.separationWeight = 2;
  p.obstacleAvoidanceType = 0;
  return p;
}

// Straight-line length of a path of polygons from `from` to `to`.
float straightLength(const dtNavMeshQuery& q, const float* from, const float* to,
                     const dtPolyRef* path, int npath) {
  float corners[3 * kMaxCorners];
  int n = 0;
  q.findStraightPath(from, to, path, npath, corners, nullptr, nullptr, &n, kMaxCorners);
  float sum = 0;
  glm::vec3 at = vec(from);
  for (int i = 0; i < n; ++i) {
    sum += glm::distance(at, vec(corners + 3 * i));
    at = vec(corners + 3 * i);
  }
  return sum;
}

}  // namespace

AgentState* NavigationSystem::Impl::stateOf(const NavMeshAgent& a) const {
  for (auto& s : agents)
    if (s->agent == &a) return s.get();
  return nullptr;
}

bool NavigationSystem::Impl::enter(AgentState& s) {
  NavMeshAgent& a = *s.agent;
  const glm::vec3 at = feet(a);
  if (!physics::finite(at)) {
    warn(fmt::format("navigation: agent '{}' has a position that is not a number; it stands still",
                     a.gameObject().path()));
    return false;
  }
  if (near(at, s.triedAt)) return false;  // still where it was found off the mesh
  float onMesh[3];
  if (!nearest(at, kAgentReach, onMesh)) {
    s.triedAt = at;
    warn(
        fmt::format("navigation: agent '{}' at {} is not on the walkable mesh; it stands still "
                    "until it is placed on it",
                    a.gameObject().path(), where(at)));
    return false;
  }
  if (!(a.radius <= kMaxAgentRadius))
    warn(fmt::format("navigation: agent '{}' has a radius of {}; it walks with {}, the largest "
                     "the crowd takes",
                     a.gameObject().path(), a.radius, kMaxAgentRadius));
  const dtCrowdAgentParams p = paramsOf(a);
  s.slot = crowd->addAgent(onMesh, &p);
  if (s.slot < 0) {
    warn(fmt::format("navigation: agent '{}' finds the crowd full", a.gameObject().path()));
    return false;
  }
  // Standing on the mesh: the object's feet go where the agent stands.
  a.transform().setPosition(vec(onMesh) + glm::vec3(0, a.baseOffset, 0));
  s.written = a.transform().position();
  s.triedAt = glm::vec3(NAN);
  s.remainingKnown = false;
  if (a.hasDestination()) request(s);
  return true;
}

void NavigationSystem::Impl::leave(AgentState& s) {
  if (s.slot >= 0 && crowd) crowd->removeAgent(s.slot);
  s.slot = -1;
  s.remainingKnown = false;
}

// An agent placed by hand stays in the crowd, in its slot, and starts over from the mesh under
// its new place: exactly what leaving and entering the crowd again would do (the crowd gives a
// new agent its first free slot, so when a slot before this one is free, it does that).
bool NavigationSystem::Impl::place(AgentState& s) {
  NavMeshAgent& a = *s.agent;
  const glm::vec3 at = feet(a);
  for (int i = 0; i < s.slot; ++i)
    if (!crowd->getAgent(i)->active) {
      leave(s);
      return enter(s);
    }
  if (!(at == s.placedFrom) || !s.placedRef) {
    float onMesh[3];
    s.placedRef = 0;
    if (!physics::finite(at) || !nearest(at, kAgentReach, onMesh)) {
      leave(s);
      return enter(s);  // says why it stands still
    }
    s.placedAt = vec(onMesh);
    // Where the crowd itself puts an agent that enters at that point.
    s.placedOnMesh[0] = onMesh[0];
    s.placedOnMesh[1] = onMesh[1];
    s.placedOnMesh[2] = onMesh[2];
    const dtQueryFilter* f = crowd->getFilter(paramsOf(a).queryFilterType);
    if (dtStatusFailed(crowd->getNavMeshQuery()->findNearestPoly(
            onMesh, crowd->getQueryHalfExtents(), f, &s.placedRef, s.placedOnMesh))) {
      s.placedRef = 0;
      leave(s);
      return enter(s);
    }
    if (!s.placedRef) {
      leave(s);
      return enter(s);
    }
    s.placedFrom = at;
  }
  dtCrowdAgent* ag = crowd->getEditableAgent(s.slot);
  ag->corridor.reset(s.placedRef, s.placedOnMesh);
  ag->boundary.reset();
  ag->partial = false;
  ag->topologyOptTime = 0;
  ag->targetReplanTime = 0;
  ag->nneis = 0;
  dtVset(ag->dvel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->vel, 0, 0, 0);
  dtVcopy(ag->npos, s.placedOnMesh);
  ag->desiredSpeed = 0;
  ag->state = DT_CROWDAGENT_STATE_WALKING;
  ag->targetState = DT_CROWDAGENT_TARGET_NONE;
  a.transform().setPosition(s.placedAt + glm::vec3(0, a.baseOffset, 0));
  s.written = a.transform().position();
  s.triedAt = glm::vec3(NAN);
  s.remainingKnown = false;
  if (a.hasDestination()) request(s);
  return true;
}

bool NavigationSystem::Impl::request(AgentState& s) {
  NavMeshAgent& a = *s.agent;
  s.remainingKnown = false;
  s.targetOnMesh = false;
  s.status = NavPathStatus::Invalid;
  if (!a.hasDestination()) {
    if (s.slot >= 0) crowd->resetMoveTarget(s.slot);
    return false;
  }
  s.targetRef = nearest(a.destination(), kDestinationReach, s.targetPos);
  if (!s.targetRef) {
    if (s.slot >= 0) crowd->resetMoveTarget(s.slot);
    warn(fmt::format("navigation: agent '{}' is sent to {}, which is not near the walkable mesh",
                     a.gameObject().path(), where(a.destination())));
    return false;
  }
  s.targetOnMesh = true;
  if (s.slot >= 0) crowd->requestMoveTarget(s.slot, s.targetRef, s.targetPos);
  // The path is known at once: its status and length do not wait for the crowd.
  const glm::vec3 from = s.slot >= 0 ? vec(crowd->getAgent(s.slot)->npos) : feet(a);
  const float f[3] = {from.x, from.y, from.z};
  s.remaining = freshRemaining(s, f, s.slot >= 0);
  s.remainingKnown = true;
  if (s.status == NavPathStatus::Partial)
    warn(fmt::format("navigation: agent '{}' cannot reach {}; it walks to the nearest point it can",
                     a.gameObject().path(), where(a.destination())));
  return s.status != NavPathStatus::Invalid;
}

// The crowd would plan the agent's path itself over the next frames, with Detour's search;
// a complete path found now is handed to it instead, so the agent sets off at once along the
// very path whose length and status it reports. (DetourCrowd does the same with a path its
// queue has found.) An agent in another polygon than the path's first, or a path longer than
// the crowd's corridor holds, is left to the crowd's planning.
void NavigationSystem::Impl::walkCorridor(AgentState& s, const dtPolyRef* path, int count) {
  dtCrowdAgent* ag = crowd->getEditableAgent(s.slot);
  if (!ag || count <= 0 || count >= kCrowdPath || ag->corridor.getFirstPoly() != path[0]) return;
  ag->corridor.setCorridor(s.targetPos, path, count);
  ag->boundary.reset();
  ag->partial = false;
  ag->targetState = DT_CROWDAGENT_TARGET_VALID;
  ag->targetReplan = false;
  ag->targetReplanTime = 0;
  ag->targetPathqRef = DT_PATHQ_INVALID;
}

float NavigationSystem::Impl::freshRemaining(AgentState& s, const float* from, bool walkIt) {
  float start[3];
  const dtPolyRef startRef = nearest(vec(from), kAgentReach, start);
  if (!startRef || !s.targetOnMesh) {
    s.status = NavPathStatus::Invalid;
    return kNoPath;
  }
  const dtPolyRef* path = nullptr;
  int npath = 0;
  const dtStatus st = corridor(startRef, s.targetRef, start, s.targetPos, path, npath);
  if (dtStatusFailed(st) || npath == 0) {
    s.status = NavPathStatus::Invalid;
    return kNoPath;
  }
  const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || path[npath - 1] != s.targetRef;
  s.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  if (walkIt && !partial) walkCorridor(s, path, npath);
  float end[3] = {s.targetPos[0], s.targetPos[1], s.targetPos[2]};
  if (partial) query->closestPointOnPoly(path[npath - 1], s.targetPos, end, nullptr);
  // A partial path still has the gap to the destination before it is done.
  return straightLength(*query, start, end, path, npath) +
         (partial ? glm::distance(vec(end), vec(s.targetPos)) : 0.0f);
}

float NavigationSystem::Impl::corridorLength(AgentState& s, const dtCrowdAgent& ag) {
  const dtPathCorridor& c = ag.corridor;
  const int n = ag.ncorners;
  if (n == 0) return straightLength(*query, ag.npos, c.getTarget(), c.getPath(), c.getPathCount());
  // The crowd's corners give the first stretch of the path.
  float head = glm::distance(vec(ag.npos), vec(&ag.cornerVerts[0]));
  for (int i = 1; i < n; ++i)
    head += glm::distance(vec(&ag.cornerVerts[3 * (i - 1)]), vec(&ag.cornerVerts[3 * i]));
  if (ag.cornerFlags[n - 1] & DT_STRAIGHTPATH_END) return head;
  // The rest, from the last corner to the end, changes only when that corner does.
  const float* last = &ag.cornerVerts[3 * (n - 1)];
  const dtPolyRef entered = ag.cornerPolys[n - 1];
  const bool same = s.tailKnown && s.tailPoly == entered && s.tailCount == c.getPathCount() &&
                    s.tailFrom == vec(last) && s.tailEnd == vec(c.getTarget());
  if (!same) {
    const dtPolyRef* path = c.getPath();
    int at = 0;
    while (at < c.getPathCount() && path[at] != entered) ++at;
    if (at == c.getPathCount())
      return straightLength(*query, ag.npos, c.getTarget(), path, c.getPathCount());
    s.tail = straightLength(*query, last, c.getTarget(), path + at, c.getPathCount() - at);
    s.tailPoly = entered;
    s.tailCount = c.getPathCount();
    s.tailFrom = vec(last);
    s.tailEnd = vec(c.getTarget());
    s.tailKnown = true;
  }
  return head + s.tail;
}

bool NavigationSystem::Impl::destinationChanged(NavMeshAgent& a) {
  AgentState* s = stateOf(a);
  if (!s) return false;
  if (!crowd) {
    if (a.hasDestination())
      warn(
          fmt::format("navigation: agent '{}' is given a destination, but the scene has no "
                      "walkable mesh",
                      a.gameObject().path()));
    return false;
  }
  return request(*s);
}

float NavigationSystem::Impl::remainingDistance(const NavMeshAgent& a) {
  AgentState* s = stateOf(a);
  if (!s || !crowd) return kNoPath;
  if (s->remainingKnown) return s->remaining;
  s->remainingKnown = true;
  if (s->slot >= 0) {
    const dtCrowdAgent* ag = crowd->getAgent(s->slot);
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
      const dtPathCorridor& c = ag->corridor;
      const float* end = c.getTarget();
      const bool partial = ag->partial || c.getLastPoly() != s->targetRef;
      s->status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
      s->remaining =
          corridorLength(*s, *ag) + (partial ? glm::distance(vec(end), vec(s->targetPos)) : 0.0f);
      return s->remaining;
    }
    if (ag->targetState == DT_CROWDAGENT_TARGET_NONE ||
        ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
      s->status = NavPathStatus::Invalid;
      return s->remaining = kNoPath;
    }
    return s->remaining = freshRemaining(*s, ag->npos);  // the crowd is still planning
  }
  const glm::vec3 at = feet(a);
  const float f[3] = {at.x, at.y, at.z};
  return s->remaining = freshRemaining(*s, f);
}

NavPathStatus NavigationSystem::Impl::pathStatus(const NavMeshAgent& a) {
  remainingDistance(a);
  AgentState* s = stateOf(a);
  return s ? s->status : NavPathStatus::Invalid;
}

bool NavigationSystem::Impl::isOnNavMesh(const NavMeshAgent& a) {
  AgentState* s = stateOf(a);
  return s && s->slot >= 0;
}

glm::vec3 NavigationSystem::Impl::velocity(const NavMeshAgent& a) {
  AgentState* s = stateOf(a);
  if (!s || s->slot < 0) return glm::vec3(0.0f);
  return vec(crowd->getAgent(s->slot)->vel);
}

void NavigationSystem::Impl::applyParams(AgentState& s) {
  const NavMeshAgent& a = *s.agent;
  dtCrowdAgentParams p = paramsOf(a);
  const dtCrowdAgent* ag = crowd->getAgent(s.slot);
  // Distance to the end of the path when its end is in sight.
  float toEnd = -1;
  if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0 &&
      (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
    const float* c = &ag->cornerVerts[3 * (ag->ncorners - 1)];
    toEnd = std::hypot(c[0] - ag->npos[0], c[2] - ag->npos[2]);
  }
  if (toEnd >= 0 && toEnd <= a.stoppingDistance) {
    p.maxSpeed = 0;  // close enough: brake to a halt
  } else if (toEnd >= 0 && !a.autoBraking) {
    // The crowd slows agents within two radii of the end; undo that at full speed, without
    // stepping past the end in one frame.
    const float slowRadius = p.radius * 2;
    if (toEnd < slowRadius && dt > 0) {
      const float wanted = std::min(p.maxSpeed, toEnd / dt);
      p.maxSpeed = wanted * slowRadius / std::max(toEnd, 1e-4f);
    }
  }
  crowd->updateAgentParameters(s.slot, &p);
}

void NavigationSystem::Impl::turn(AgentState& s, const dtCrowdAgent& ag) {
  const NavMeshAgent& a = *s.agent;
  const glm::vec2 v(ag.vel[0], ag.vel[2]);
  if (glm::length(v) < 0.1f || dt <= 0) return;
  Transform& t = a.transform();
  const glm::vec3 f = t.forward();
  const float current = std::atan2(f.x, f.z);
  const float wanted = std::atan2(v.x, v.y);
  float d = std::remainder(wanted - current, 2.0f * float(M_PI));
  const float maxTurn = glm::radians(std::max(0.0f, a.angularSpeed)) * dt;
  d = std::clamp(d, -maxTurn, maxTurn);
  if (std::abs(d) < 1e-6f) return;
  t.setRotation(glm::angleAxis(d, glm::vec3(0, 1, 0)) * t.rotation());
}

// The agent's steps are heard while it walks and stop once it has stood for kStepsLinger (a
// turn at a waypoint does not cut the walk short); a source that is off (switched off, or on
// an inactive object) is left as it is.
void NavigationSystem::Impl::hearSteps(AgentState& s, float frameDt) {
  const NavMeshAgent& a = *s.agent;
  const dtCrowdAgent* ag = crowd && s.slot >= 0 ? crowd->getAgent(s.slot) : nullptr;
  const bool walking =
      ag && a.isActiveAndEnabled() && std::hypot(ag->vel[0], ag->vel[2]) >= kStepsSpeed;
  s.stood = walking ? 0 : s.stood + frameDt;
  GameObject* steps = a.steps.get();
  if (!steps) return;
  auto* source = steps->getComponent<AudioSource>();
  if (!source || !source->isActiveAndEnabled()) return;
  if (source->isPlaying() && !s.stepsHeard) s.stood = 0;  // started since (on awake): a pause
  const bool heard = walking || (source->isPlaying() && s.stood < kStepsLinger);
  s.stepsHeard = heard;
  if (heard == source->isPlaying()) return;
  steps->scene().trace("steps", steps, {{"walking", heard}});
  if (heard)
    source->play();
  else
    source->stop();
}

void NavigationSystem::Impl::step(float frameDt) {
  if (!crowd) {  // nothing to walk on: nobody walks
    for (auto& sp : agents) hearSteps(*sp, frameDt);
    return;
  }
  dt = frameDt;
  for (auto& sp : agents) {
    AgentState& s = *sp;
    const NavMeshAgent& a = *s.agent;
    if (!a.isActiveAndEnabled()) {
      leave(s);  // stands still and keeps its destination
      continue;
    }
    if (s.slot >= 0 && !near(a.transform().position(), s.written) && !place(s)) continue;
    if (s.slot < 0 && !enter(s)) continue;
    applyParams(s);
  }
  if (dt > 0) crowd->update(dt, nullptr);
  for (auto& sp : agents) {
    AgentState& s = *sp;
    s.remainingKnown = false;
    if (s.slot < 0) continue;
    const dtCrowdAgent* ag = crowd->getAgent(s.slot);
    Transform& t = s.agent->transform();
    const glm::vec3 to = vec(ag->npos) + glm::vec3(0, s.agent->baseOffset, 0);
    if (!near(to, t.position())) t.setPosition(to);
    turn(s, *ag);
    s.written = t.position();
  }
  for (auto& sp : agents) hearSteps(*sp, frameDt);
}

}  // namespace nh::navigation
