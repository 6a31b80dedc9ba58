#pragma once
// The walkable mesh's routes, worked out once when it is baked. A house is rooms joined by
// doorways, and a search that sets out toward the goal in a straight line looks into nearly
// every room first; this table already knows the shortest way between any two portals (the
// edges two polygons share), so a query only weighs the few portals of its start polygon
// against the few of its end polygon and reads the corridor off the table.
//
// Distances are in the measure Detour's search uses: from the start point to the middle of the
// first portal, from middle to middle, and from the middle of the last portal to the end
// point, each leg weighed by the cost of the polygon it crosses. The table gives the shortest
// corridor in that measure, never longer in it than the one Detour's search finds (which
// settles each polygon once and is not always the shortest). Both are then pulled straight by
// Detour: the straight lengths are the same on the whole and differ either way now and then
// (figures in bench/README.md). Ends that are not joined at all are left to Detour, whose
// partial path (to the reachable polygon nearest the end) is the one the game expects.
#include <cstdint>
#include <utility>
#include <vector>

#include <recastnavigation/DetourNavMesh.h>

class dtQueryFilter;

namespace nh::navigation {

class RouteTable {
 public:
  // Portals the table is worked out for at most: it holds two bytes and a float for every pair
  // of them (6 MB at this size). A larger mesh is searched by Detour.
  static constexpr int kMaxPortals = 1024;

  enum class Answer {
    Found,        // `corridor` holds the polygons from the start to the end
    Unreachable,  // nothing joins the two polygons
    Unknown,      // no table (not built, or the mesh is not one it covers)
  };

  // Works the table out for `mesh` with the costs of `filter`; false (and an empty table) when
  // the mesh has more than one tile, off-mesh links or more than kMaxPortals portals.
  bool build(const dtNavMesh& mesh, const dtQueryFilter& filter);
  void clear();
  bool ready() const { return mesh_ != nullptr; }
  int portals() const { return int(portals_.size()); }

  // The shortest corridor from `from` in polygon `start` to `to` in polygon `end`. `corridor`
  // stays valid until the next call.
  Answer find(dtPolyRef start, dtPolyRef end, const float* from, const float* to,
              const std::vector<dtPolyRef>*& corridor);

 private:
  struct Portal {
    int polys[2];  // the two polygons it joins (indices in the tile)
    float middle[3];
  };
  struct Step {
    int portal;
    float cost;
  };
  int indexOf(dtPolyRef ref) const;
  void fromPortal(int source, std::vector<std::pair<float, int>>& queue);
  bool walk(int start, int end, int first, int last);

  // A polygon has a portal on each of its edges at most.
  static constexpr int kMaxEnds = DT_VERTS_PER_POLYGON;

  const dtNavMesh* mesh_ = nullptr;
  dtPolyRef base_ = 0;
  std::vector<float> polyCost_;  // per polygon
  std::vector<int> component_;   // per polygon: polygons joined by portals share it
  std::vector<int> polyFirst_;   // per polygon + 1: its portals in polyPortals_
  std::vector<int> polyPortals_;
  std::vector<Portal> portals_;
  std::vector<int> stepFirst_;  // per portal + 1: its neighbours in steps_
  std::vector<Step> steps_;
  std::vector<float> distance_;          // portal × portal
  std::vector<std::uint16_t> previous_;  // portal × portal: the portal before the second
                                         // on the shortest way from the first
  // Scratch of a query.
  std::vector<dtPolyRef> corridor_;
  std::vector<int> portalsWalked_, polysWalked_;
  std::vector<int> placeOf_;  // per polygon: its place in polysWalked_, while stamped
  std::vector<int> stampOf_;  // per polygon: the stamp of the walk it is in
  int stamp_ = 0;
};

}  // namespace nh::navigation
