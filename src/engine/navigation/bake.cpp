/*
 * Bakes triangles into a Detour navigation mesh of one tile. Each Recast stage feeds the next:
 * solid height field, compact height field, regions, contours, polygons and detail heights, which
 * are then packed into the data Detour reads. Settings arrive in world units and are first turned
 * into whole cells, so the cell sizes must be above zero, which BakeSettings::from sees to. A
 * stage that fails ends the bake with a problem text and a null mesh.
 */
#include "engine/navigation/bake.h"

#include <algorithm>
#include <cmath>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

namespace nh::navigation {

void NavMeshDeleter::operator()(dtNavMesh* mesh) const {
  dtFreeNavMesh(mesh);
}

BakeSettings BakeSettings::from(const NavMeshSurface& s) {
  BakeSettings b;
  b.agentRadius = std::max(0.0f, s.agentRadius);
  b.agentHeight = std::max(0.1f, s.agentHeight);
  b.stepHeight = std::max(0.0f, s.stepHeight);
  b.maxSlope = std::clamp(s.maxSlope, 0.0f, 89.0f);
  b.cellSize = std::max(0.02f, s.cellSize);
  b.cellHeight = std::max(0.02f, s.cellHeight);
  return b;
}

namespace {

// Every polygon gets this flag: the default query filter drops polygons with none.
constexpr unsigned short kWalkFlag = 1;

// Frees the intermediate results on every return from bake, early or late; the pointers of stages
// not reached are still null, which Recast's free functions accept.
struct Owned {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* contours = nullptr;
  rcPolyMesh* poly = nullptr;
  rcPolyMeshDetail* detail = nullptr;
  ~Owned() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(contours);
    rcFreePolyMesh(poly);
    rcFreePolyMeshDetail(detail);
  }
};

}  // namespace

BakeResult bake(const std::vector<glm::vec3>& vertices, const std::vector<std::uint32_t>& indices,
                const BakeSettings& s) {
  BakeResult out;
  if (vertices.empty() || indices.size() < 3) {
    out.problem = "there is no static geometry to walk on";
    return out;
  }
  rcContext ctx(false);
  const float* verts = &vertices[0].x;
  const int nverts = int(vertices.size());
  std::vector<int> tris(indices.begin(), indices.end());
  const int ntris = int(tris.size() / 3);

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  // Height and radius round up and the step rounds down, so rounding errs towards less walkable
  // ground. With the defaults, a radius of 0.35 in cells of 0.2 is 1.75, hence 2 cells, and a step
  // of 0.4 in cells of 0.1 is 4.
  cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = int(std::floor(s.stepHeight / cfg.ch));
  cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = int(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Both areas count cells: at a cell size of 0.2, 64 cells are 2.56 square units and 400 are 16.
  // Isolated regions below the first are dropped; regions below the second are merged into a
  // neighbour where possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
  // Recast rounds surface heights up to the next cell. Starting the grid just above a whole
  // cell below the lowest point keeps floors at whole multiples of the cell height (y = 0,
  // 3, ...) where they are, instead of a cell above them.
  const float lift = 0.001f * cfg.ch;  // taken off the finished mesh again, below
  // For a lowest point at y = 0 and cells of 0.1 the grid starts at -0.0999; the floor lies 0.999
  // cells up, rounds to 1 and comes out at 0.0001, which taking off the lift brings back to 0.
  cfg.bmin[1] = (std::round(cfg.bmin[1] / cfg.ch) - 1) * cfg.ch + lift;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width <= 0 || cfg.height <= 0 || std::int64_t(cfg.width) * cfg.height > 40'000'000) {
    out.problem = "the geometry is too large to bake at this cell size";
    return out;
  }

  Owned o;
  o.solid = rcAllocHeightfield();
  if (!rcCreateHeightfield(&ctx, *o.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                           cfg.ch)) {
    out.problem = "the height field could not be made";
    return out;
  }
  std::vector<unsigned char> areas(std::size_t(ntris), 0);
  // Only triangles within the slope get marked; steeper ones keep area 0 but are still rasterised,
  // so they block the way as walls.
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris.data(), ntris,
                          areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), ntris, *o.solid,
                            cfg.walkableClimb)) {
    out.problem = "the geometry could not be rasterised";
    return out;
  }
  // This filter can make spans walkable while the next two only take walkability away, so it runs
  // first; run later, it could bring back ledges they had removed.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *o.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *o.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *o.solid);

  o.chf = rcAllocCompactHeightfield();
  // The order matters: erosion pulls the walkable area in by the agent's radius before distances
  // and regions are worked out from it.
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *o.solid, *o.chf) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *o.chf) ||
      !rcBuildDistanceField(&ctx, *o.chf) ||
      !rcBuildRegions(&ctx, *o.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    out.problem = "the walkable regions could not be found";
    return out;
  }
  o.contours = rcAllocContourSet();
  o.poly = rcAllocPolyMesh();
  o.detail = rcAllocPolyMeshDetail();
  if (!rcBuildContours(&ctx, *o.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *o.contours) ||
      !rcBuildPolyMesh(&ctx, *o.contours, cfg.maxVertsPerPoly, *o.poly) ||
      !rcBuildPolyMeshDetail(&ctx, *o.poly, *o.chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                             *o.detail)) {
    out.problem = "the walkable polygons could not be built";
    return out;
  }
  // An empty polygon mesh is no failure to Recast, so it is caught here with its own reason;
  // Detour would refuse it later.
  if (o.poly->npolys == 0) {
    out.problem = "no surface is flat, wide and tall enough for an agent";
    return out;
  }
  for (int i = 0; i < o.poly->npolys; ++i) {
    if (o.poly->areas[i] == RC_WALKABLE_AREA) o.poly->areas[i] = 0;
    o.poly->flags[i] = kWalkFlag;
  }

  // The grid started that sliver above a whole cell; the mesh is put back down by it, so a
  // floor at a whole multiple of the cell height is met at its own height, not 0.001 cell above.
  o.poly->bmin[1] -= lift;
  o.poly->bmax[1] -= lift;
  // Polygon vertices are stored in cells relative to bmin, so moving bmin carries them along;
  // detail vertices hold world heights and have to be lowered one by one.
  for (int i = 0; i < o.detail->nverts; ++i) o.detail->verts[i * 3 + 1] -= lift;

  dtNavMeshCreateParams params{};
  params.verts = o.poly->verts;
  params.vertCount = o.poly->nverts;
  params.polys = o.poly->polys;
  params.polyAreas = o.poly->areas;
  params.polyFlags = o.poly->flags;
  params.polyCount = o.poly->npolys;
  params.nvp = o.poly->nvp;
  params.detailMeshes = o.detail->meshes;
  params.detailVerts = o.detail->verts;
  params.detailVertsCount = o.detail->nverts;
  params.detailTris = o.detail->tris;
  params.detailTriCount = o.detail->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.stepHeight;
  std::copy(o.poly->bmin, o.poly->bmin + 3, params.bmin);
  std::copy(o.poly->bmax, o.poly->bmax + 3, params.bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    out.problem = "the navigation mesh data could not be made (too many vertices?)";
    return out;
  }
  NavMeshPtr mesh(dtAllocNavMesh());
  // With DT_TILE_FREE_DATA the mesh owns the data only once init has succeeded; until then it must
  // be freed here.
  if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    out.problem = "the navigation mesh could not be set up";
    return out;
  }
  out.polygons = o.poly->npolys;
  out.mesh = std::move(mesh);
  return out;
}

}  // namespace nh::navigation
