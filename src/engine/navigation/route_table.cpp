#include "engine/navigation/route_table.h"

#include <algorithm>
#include <limits>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMeshQuery.h>

namespace nh::navigation {
namespace {

constexpr float kFar = std::numeric_limits<float>::infinity();

}  // namespace

void RouteTable::clear() {
  mesh_ = nullptr;
  base_ = 0;
  polyCost_.clear();
  component_.clear();
  polyFirst_.clear();
  polyPortals_.clear();
  portals_.clear();
  stepFirst_.clear();
  steps_.clear();
  distance_.clear();
  previous_.clear();
  placeOf_.clear();
  stampOf_.clear();
}

bool RouteTable::build(const dtNavMesh& mesh, const dtQueryFilter& filter) {
  clear();
  const dtMeshTile* tile = nullptr;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* t = mesh.getTile(i);
    if (!t || !t->header) continue;
    if (tile) return false;  // tiled meshes are searched by Detour
    tile = t;
  }
  if (!tile || tile->header->offMeshConCount > 0) return false;
  const int npolys = tile->header->polyCount;
  const dtPolyRef base = mesh.getPolyRefBase(tile);

  // Polygons and their costs; negative for one the filter leaves out (the filter's own test,
  // its flags, which the library keeps to itself).
  std::vector<float> cost(npolys, -1.0f);
  for (int p = 0; p < npolys; ++p) {
    const dtPoly& poly = tile->polys[p];
    const bool passes = (poly.flags & filter.getIncludeFlags()) != 0 &&
                        (poly.flags & filter.getExcludeFlags()) == 0;
    if (poly.getType() == DT_POLYTYPE_GROUND && passes)
      cost[p] = filter.getAreaCost(poly.getArea());
  }
  // The portals, each once, from its lower polygon.
  std::vector<Portal> portals;
  for (int p = 0; p < npolys; ++p) {
    if (cost[p] < 0) continue;
    const dtPoly& poly = tile->polys[p];
    for (unsigned l = poly.firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
      const dtLink& link = tile->links[l];
      const int q = int(mesh.decodePolyIdPoly(link.ref));
      if ((link.ref ^ dtPolyRef(q)) != base || q >= npolys || q <= p || cost[q] < 0) continue;
      Portal portal{{p, q}, {}};
      dtVlerp(portal.middle, &tile->verts[poly.verts[link.edge] * 3],
              &tile->verts[poly.verts[(link.edge + 1) % poly.vertCount] * 3], 0.5f);
      portals.push_back(portal);
    }
  }
  if (int(portals.size()) > kMaxPortals) return false;
  const int n = int(portals.size());

  // Each polygon's portals, and each portal's steps: to the other portals of its polygons.
  polyFirst_.assign(npolys + 1, 0);
  for (const Portal& pt : portals)
    for (int side : pt.polys) ++polyFirst_[side + 1];
  for (int p = 0; p < npolys; ++p) polyFirst_[p + 1] += polyFirst_[p];
  polyPortals_.resize(polyFirst_.back());
  std::vector<int> fill(polyFirst_.begin(), polyFirst_.end() - 1);
  for (int a = 0; a < n; ++a)
    for (int side : portals[a].polys) polyPortals_[fill[side]++] = a;
  stepFirst_.assign(n + 1, 0);
  for (int a = 0; a < n; ++a) {
    for (int side : portals[a].polys)
      for (int i = polyFirst_[side]; i < polyFirst_[side + 1]; ++i) {
        const int b = polyPortals_[i];
        if (b != a)
          steps_.push_back({b, dtVdist(portals[a].middle, portals[b].middle) * cost[side]});
      }
    stepFirst_[a + 1] = int(steps_.size());
  }

  // Polygons joined by portals, one number per connected part of the mesh.
  component_.assign(npolys, -1);
  std::vector<int> open;
  for (int p = 0, part = 0; p < npolys; ++p, ++part) {
    if (component_[p] >= 0) continue;
    component_[p] = part;
    open.assign(1, p);
    while (!open.empty()) {
      const int at = open.back();
      open.pop_back();
      for (int i = polyFirst_[at]; i < polyFirst_[at + 1]; ++i)
        for (int side : portals[polyPortals_[i]].polys)
          if (component_[side] < 0) {
            component_[side] = part;
            open.push_back(side);
          }
    }
  }

  portals_ = std::move(portals);
  polyCost_ = std::move(cost);
  distance_.assign(std::size_t(n) * n, kFar);
  previous_.assign(std::size_t(n) * n, 0);
  std::vector<std::pair<float, int>> queue;
  for (int a = 0; a < n; ++a) fromPortal(a, queue);

  mesh_ = &mesh;
  base_ = base;
  placeOf_.assign(npolys, 0);
  stampOf_.assign(npolys, 0);
  stamp_ = 0;
  return true;
}

// Dijkstra's search from one portal over the portal graph: its row of distances and of the
// portal before each on the way. A portal can be in the queue more than once, each time with
// the distance it had then; a copy that comes out with more than its best is passed over.
void RouteTable::fromPortal(int source, std::vector<std::pair<float, int>>& queue) {
  const std::size_t n = portals_.size();
  float* d = &distance_[source * n];
  std::uint16_t* before = &previous_[source * n];
  const auto later = [](const std::pair<float, int>& x, const std::pair<float, int>& y) {
    return x.first > y.first;
  };
  queue.clear();
  d[source] = 0;
  before[source] = std::uint16_t(source);
  queue.push_back({0.0f, source});
  while (!queue.empty()) {
    std::pop_heap(queue.begin(), queue.end(), later);
    const auto [at, a] = queue.back();
    queue.pop_back();
    if (at > d[a]) continue;
    for (int i = stepFirst_[a]; i < stepFirst_[a + 1]; ++i) {
      const Step& s = steps_[i];
      const float via = at + s.cost;
      if (via < d[s.portal]) {
        d[s.portal] = via;
        before[s.portal] = std::uint16_t(a);
        queue.push_back({via, s.portal});
        std::push_heap(queue.begin(), queue.end(), later);
      }
    }
  }
}

int RouteTable::indexOf(dtPolyRef ref) const {
  const int p = int(mesh_->decodePolyIdPoly(ref));
  if ((ref ^ dtPolyRef(p)) != base_ || p >= int(polyCost_.size()) || polyCost_[p] < 0) return -1;
  return p;
}

RouteTable::Answer RouteTable::find(dtPolyRef start, dtPolyRef end, const float* from,
                                    const float* to, const std::vector<dtPolyRef>*& corridor) {
  if (!ready()) return Answer::Unknown;
  const int s = indexOf(start), t = indexOf(end);
  if (s < 0 || t < 0) return Answer::Unknown;
  corridor = &corridor_;
  if (s == t) {
    corridor_.assign(1, start);
    return Answer::Found;
  }
  if (component_[s] != component_[t]) return Answer::Unreachable;

  // Out of the start polygon by one of its portals, the table's way to one of the end
  // polygon's portals, and on to the end point: the cheapest of these.
  const std::size_t n = portals_.size();
  const int* ends = &polyPortals_[polyFirst_[t]];
  const int nends = std::min(polyFirst_[t + 1] - polyFirst_[t], kMaxEnds);
  float tail[kMaxEnds];
  for (int j = 0; j < nends; ++j) tail[j] = dtVdist(portals_[ends[j]].middle, to) * polyCost_[t];
  float best = kFar;
  int first = -1, last = -1;
  for (int i = polyFirst_[s]; i < polyFirst_[s + 1]; ++i) {
    const int a = polyPortals_[i];
    const float head = dtVdist(from, portals_[a].middle) * polyCost_[s];
    const float* row = &distance_[a * n];
    for (int j = 0; j < nends; ++j) {
      const float total = head + row[ends[j]] + tail[j];
      if (total < best) {
        best = total;
        first = a;
        last = ends[j];
      }
    }
  }
  if (first < 0 || !walk(s, t, first, last)) return Answer::Unknown;
  return Answer::Found;
}

// The corridor of polygons along the table's portals from `first` to `last`, from polygon
// `start` to `end`. Where two portals in a row belong to the polygon before the one just
// entered (ways of equal length), the corridor steps back rather than double back on itself.
bool RouteTable::walk(int start, int end, int first, int last) {
  const std::size_t n = portals_.size();
  const std::uint16_t* before = &previous_[first * n];
  std::vector<int>& way = portalsWalked_;  // from `last` back to `first`
  way.clear();
  for (int x = last; x != first; x = before[x]) {
    way.push_back(x);
    if (way.size() > n) return false;
  }
  way.push_back(first);

  if (++stamp_ == std::numeric_limits<int>::max()) {
    std::fill(stampOf_.begin(), stampOf_.end(), 0);
    stamp_ = 1;
  }
  std::vector<int>& polys = polysWalked_;
  polys.clear();
  const auto enter = [&](int p) {
    if (stampOf_[p] == stamp_) {  // been here: cut the loop
      for (std::size_t i = placeOf_[p] + 1; i < polys.size(); ++i) stampOf_[polys[i]] = 0;
      polys.resize(placeOf_[p] + 1);
      return;
    }
    stampOf_[p] = stamp_;
    placeOf_[p] = int(polys.size());
    polys.push_back(p);
  };
  const auto on = [](const Portal& pt, int p) { return pt.polys[0] == p || pt.polys[1] == p; };
  enter(start);
  for (auto it = way.rbegin(); it != way.rend(); ++it) {
    const Portal& pt = portals_[*it];
    if (!on(pt, polys.back())) {
      if (polys.size() < 2) return false;
      stampOf_[polys.back()] = 0;
      polys.pop_back();
      if (!on(pt, polys.back())) return false;
    }
    enter(pt.polys[0] == polys.back() ? pt.polys[1] : pt.polys[0]);
  }
  if (polys.back() != end) {
    if (stampOf_[end] != stamp_) return false;
    polys.resize(placeOf_[end] + 1);
  }
  corridor_.resize(polys.size());
  for (std::size_t i = 0; i < polys.size(); ++i) corridor_[i] = base_ | dtPolyRef(polys[i]);
  return true;
}

}  // namespace nh::navigation
