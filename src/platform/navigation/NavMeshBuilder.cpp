/*
 * Turns boxes into a ready single-tile Detour mesh in one pass. Build first pours floors and then
 * obstacles into one triangle soup, fits a voxel grid to the floors' bounds, and has Recast
 * voxelise, filter, erode, partition, trace and polygonise it. The result is packed into a block
 * that the returned mesh owns. Each stage reads what the one before left, so their order is fixed.
 * A stage that fails sets the error text and returns null, and the smart pointers free the working
 * data on the way out.
 */
#include "platform/navigation/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace ca {

// Detour allocates the mesh with its own allocator, so a plain delete would not match it. Defining
// this here also lets the header get by with a forward declaration of dtNavMesh.
void NavMeshFree::operator()(dtNavMesh* mesh) const {
    dtFreeNavMesh(mesh);
}

namespace {

// Recast's working data, freed however the bake ends.
struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// The voxel grid stays below this many columns, which bounds the bake's memory and time
// (about 4 million columns is a 300 m square at the default cell size).
constexpr double kMaxColumns = 4.0e6;

// One infinite or NaN value would spread from a corner to the bounds, the cell size and the grid
// dimensions, so Build leaves such a box out and bakes the rest.
bool Finite(const NavBox& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(b.world[c][r])) return false;
    return std::isfinite(b.size.x) && std::isfinite(b.size.y) && std::isfinite(b.size.z);
}

// Bits 0, 1 and 2 of a corner's index pick the high side in x, y and z: corner 5 (binary 101) is
// +x, -y, +z. The face table in AddBox relies on this numbering. Taking the absolute size makes a
// negative extent give the same box as a positive one.
std::array<Vec3, 8> Corners(const NavBox& b) {
    std::array<Vec3, 8> c;
    Vec3 h = glm::abs(b.size) * 0.5f;
    for (int i = 0; i < 8; ++i) {
        Vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        c[i] = Vec3(b.world * Vec4(local, 1));
    }
    return c;
}

// Triangle soup of boxes, every triangle wound so that Recast's normal points out of its box
// (mirroring scales would otherwise turn floors upside down).
struct Soup {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;

    void AddBox(const NavBox& b, bool walkable) {
        // Each face lists its corners in order round the edge, so a fan from the first one splits
        // it into two triangles: {0, 2, 6, 4} gives 0-2-6 and 0-6-4. Their winding is settled
        // below, not by this table.
        static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        std::array<Vec3, 8> c = Corners(b);
        Vec3 centre(b.world * Vec4(0, 0, 0, 1));
        // Taken before the corners go in, so the face indices, which run from 0 to 7, are shifted
        // to this box's own vertices.
        int base = static_cast<int>(verts.size() / 3);
        for (const Vec3& p : c) verts.insert(verts.end(), {p.x, p.y, p.z});
        for (const auto& f : kFaces) {
            Vec3 faceCentre = (c[f[0]] + c[f[1]] + c[f[2]] + c[f[3]]) * 0.25f;
            for (int t = 0; t < 2; ++t) {
                int a = f[0], m = f[1 + t], z = f[2 + t];
                Vec3 n = glm::cross(c[m] - c[a], c[z] - c[a]);
                // A normal that points towards the box's centre means the triangle is wound
                // inwards; swapping two corners turns it round.
                if (glm::dot(n, faceCentre - centre) < 0) std::swap(m, z);
                tris.insert(tris.end(), {base + a, base + m, base + z});
                areas.push_back(walkable ? RC_WALKABLE_AREA : RC_NULL_AREA);
            }
        }
    }
};

// The box's outline seen from above (convex hull of its corners), for marking the cells
// it covers.
int Footprint(const std::array<Vec3, 8>& corners, float out[8 * 3]) {
    std::array<Vec2, 8> p;
    for (int i = 0; i < 8; ++i) p[i] = Vec2(corners[i].x, corners[i].z);
    // Andrew's monotone chain needs the points in order of x, then z. This also puts coinciding
    // corners side by side: an upright box has its eight corners in four such pairs, and the hull
    // keeps four points.
    std::sort(p.begin(), p.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::array<Vec2, 16> hull;
    int k = 0;
    for (int i = 0; i < 8; ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    // The second chain runs back from the last point, which the first has already placed. The
    // limit stops it from popping points of the first chain.
    for (int i = 6, lower = k + 1; i >= 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    // The walk ends by adding the starting point again, so the last entry is dropped.
    int n = std::min(k - 1, 8);
    for (int i = 0; i < n; ++i) {
        out[i * 3 + 0] = hull[i].x;
        out[i * 3 + 1] = 0;
        out[i * 3 + 2] = hull[i].y;
    }
    return n;
}

}  // namespace

NavMeshPtr NavMeshBuilder::Build(const std::vector<NavBox>& floors,
                                 const std::vector<NavBox>& obstacles, const Settings& s,
                                 std::string& error) {
    error.clear();
    Soup soup;
    // Only floors widen these bounds. An obstacle beyond them does not enlarge the grid.
    Vec3 lo(INFINITY), hi(-INFINITY);
    for (const NavBox& f : floors) {
        if (!Finite(f)) continue;
        soup.AddBox(f, true);
        for (const Vec3& c : Corners(f)) lo = glm::min(lo, c), hi = glm::max(hi, c);
    }
    if (soup.tris.empty()) {
        error = "no walkable floor";
        return nullptr;
    }
    // Only the floor's own faces that face up are walkable; its sides and bottom are not.
    size_t floorTris = soup.tris.size() / 3;
    for (const NavBox& o : obstacles)
        if (Finite(o)) soup.AddBox(o, false);
    rcContext ctx(false);
    // Clears the walkable mark of floor triangles steeper than the limit. Floors were added first,
    // so the first floorTris triangles are exactly theirs; obstacles are already unwalkable.
    rcClearUnwalkableTriangles(&ctx, s.maxSlope, soup.verts.data(),
                               static_cast<int>(soup.verts.size() / 3), soup.tris.data(),
                               static_cast<int>(floorTris), soup.areas.data());

    // Room above the highest floor for the agents to stand in.
    hi.y += std::max(s.agentHeight, 0.1f);
    float cs = std::max(s.cellSize, 0.01f);
    float ch = std::max(s.cellHeight, 0.01f);
    double columns = double(hi.x - lo.x) * double(hi.z - lo.z) / (double(cs) * cs);
    // The column count falls with the square of the cell size, hence the root. A 600 m square at
    // 0.15 m would have 16 million columns, four times the limit, so the cell doubles to 0.3 m.
    if (columns > kMaxColumns) cs = float(cs * std::sqrt(columns / kMaxColumns));
    // Recast stores span heights in a limited number of bits, so a very tall scene gets thicker
    // voxels instead of clipped ones.
    if ((hi.y - lo.y) / ch > RC_SPAN_MAX_HEIGHT - 2) ch = (hi.y - lo.y) / (RC_SPAN_MAX_HEIGHT - 2);

    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = s.maxSlope;
    // From here metres become voxels, using the cell sizes as adjusted above. Height and radius
    // round up and climb rounds down, so rounding never favours the agent: a 0.5 m radius at 0.15
    // m cells becomes 4 cells, or 0.6 m. Recast needs a walkable height of at least 3.
    cfg.walkableHeight = std::max(3, int(std::ceil(s.agentHeight / ch)));
    cfg.walkableClimb = std::max(0, int(std::floor(s.maxClimb / ch)));
    cfg.walkableRadius = std::max(0, int(std::ceil(s.agentRadius / cs)));
    cfg.maxEdgeLen = int(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are in cells: at 0.15 m, isolated regions under 64 cells (1.44 m²) are dropped, and
    // those under 400 (9 m²) are merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cs * 6;
    cfg.detailSampleMaxError = ch;
    rcVcopy(cfg.bmin, &lo.x);
    rcVcopy(cfg.bmax, &hi.x);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Floors flat in plan view (a zero size or scale across) give a grid without columns,
    // which Recast would rasterise into out of bounds.
    if (cfg.width < 1 || cfg.height < 1) {
        error = "the walkable floor covers no area";
        return nullptr;
    }

    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
        error = "out of memory for the voxel grid";
        return nullptr;
    }
    if (!rcRasterizeTriangles(&ctx, soup.verts.data(), static_cast<int>(soup.verts.size() / 3),
                              soup.tris.data(), soup.areas.data(),
                              static_cast<int>(soup.tris.size() / 3), *solid, cfg.walkableClimb)) {
        error = "could not voxelise the floors";
        return nullptr;
    }
    // This filter can make low obstacles walkable, so it runs before the two that take away ledges
    // and places without headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        error = "out of memory for the compact grid";
        return nullptr;
    }
    // The compact grid holds all that later stages need, so the voxel spans are freed early to
    // lower peak memory.
    solid.reset();
    // Obstacles go before the erosion, so the agent radius widens them as it does walls;
    // marking them also removes their tops and any that are low enough to step onto.
    for (const NavBox& o : obstacles) {
        if (!Finite(o)) continue;
        std::array<Vec3, 8> c = Corners(o);
        float outline[8 * 3];
        int n = Footprint(c, outline);
        if (n < 3) continue;  // a box flat in plan view covers no cell
        float ylo = INFINITY, yhi = -INFINITY;
        for (const Vec3& p : c) ylo = std::min(ylo, p.y), yhi = std::max(yhi, p.y);
        // The height range limits the cut to the obstacle's own storey. A block from 0 to 1 m,
        // with 0.1 m voxels and 0.4 m climb, clears surfaces from -0.1 to 1.4 m, and a floor well
        // below it stays walkable.
        rcMarkConvexPolyArea(&ctx, outline, n, ylo - ch, yhi + s.maxClimb, RC_NULL_AREA, *chf);
    }
    // Regions grow from the distance field, which must be measured after erosion has moved the
    // edges. The border size is 0 because there are no neighbouring tiles.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "could not partition the walkable area";
        return nullptr;
    }
    std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        error = "could not trace the walkable area";
        return nullptr;
    }
    std::unique_ptr<rcPolyMesh, PolyMeshFree> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) {
        error = "could not build the polygons";
        return nullptr;
    }
    if (poly->npolys == 0) {
        error = "nothing walkable is left once obstacles and agent radius are taken out";
        return nullptr;
    }
    // Polygons refer to vertices by 16-bit index, and 0xffff is reserved to mean none.
    if (poly->nverts >= 0xffff) {
        error = "the mesh has too many vertices for one tile";
        return nullptr;
    }
    std::unique_ptr<rcPolyMeshDetail, DetailFree> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail)) {
        error = "could not build the height detail";
        return nullptr;
    }
    // Every walkable polygon gets the one flag that the query filters include.
    for (int i = 0; i < poly->npolys; ++i) poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA;

    // These pointers only borrow from poly and detail, which must live until dtCreateNavMeshData
    // has copied them into its own block.
    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Agent sizes are in metres here, unlike the voxel counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "could not pack the mesh";
        return nullptr;
    }
    NavMeshPtr mesh(dtAllocNavMesh());
    // With DT_TILE_FREE_DATA the mesh takes over the block once init succeeds; until then it is
    // still ours, so the failure path frees it.
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        error = "could not load the mesh";
        return nullptr;
    }
    return mesh;
}

}  // namespace ca
