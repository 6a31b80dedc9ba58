#pragma once
// What behaviours see of navigation: the walkable mesh's settings, the agents that walk it
// and path queries. The Recast/Detour backend (engine/navigation) bakes the mesh when the
// scene is ready and moves the agents after the late frame events.
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/fields.h"
#include "platform/object.h"

namespace nh {

// How the walkable mesh of a scene is baked. One per scene (the first active one counts);
// a scene with agents and no surface is baked with these defaults.
class NavMeshSurface final : public Component {
  NH_COMPONENT(NavMeshSurface, "navmesh")
 public:
  float agentRadius = 0.35f;  // walls are kept this far from the walkable edge
  float agentHeight = 2.0f;   // clearance needed under ceilings
  float stepHeight = 0.4f;    // highest ledge an agent climbs
  float maxSlope = 45.0f;     // degrees
  float cellSize = 0.2f;      // horizontal resolution of the bake
  float cellHeight = 0.1f;    // vertical resolution of the bake
  int layers = -1;            // layer mask of the colliders that count (-1: all)
  void fields(FieldVisitor& v) override {
    v("agentRadius", agentRadius)("agentHeight", agentHeight)("stepHeight", stepHeight)(
        "maxSlope", maxSlope)("cellSize", cellSize)("cellHeight", cellHeight)("layers", layers);
  }
};

// Complete: the path ends at the destination. Partial: the destination cannot be reached,
// the path ends at the nearest reachable point. Invalid: there is no path at all.
enum class NavPathStatus { Complete, Partial, Invalid };

struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  std::vector<glm::vec3> corners;  // from the start to the end, on the mesh
  float length() const;
};

// A mover that follows paths on the walkable mesh. Its object's position is its feet (plus
// `baseOffset`); setting that position directly puts the agent there.
class NavMeshAgent final : public Component {
  NH_COMPONENT(NavMeshAgent, "agent")
 public:
  float speed = 3.5f;           // units per second
  float acceleration = 8.0f;    // units per second squared
  float angularSpeed = 120.0f;  // degrees per second, turning toward the way it walks
  float stoppingDistance = 0;   // stops this far from the destination
  float radius = 0.5f;          // between agents
  float height = 2.0f;
  float baseOffset = 0;     // the object's origin above the mesh
  bool autoBraking = true;  // slow down when nearing the destination
  // An object whose audio source (a looping walk, "footsteps") is heard only while the agent
  // walks: it plays while the agent moves faster than kStepsSpeed and stops once it has stood
  // for kStepsLinger. A source switched off (the catch silences it) stays off.
  Ref<GameObject> steps;

  void fields(FieldVisitor& v) override {
    v("speed", speed)("acceleration", acceleration)("angularSpeed", angularSpeed)(
        "stoppingDistance", stoppingDistance)("radius", radius)("height", height)(
        "baseOffset", baseOffset)("autoBraking", autoBraking)
        .optional("steps", steps);
  }

  // Walks a path toward `target`. False when no walkable point lies near it; the agent then
  // has no path and stands where it is (the backend says why on stderr).
  bool setDestination(const glm::vec3& target);
  bool hasDestination() const { return hasDestination_; }
  const glm::vec3& destination() const { return destination_; }
  // Forgets the destination; the agent comes to a halt.
  void resetPath();
  // Length of the path still to walk; 0 with no destination. A partial path counts the gap
  // between its end and the destination too, so an unreachable destination is never "reached";
  // no path at all is infinite.
  float remainingDistance() const;
  NavPathStatus pathStatus() const;
  bool isOnNavMesh() const;
  glm::vec3 velocity() const;

  // Set by the backend.
  struct Backend {
    virtual ~Backend() = default;
    virtual bool destinationChanged(NavMeshAgent& agent) = 0;
    virtual float remainingDistance(const NavMeshAgent& agent) = 0;
    virtual NavPathStatus pathStatus(const NavMeshAgent& agent) = 0;
    virtual bool isOnNavMesh(const NavMeshAgent& agent) = 0;
    virtual glm::vec3 velocity(const NavMeshAgent& agent) = 0;
  };
  Backend* backend = nullptr;

 private:
  bool hasDestination_ = false;
  glm::vec3 destination_{0.0f};
};

// Below this speed (units per second, along the ground) an agent stands: its steps stop.
inline constexpr float kStepsSpeed = 0.2f;
// Seconds an agent stands before its steps stop: the pause of a turn at a waypoint is walking.
inline constexpr float kStepsLinger = 0.3f;

inline constexpr float kNoPath = std::numeric_limits<float>::infinity();

// Path queries on the scene's walkable mesh.
class Navigation {
 public:
  virtual ~Navigation() = default;
  // Whether the scene has a walkable mesh.
  virtual bool hasMesh() const = 0;
  virtual NavPathStatus calculatePath(const glm::vec3& from, const glm::vec3& to,
                                      NavPath& path) = 0;
  // The nearest point of the mesh within `maxDistance` of `point`.
  virtual bool samplePosition(const glm::vec3& point, float maxDistance, glm::vec3& onMesh) = 0;
};

}  // namespace nh
