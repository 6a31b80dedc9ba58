#pragma once
// Spawn lists: a behaviour that places something at one of several points chosen at random.
#include <string>
#include <vector>

#include "platform/scene.h"

namespace nh::game {

// A uniform random index into `points`, or -1 when the list is empty (there is nowhere to place
// anything: the caller places nothing).
inline int chooseSpawnPoint(Scene& scene, const std::vector<Ref<GameObject>>& points) {
  const int n = static_cast<int>(points.size());
  const int chosen = scene.random().range(0, n);
  return chosen >= 0 && chosen < n ? chosen : -1;
}

// What `validate` says of a spawn list: empty, or with entries left unassigned.
inline void checkSpawnPoints(const std::vector<Ref<GameObject>>& points, const char* ifEmpty,
                             std::vector<std::string>& problems) {
  if (points.empty()) problems.push_back(std::string("'point' is empty: ") + ifEmpty);
  for (std::size_t i = 0; i < points.size(); ++i)
    if (!points[i]) problems.push_back("'point[" + std::to_string(i) + "]' is not assigned");
}

}  // namespace nh::game
