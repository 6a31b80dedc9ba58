#pragma once
// Polygon corridors found by Detour's search, kept with the query they answer so that the same
// query asked again skips the search. A query is its start and end polygons and its start and
// end points on the mesh, compared exactly: the search picks its corridor by the exact points
// (two starts a few centimetres apart in one polygon can go round different sides of a table),
// so a corridor is only ever handed back for the very query it was found for, and a kept
// answer is the answer a new search would give. The straight path is still pulled through the
// corridor for every query. Whoever owns the mesh clears the cache when it is baked again.
#include <cstdint>
#include <vector>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourStatus.h>

namespace nh::navigation {

struct CorridorQuery {
  dtPolyRef start = 0, end = 0;
  float from[3] = {0, 0, 0}, to[3] = {0, 0, 0};
  bool operator==(const CorridorQuery& o) const;
};

class CorridorCache {
 public:
  explicit CorridorCache(int capacity = 64) { resize(capacity); }

  // The kept corridor of `q` (and the search's status in `status`), or null.
  const std::vector<dtPolyRef>* find(const CorridorQuery& q, dtStatus& status);
  // Keeps the search's answer to `q`, in place of whatever `q`'s slot held.
  void keep(const CorridorQuery& q, dtStatus status, const dtPolyRef* path, int count);
  void clear();
  // How many corridors are kept at most (rounded up to a power of two); 0 keeps none.
  void resize(int capacity);
  int capacity() const { return int(slots_.size()); }
  int size() const;  // corridors kept now
  std::uint64_t hits() const { return hits_; }
  std::uint64_t misses() const { return misses_; }

 private:
  struct Slot {
    bool used = false;
    CorridorQuery query;
    dtStatus status = 0;
    std::vector<dtPolyRef> path;
  };
  Slot* slotOf(const CorridorQuery& q);
  std::vector<Slot> slots_;
  std::uint64_t hits_ = 0, misses_ = 0;
};

}  // namespace nh::navigation
