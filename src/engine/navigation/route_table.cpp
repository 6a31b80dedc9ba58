#include "engine/navigation/route_table.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMeshQuery.h>

namespace nh::navigation {
namespace {

constexpr float kFar = std::numeric_limits<float>::infinity();

}  // namespace

void RouteTable::clear() {
  mesh_ = nullptr;
  tile_ = nullptr;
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

  // Polygons, their costs (negative: the filter leaves them out) and the portals between them.
  std::vector<float> cost(std::size_t(npolys), -1.0f);
  for (int p = 0; p < npolys; ++p) {
    const dtPoly& poly = tile->polys[p];
    // The filter's own test (its flags), which the library keeps to itself.
    const bool passes = (poly.flags & filter.getIncludeFlags()) != 0 &&
                        (poly.flags & filter.getExcludeFlags()) == 0;
    if (poly.getType() == DT_POLYTYPE_GROUND && passes)
      cost[std::size_t(p)] = filter.getAreaCost(poly.getArea());
  }
  std::vector<Portal> portals;
  for (int p = 0; p < npolys; ++p) {
    if (cost[std::size_t(p)] < 0) continue;
    const dtPoly& poly = tile->polys[p];
    for (unsigned l = poly.firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
      const dtLink& link = tile->links[l];
      const int q = int(mesh.decodePolyIdPoly(link.ref));
      if ((link.ref ^ dtPolyRef(q)) != base || q >= npolys || q <= p || cost[std::size_t(q)] < 0)
        continue;  // each pair once, from its lower polygon
      const float* va = &tile->verts[poly.verts[link.edge] * 3];
      const float* vb = &tile->verts[poly.verts[(link.edge + 1) % poly.vertCount] * 3];
      Portal portal{{p, q}, {}};
      dtVlerp(portal.middle, va, vb, 0.5f);
      portals.push_back(portal);
    }
  }
  if (int(portals.size()) > kMaxPortals) return false;

  // Each polygon's portals, and each portal's neighbours: the other portals of its polygons.
  polyFirst_.assign(std::size_t(npolys) + 1, 0);
  for (const Portal& pt : portals)
    for (int side : pt.polys) ++polyFirst_[std::size_t(side) + 1];
  for (int p = 0; p < npolys; ++p) polyFirst_[std::size_t(p) + 1] += polyFirst_[std::size_t(p)];
  polyPortals_.resize(std::size_t(polyFirst_.back()));
  std::vector<int> fill(polyFirst_.begin(), polyFirst_.end() - 1);
  for (int a = 0; a < int(portals.size()); ++a)
    for (int side : portals[std::size_t(a)].polys) polyPortals_[std::size_t(fill[std::size_t(side)]++)] = a;
  stepFirst_.assign(portals.size() + 1, 0);
  for (int a = 0; a < int(portals.size()); ++a) {
    const Portal& pa = portals[std::size_t(a)];
    for (int side : pa.polys)
      for (int i = polyFirst_[std::size_t(side)]; i < polyFirst_[std::size_t(side) + 1]; ++i) {
        const int b = polyPortals_[std::size_t(i)];
        if (b == a) continue;
        steps_.push_back({b, dtVdist(pa.middle, portals[std::size_t(b)].middle) * cost[std::size_t(side)]});
      }
    stepFirst_[std::size_t(a) + 1] = int(steps_.size());
  }

  // Polygons joined by portals, one number per connected part of the mesh.
  component_.assign(std::size_t(npolys), -1);
  std::vector<int> open;
  for (int p = 0, next = 0; p < npolys; ++p) {
    if (component_[std::size_t(p)] >= 0) continue;
    component_[std::size_t(p)] = next;
    open.assign(1, p);
    while (!open.empty()) {
      const int at = open.back();
      open.pop_back();
      for (int i = polyFirst_[std::size_t(at)]; i < polyFirst_[std::size_t(at) + 1]; ++i)
        for (int side : portals[std::size_t(polyPortals_[std::size_t(i)])].polys)
          if (component_[std::size_t(side)] < 0) {
            component_[std::size_t(side)] = next;
            open.push_back(side);
          }
    }
    ++next;
  }

  portals_ = std::move(portals);
  polyCost_ = std::move(cost);
  const std::size_t n = portals_.size();
  distance_.assign(n * n, kFar);
  previous_.assign(n * n, 0);
  std::vector<std::pair<float, int>> queue;
  for (int a = 0; a < int(n); ++a) fromPortal(a, queue);

  mesh_ = &mesh;
  tile_ = tile;
  base_ = base;
  placeOf_.assign(std::size_t(npolys), 0);
  stampOf_.assign(std::size_t(npolys), 0);
  stamp_ = 0;
  return true;
}

// Dijkstra's search from one portal over the portal graph: its row of distances and of the
// portal before each on the way.
void RouteTable::fromPortal(int source, std::vector<std::pair<float, int>>& queue) {
  const std::size_t n = portals_.size();
  float* d = &distance_[std::size_t(source) * n];
  std::uint16_t* before = &previous_[std::size_t(source) * n];
  // A portal can be in the queue more than once, each time with the distance it had then;
  // copies that come out with more than its best distance are passed over.
  queue.clear();
  d[source] = 0;
  before[source] = std::uint16_t(source);
  queue.push_back({0.0f, source});
  const auto later = [](const std::pair<float, int>& x, const std::pair<float, int>& y) {
    return x.first > y.first;
  };
  while (!queue.empty()) {
    std::pop_heap(queue.begin(), queue.end(), later);
    const auto [at, a] = queue.back();
    queue.pop_back();
    if (at > d[a]) continue;
    for (int i = stepFirst_[std::size_t(a)]; i < stepFirst_[std::size_t(a) + 1]; ++i) {
      const Step& s = steps_[std::size_t(i)];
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
  if ((ref ^ dtPolyRef(p)) != base_ || p >= int(polyCost_.size())) return -1;
  return p;
}

RouteTable::Answer RouteTable::find(dtPolyRef start, dtPolyRef end, const float* from,
                                    const float* to, const std::vector<dtPolyRef>*& corridor) {
  if (!ready()) return Answer::Unknown;
  const int s = indexOf(start), t = indexOf(end);
  if (s < 0 || t < 0 || polyCost_[std::size_t(s)] < 0 || polyCost_[std::size_t(t)] < 0)
    return Answer::Unknown;
  corridor = &corridor_;
  if (s == t) {
    corridor_.assign(1, start);
    return Answer::Found;
  }
  if (component_[std::size_t(s)] != component_[std::size_t(t)]) return Answer::Unreachable;

  const std::size_t n = portals_.size();
  const int* ends = &polyPortals_[std::size_t(polyFirst_[std::size_t(t)])];
  const int nends = polyFirst_[std::size_t(t) + 1] - polyFirst_[std::size_t(t)];
  float endCost[16];
  const int kept = std::min(nends, 16);
  for (int j = 0; j < kept; ++j)
    endCost[j] = dtVdist(portals_[std::size_t(ends[j])].middle, to) * polyCost_[std::size_t(t)];
  float best = kFar;
  int first = -1, last = -1;
  for (int i = polyFirst_[std::size_t(s)]; i < polyFirst_[std::size_t(s) + 1]; ++i) {
    const int a = polyPortals_[std::size_t(i)];
    const float head = dtVdist(from, portals_[std::size_t(a)].middle) * polyCost_[std::size_t(s)];
    const float* row = &distance_[std::size_t(a) * n];
    for (int j = 0; j < nends; ++j) {
      const int b = ends[j];
      const float tail = j < kept ? endCost[j]
                                  : dtVdist(portals_[std::size_t(b)].middle, to) *
                                        polyCost_[std::size_t(t)];
      const float total = head + row[b] + tail;
      if (total < best) {
        best = total;
        first = a;
        last = b;
      }
    }
  }
  if (first < 0 || !walk(s, t, first, last)) return Answer::Unknown;
  return Answer::Found;
}

// The corridor of polygons along the table's portals from `first` to `last`, from polygon
// `start` to `end`. Where two portals in a row belong to the polygon before the last one
// crossed (equal ways round), the corridor steps back rather than double back on itself.
bool RouteTable::walk(int start, int end, int first, int last) {
  const std::size_t n = portals_.size();
  const std::uint16_t* before = &previous_[std::size_t(first) * n];
  portalsWalked_.clear();
  for (int x = last; x != first; x = before[x]) {
    portalsWalked_.push_back(x);
    if (portalsWalked_.size() > n) return false;
  }
  portalsWalked_.push_back(first);

  if (++stamp_ == std::numeric_limits<int>::max()) {
    std::fill(stampOf_.begin(), stampOf_.end(), 0);
    stamp_ = 1;
  }
  const std::vector<int>& order = portalsWalked_;
  std::vector<int>& polys = polysWalked_;
  polys.clear();
  const auto enter = [&](int p) {
    if (stampOf_[std::size_t(p)] == stamp_) {  // been here: cut the loop
      const int place = placeOf_[std::size_t(p)];
      for (std::size_t i = std::size_t(place) + 1; i < polys.size(); ++i)
        stampOf_[std::size_t(polys[i])] = 0;
      polys.resize(std::size_t(place) + 1);
      return;
    }
    stampOf_[std::size_t(p)] = stamp_;
    placeOf_[std::size_t(p)] = int(polys.size());
    polys.push_back(p);
  };
  enter(start);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const Portal& pt = portals_[std::size_t(*it)];
    int at = polys.back();
    if (pt.polys[0] != at && pt.polys[1] != at) {
      if (polys.size() < 2) return false;
      stampOf_[std::size_t(at)] = 0;
      polys.pop_back();
      at = polys.back();
      if (pt.polys[0] != at && pt.polys[1] != at) return false;
    }
    enter(pt.polys[0] == at ? pt.polys[1] : pt.polys[0]);
  }
  if (polys.back() != end) {
    if (stampOf_[std::size_t(end)] != stamp_) return false;
    polys.resize(std::size_t(placeOf_[std::size_t(end)]) + 1);
  }
  corridor_.resize(polys.size());
  for (std::size_t i = 0; i < polys.size(); ++i) corridor_[i] = base_ | dtPolyRef(polys[i]);
  return true;
}

}  // namespace nh::navigation
