// The route table on its own, on the benchmark house's mesh: every corridor it gives is a
// chain of neighbouring polygons from the start polygon to the end one, never longer in the
// measure of a corridor (portal middle to portal middle) than the one Detour's search finds.
#include <gtest/gtest.h>

#include <set>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "big_house.h"
#include "engine/navigation/bake.h"
#include "engine/navigation/route_table.h"

namespace nh::test {
namespace {

struct HouseMesh {
  navigation::BakeResult baked;
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  dtQueryFilter filter;
  HouseMesh() {
    std::vector<glm::vec3> v;
    std::vector<std::uint32_t> idx;
    static const std::uint32_t faces[36] = {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                                            2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
    for (const HouseBox& b : houseBoxes()) {
      const auto base = std::uint32_t(v.size());
      for (int i = 0; i < 8; ++i)
        v.push_back(b.center +
                    b.size * 0.5f * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
      for (std::uint32_t f : faces) idx.push_back(base + f);
    }
    baked = navigation::bake(v, idx, navigation::BakeSettings{});
    query->init(baked.mesh.get(), 1024);
    filter.setIncludeFlags(0xffff);
  }
  ~HouseMesh() { dtFreeNavMeshQuery(query); }

  // The middle of the edge `from` shares with `to`; false when they share none.
  bool middle(dtPolyRef from, dtPolyRef to, float* mid) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    baked.mesh->getTileAndPolyByRefUnsafe(from, &tile, &poly);
    for (unsigned l = poly->firstLink; l != DT_NULL_LINK; l = tile->links[l].next)
      if (tile->links[l].ref == to) {
        const int e = tile->links[l].edge;
        dtVlerp(mid, &tile->verts[poly->verts[e] * 3],
                &tile->verts[poly->verts[(e + 1) % poly->vertCount] * 3], 0.5f);
        return true;
      }
    return false;
  }
  // The corridor's length from portal middle to portal middle; negative when two polygons in
  // a row are not neighbours.
  float measure(const float* from, const float* to, const dtPolyRef* path, int n) const {
    float at[3], total = 0;
    dtVcopy(at, from);
    for (int i = 0; i + 1 < n; ++i) {
      float mid[3];
      if (!middle(path[i], path[i + 1], mid)) return -1;
      total += dtVdist(at, mid);
      dtVcopy(at, mid);
    }
    return total + dtVdist(at, to);
  }
};

TEST(RouteTable, ItsCorridorsAreChainsOfNeighboursNoLongerThanDetoursInItsMeasure) {
  HouseMesh house;
  ASSERT_TRUE(house.baked.mesh);
  navigation::RouteTable table;
  ASSERT_TRUE(table.build(*house.baked.mesh, house.filter));
  std::vector<dtPolyRef> refs;
  std::vector<glm::vec3> points;
  for (float x = 0.5f; x < 24; x += 1.7f)
    for (float z = 0.4f; z < 24; z += 1.7f) {
      const float p[3] = {x, 0, z}, reach[3] = {2, 4, 2};
      float on[3];
      dtPolyRef ref = 0;
      house.query->findNearestPoly(p, reach, &house.filter, &ref, on);
      if (!ref) continue;
      refs.push_back(ref);
      points.push_back({on[0], on[1], on[2]});
    }
  ASSERT_GT(points.size(), 150u);
  int found = 0;
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t j = i % 3; j < points.size(); j += 3) {
      const float* a = &points[i].x;
      const float* b = &points[j].x;
      const std::vector<dtPolyRef>* corridor = nullptr;
      ASSERT_EQ(table.find(refs[i], refs[j], a, b, corridor),
                navigation::RouteTable::Answer::Found);
      const std::vector<dtPolyRef>& c = *corridor;
      ASSERT_FALSE(c.empty());
      EXPECT_EQ(c.front(), refs[i]);
      EXPECT_EQ(c.back(), refs[j]);
      EXPECT_EQ(std::set<dtPolyRef>(c.begin(), c.end()).size(), c.size()) << "a polygon twice";
      dtPolyRef detour[512];
      int n = 0;
      house.query->findPath(refs[i], refs[j], a, b, &house.filter, detour, &n, 512);
      const float ours = house.measure(a, b, c.data(), int(c.size()));
      const float theirs = house.measure(a, b, detour, n);
      ASSERT_GE(ours, 0) << "polygons in a row that are not neighbours, " << i << " to " << j;
      EXPECT_LE(ours, theirs * 1.0001f + 1e-4f) << i << " to " << j;
      ++found;
    }
  EXPECT_GT(found, 5000);
}

}  // namespace
}  // namespace nh::test
