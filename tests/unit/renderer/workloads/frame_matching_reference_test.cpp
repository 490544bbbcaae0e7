// Frame matching against a plain reference of its rules over seeded random frames: all
// candidate pairs of groups stable-sorted and taken greedily, draw calls through ordered
// multimaps, pairs through ordered sets, world candidates stable-sorted. The frames are
// built from few values, so that distances, keys and scores tie often and the order of
// equal candidates decides. Compared: the groups, and per view, world transform, tile
// and look-at whether it was paired and with what.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "renderer/workloads/frame_matching.h"
#include "renderer/workloads/group_contents_matching.h"
#include "renderer/workloads/matrix_math.h"
#include "renderer/workloads/workload_queue.h"

namespace frame_matching_reference_test {
namespace {

using Vexo::DrawCall;
using Vexo::FrameMatching;
using Vexo::MatchCandidate;
using Vexo::MatrixGroup;
using Vexo::ProjectionRef;
using Vexo::ProjectionType;
using Vexo::TransformGroup;
using Vexo::Workload;
using Vexo::WorkloadMatching;
using Vexo::WorkloadRing;
using Vexo::float4x4;

// The id of groups that carry no identity of their own: their transforms are left out of the id
// lists in run() and are paired through draw calls with equal keys instead.
constexpr uint32_t Automatic = 0xFFFFFFFF;
// Both bits are required: a draw call with just one of them set takes no part in look-at pairing,
// hence the comparisons against the whole mask rather than against zero.
constexpr uint32_t LookAtBits = 0x20000u | 0x40000u;

// ---- Random frames ----

struct FrameMaker {
    // One generator feeds every choice, so a seed stands for a sequence of picks: adding, removing
    // or reordering a pick changes everything drawn after it, the later frames of that seed
    // included. The distribution is implementation-defined, so the same seed may give other frames
    // with another standard library.
    std::mt19937 random;

    // Uniform over 0 to count - 1. The count must be at least 1, since 0 would wrap the upper
    // bound to the largest uint32_t and give indices out of range.
    uint32_t pick(uint32_t count) { return std::uniform_int_distribution<uint32_t>(0, count - 1)(random); }
    // 0, 1 or 2: exact in float, so equal offsets give exactly equal distances and ties are real
    // ones, not near misses.
    float small() { return float(pick(3)); }

    void record(Workload& w) {
        w.reset();
        w.texcoordPeriods[0] = w.texcoordPeriods[1] = 1.0f;
        // Groups: mostly automatic, some ordered by id, paired by id or never interpolated;
        // most ask for tiles, some for the same texture too.
        const std::pair<uint32_t, uint8_t> groups[] = {{Automatic, 1}, {Automatic, 2}, {Automatic, 0}, {Automatic, 1},
                                                       {5, 1},         {7, 1},         {0, 0}};
        // Id 7 is continued by its position among the transforms of that id, id 5 (ordering 1)
        // through draw calls like the automatic ones, and id 0 is not paired at all. A tiles value
        // of 2 additionally asks for equal texture hashes.
        for (const auto& [id, tiles] : groups) {
            MatrixGroup group = MatrixGroup::defaults();
            group.id = id;
            group.ordering = id == 5 ? 1 : 0;
            group.tiles = tiles;
            // The reference does not read this value, so varying it also checks that the pairing
            // does not depend on it.
            group.vertices = uint8_t(pick(2));
            w.matrixGroups.push_back(group);
        }
        // Views from a few places and projections of a few scales: groups merge and distances
        // tie. Offsets of 0.6e-6 in y put a view within the tolerance of two that are not
        // within it of each other: it joins the first.
        const uint32_t transforms = 2 + pick(5);
        for (uint32_t t = 0; t < transforms; ++t) {
            float4x4 view = float4x4::identity();
            view[3][0] = float(pick(2));
            view[3][1] = 0.6e-6f * float(pick(3));
            float4x4 projection = float4x4::identity();
            projection[0][0] = 1.0f + float(pick(2));
            w.viewTransforms.push_back(view);
            w.projTransforms.push_back(projection);
            // The projection alone stands in as view-projection, so the view offsets above
            // influence how groups form and how far apart they are, but not the matrices handed to
            // the scoring of world transforms.
            w.viewProjTransforms.push_back(projection);
            // Every view refers to group 0, which keeps the views automatic; matchContents()
            // relies on that and has no rule for views with ids.
            w.projectionGroupIndices.push_back(0);
        }
        Vexo::VertexLists& v = w.vertexLists;
        const uint32_t worlds = 3 + pick(8);
        for (uint32_t t = 0; t < worlds; ++t) {
            float4x4 world = float4x4::identity();
            world[0][0] = pick(6) == 0 ? -1.0f : 1.0f; // now and then mirrored
            world[3][0] = small();
            v.worldTransforms.push_back(world);
            // Index 0 is left to the projections; the world transforms spread over the rest of the
            // list, so automatic, ordered, id-paired and uninterpolated ones mix within a frame.
            w.modelViewGroupIndices.push_back(1 + pick(uint32_t(w.matrixGroups.size()) - 1));
            // Taken before the vertices of this transform are appended, so it names the first of
            // them.
            v.vertexStarts.push_back(v.vertexCount());
            for (uint32_t k = 1 + pick(2); k > 0; --k) {
                v.positions.push_back({small(), 0, 0});
                v.velocities.push_back({});
                v.textureCoordinates.push_back({0.1f * small(), 0});
                v.textureCoordinateVelocities.push_back({});
                v.worldIndices.push_back(uint16_t(v.worldTransforms.size() - 1));
                // The look-at index sits above the two lowest bits: index 2 is stored as 8, and
                // the reference gets it back with 8 >> 2. The three possible values match the
                // three look-ats appended below.
                v.lookAtIndices.push_back(uint16_t(pick(3) << 2));
                // Each face index names the vertex just added, so it has to follow the push of its
                // position.
                v.faceIndices.push_back(v.vertexCount() - 1);
            }
        }
        for (uint32_t i = 0; i < 3; ++i) {
            // Just x.x and y.y vary, the two components from which the decisions later tell the
            // partner.
            v.lookAts.push_back({{small(), 1, 0}, {0, small(), 1}});
        }
        // Clamped tiles with a wide mask: the velocity is the plain difference, naming the partner.
        for (uint32_t i = 0; i < 6; ++i) {
            Vexo::RDPTile tile;
            // About one tile in four has the other format, so that some candidate pairs must be
            // refused although their draw calls match.
            tile.fmt = pick(4) == 0 ? 1 : 0;
            tile.masks = tile.maskt = 1024;
            tile.cms = tile.cmt = 1;
            tile.uls = float(pick(50));
            tile.ult = float(pick(50));
            w.rdpTiles.push_back(tile);
            // drawTiles grows in step with rdpTiles, because one tile index addresses both. Two
            // hash values make equal and different textures about equally likely.
            w.drawTiles.emplace_back();
            w.drawTiles.back().textureHash = pick(2);
        }
        const ProjectionType types[] = {ProjectionType::Perspective, ProjectionType::Orthographic,
                                        ProjectionType::Rectangle};
        for (uint32_t p = 1 + pick(3); p > 0; --p) {
            // Two possible colour addresses: projections from different framebuffer pairs of a
            // frame sometimes share a target and may then fall into one group, and sometimes do
            // not.
            w.addFramebufferPair(0x1000 + 0x1000 * pick(2), 0, 2, 320, 0);
            for (uint32_t k = 1 + pick(3); k > 0; --k) {
                w.fbPairs[w.fbPairCount - 1].addProjection(pick(transforms + 1), types[pick(3)]);
                for (uint32_t d = pick(7); d > 0; --d) {
                    DrawCall call;
                    call.combine.L = pick(2);
                    call.triangleCount = 1;
                    // The combiner value also decides about the look-at bits, so calls with L = 0
                    // take part in look-at pairing and those with L = 1 do not.
                    call.geometryMode = call.combine.L == 0 ? LookAtBits : 0;
                    call.minWorldIndex = uint16_t(pick(uint32_t(v.worldTransforms.size())));
                    // pick(3) / 2 is 0, 0 or 1, so about a third of the calls span two transforms.
                    // The clamp keeps the range within the list: a call starting at the last
                    // transform spans one.
                    call.maxWorldIndex = uint16_t(std::min<uint32_t>(call.minWorldIndex + pick(3) / 2,
                                                                     uint32_t(v.worldTransforms.size()) - 1));
                    // The first tile is at most 4 and the count at most 2, so the highest index
                    // reached is 5, the last of the six tiles appended above.
                    call.tileIndex = pick(5);
                    call.tileCount = 1 + pick(2);
                    call.firstVertexIndex = pick(uint32_t(v.faceIndices.size()));
                    w.fbPairs[w.fbPairCount - 1].addDrawCall(call);
                }
            }
        }
    }
};

// ---- The reference ----

const Vexo::Projection& projectionOf(const WorkloadRing& ring, const ProjectionRef& r) {
    return ring[r.workloadIndex].fbPairs[r.pairIndex].projections[r.projectionIndex];
}
const float4x4& viewOf(const WorkloadRing& ring, const ProjectionRef& r) {
    return ring[r.workloadIndex].viewTransforms[projectionOf(ring, r).transformsIndex];
}
const float4x4& projOf(const WorkloadRing& ring, const ProjectionRef& r) {
    return ring[r.workloadIndex].projTransforms[projectionOf(ring, r).transformsIndex];
}
// Transforms past the end of the index list count as automatic. The default is static because a
// reference is returned, which must outlive the call.
const MatrixGroup& worldGroup(const Workload& w, uint32_t t) {
    static const MatrixGroup automatic = MatrixGroup::defaults();
    return t < w.modelViewGroupIndices.size() ? w.matrixGroups[w.modelViewGroupIndices[t]] : automatic;
}

// Depth addresses count when both framebuffer pairs use depth. A pair without depth therefore
// shares a target with two others whose depth images differ, which is why it matters that groups
// are compared through their first member.
bool sameTarget(const WorkloadRing& ring, const ProjectionRef& a, const ProjectionRef& b) {
    if (a.workloadIndex == b.workloadIndex && a.pairIndex == b.pairIndex) {
        return true;
    }
    const Vexo::FramebufferPair& x = ring[a.workloadIndex].fbPairs[a.pairIndex];
    const Vexo::FramebufferPair& y = ring[b.workloadIndex].fbPairs[b.pairIndex];
    const bool depth = (x.depthRead || x.depthWrite) && (y.depthRead || y.depthWrite);
    return x.colorImage.address == y.colorImage.address && x.colorImage.fmt == y.colorImage.fmt &&
           x.colorImage.siz == y.colorImage.siz && x.colorImage.width == y.colorImage.width &&
           (!depth || x.depthImageAddress == y.depthImageAddress);
}

using Groups = std::vector<std::vector<ProjectionRef>>;

// Walks projections in recording order and puts each into the first group whose front member fits.
// With y offsets 0, 1.2e-6 and 0.6e-6 the first two open separate groups, being 1.2e-6 apart; the
// third is within 1e-6 of both and joins the first. The front never changes, so later members do
// not widen a group.
void referenceGroups(const WorkloadRing& ring, uint32_t slot, Groups& perspective, Groups& orthographic) {
    const Workload& w = ring[slot];
    for (uint32_t p = 0; p < w.fbPairCount; ++p) {
        for (uint32_t k = 0; k < w.fbPairs[p].projections.size(); ++k) {
            const ProjectionType type = w.fbPairs[p].projections[k].type;
            // Rectangle projections enter no group, so their draw calls contribute no pairs.
            if (type != ProjectionType::Perspective && type != ProjectionType::Orthographic) {
                continue;
            }
            Groups& groups = type == ProjectionType::Perspective ? perspective : orthographic;
            const ProjectionRef ref{slot, p, k};
            auto joined = std::find_if(groups.begin(), groups.end(), [&](const std::vector<ProjectionRef>& g) {
                // Excluded only by a difference above the tolerance: NaN is not.
                return sameTarget(ring, g.front(), ref) &&
                       !(Vexo::matrixDifference(viewOf(ring, g.front()), viewOf(ring, ref)) > 1e-6f) &&
                       !(Vexo::matrixDifference(projOf(ring, g.front()), projOf(ring, ref)) > 1e-6f);
            });
            if (joined == groups.end()) {
                groups.push_back({ref});
            } else {
                joined->push_back(ref);
            }
        }
    }
}

// What the matching decided, per element of the current workload.
struct Decisions {
    // The index is compared even where nothing matched, so an unmatched state has to keep index 0
    // to equal the reference.
    std::vector<std::pair<bool, uint32_t>> views, worlds; // matched, matched index
    std::vector<std::pair<bool, float>> tiles, lookAts;   // matched, a difference that names the partner
    // Which elements of the previous workload are used up. This tells apart partners whose values
    // are equal and whose differences would look the same.
    std::vector<bool> worldTaken, tileTaken, lookAtTaken;
};

// Non-fatal checks, so one failing frame reports every list that differs; the caller then stops by
// asking for recorded failures.
void expectSameDecisions(const Decisions& actual, const Decisions& expected) {
    EXPECT_EQ(actual.views, expected.views);
    EXPECT_EQ(actual.worlds, expected.worlds);
    EXPECT_EQ(actual.tiles, expected.tiles);
    EXPECT_EQ(actual.lookAts, expected.lookAts);
    EXPECT_EQ(actual.worldTaken, expected.worldTaken);
    EXPECT_EQ(actual.tileTaken, expected.tileTaken);
    EXPECT_EQ(actual.lookAtTaken, expected.lookAtTaken);
}

Decisions decisionsOf(const WorkloadMatching& m) {
    Decisions d;
    for (const auto& s : m.viewStates) {
        d.views.emplace_back(s.matched, s.matchedIndex);
    }
    for (const auto& s : m.worldStates) {
        d.worlds.emplace_back(s.matched, s.matchedIndex);
    }
    for (const auto& s : m.tileStates) {
        // Packs both velocity components into one number. Coordinates run from 0 to 49, so the
        // second part stays below 50 in size and cannot be mistaken for a step of the first: (30,
        // 10) after (27, 14) gives 3 * 1000 - 4 = 2996. Unmatched tiles count as 0 whatever
        // velocity they hold.
        d.tiles.emplace_back(s.matched, s.matched ? s.velocity[0] * 1000.0f + s.velocity[1] : 0.0f);
    }
    for (const auto& s : m.lookAtStates) {
        // The same packing for look-ats, whose components differ by at most 2, so distinct
        // differences give distinct numbers.
        d.lookAts.emplace_back(s.matched, s.matched ? s.xDelta.x * 1000.0f + s.yDelta.y : 0.0f);
    }
    d.worldTaken = m.previousWorldTaken;
    d.tileTaken = m.previousTileTaken;
    d.lookAtTaken = m.previousLookAtTaken;
    return d;
}

// Works out the expected decisions for one pair of consecutive frames into d. Claims are made in a
// fixed order: transforms with ids, then perspective groups, then orthographic ones. All steps
// share the taken flags, so whatever is claimed early is closed to the later steps. The workloads
// are held by reference and must outlive it.
struct Reference {
    const WorkloadRing& ring;
    const Workload& now;
    const Workload& before;
    const WorkloadMatching* pm; // the previous frame's matching of `before`, when valid
    bool beforeIndexed;         // `before` was matched as the current workload once
    Decisions d;

    // Writes without checking, so callers must make sure that both sides are still free.
    void pairWorld(uint32_t a, uint32_t b) {
        d.worlds[a] = {true, b};
        d.worldTaken[b] = true;
    }

    void run(const Groups& cp, const Groups& pp, const Groups& co, const Groups& po) {
        d.views.assign(now.viewProjTransforms.size(), {false, 0});
        d.worlds.assign(now.vertexLists.worldTransforms.size(), {false, 0});
        d.tiles.assign(now.rdpTiles.size(), {false, 0.0f});
        d.lookAts.assign(now.vertexLists.lookAts.size(), {false, 0.0f});
        d.worldTaken.assign(before.vertexLists.worldTransforms.size(), false);
        d.tileTaken.assign(before.rdpTiles.size(), false);
        d.lookAtTaken.assign(before.vertexLists.lookAts.size(), false);

        // The k-th transform of an id continues the k-th of the previous frame.
        std::map<uint32_t, std::vector<uint32_t>> nowIds, beforeIds;
        // Lists hold transform indices in ascending order. If id 7 is used by transforms 2, 5 and
        // 8 now and by 1 and 4 before, the pairs are 2-1 and 5-4, and 8 stays open.
        for (uint32_t t = 0; t < now.modelViewGroupIndices.size(); ++t) {
            const MatrixGroup& g = worldGroup(now, t);
            if (g.id != Automatic && g.id != 0 && g.ordering == 0) {
                nowIds[g.id].push_back(t);
            }
        }
        // Without an earlier matching of the previous frame its list stays empty, so no transform
        // is paired by id.
        for (uint32_t t = 0; beforeIndexed && t < before.modelViewGroupIndices.size(); ++t) {
            const MatrixGroup& g = worldGroup(before, t);
            if (g.id != Automatic && g.id != 0 && g.ordering == 0) {
                beforeIds[g.id].push_back(t);
            }
        }
        for (const auto& [id, list] : nowIds) {
            const auto other = beforeIds.find(id);
            for (size_t k = 0; other != beforeIds.end() && k < std::min(list.size(), other->second.size()); ++k) {
                pairWorld(list[k], other->second[k]);
            }
        }
        for (uint32_t t = 0; t < now.modelViewGroupIndices.size(); ++t) {
            if (worldGroup(now, t).id == 0) {
                d.worlds[t] = {false, 0};
            }
        }
        // Perspective groups go first: a transform, tile or look-at drawn under both kinds of
        // projection is claimed there, and the orthographic pass finds it taken.
        matchGroups(cp, pp);
        matchGroups(co, po);
    }

    // Pairs groups greedily by the distance between their front members. There is no upper limit
    // on the distance: pairing goes on until one side runs out, so two current and three previous
    // groups give two pairs.
    void matchGroups(const Groups& current, const Groups& previous) {
        std::vector<MatchCandidate> candidates;
        for (uint32_t i = 0; i < current.size(); ++i) {
            for (uint32_t j = 0; j < previous.size(); ++j) {
                const ProjectionRef& c = current[i].front();
                const ProjectionRef& p = previous[j].front();
                candidates.push_back({i, j,
                                      Vexo::matrixDifference(viewOf(ring, c), viewOf(ring, p)) +
                                          Vexo::matrixDifference(projOf(ring, c), projOf(ring, p))});
            }
        }
        // Candidates were appended row by row, so the stable sort settles ties by the lower
        // current index, then the lower previous one. The comparison is a valid order because the
        // random frames hold finite matrices; NaN distances would break it.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const MatchCandidate& x, const MatchCandidate& y) { return x.distance < y.distance; });
        std::vector<bool> currentTaken(current.size()), previousTaken(previous.size());
        for (const MatchCandidate& c : candidates) {
            if (!currentTaken[c.currentIndex] && !previousTaken[c.previousIndex]) {
                currentTaken[c.currentIndex] = previousTaken[c.previousIndex] = true;
                // Contents are matched as soon as two groups pair, so the nearest groups claim
                // shared transforms, tiles and look-ats first.
                matchContents(current[c.currentIndex], previous[c.previousIndex]);
            }
        }
    }

    // The flags are true if at least one transform in the call's range asks for it, so they admit
    // a pair of calls, while each transform is still tested by itself in matchContents().
    struct Keyed {
        uint32_t member, drawCall;
        bool ordered, tiled, sameTexture;
    };

    void addKeys(const std::vector<ProjectionRef>& group, std::multimap<uint64_t, Keyed>& keys) {
        for (uint32_t f = 0; f < group.size(); ++f) {
            const Workload& w = ring[group[f].workloadIndex];
            const std::vector<DrawCall>& calls = projectionOf(ring, group[f]).drawCalls;
            for (uint32_t i = 0; i < calls.size(); ++i) {
                uint32_t hash = 0;
                Keyed k{f, i, false, false, false};
                // The range includes maxWorldIndex.
                for (uint32_t t = calls[i].minWorldIndex; t <= calls[i].maxWorldIndex; ++t) {
                    const MatrixGroup& g = worldGroup(w, t);
                    // Multiplication binds before the exclusive or, so the order of ids counts: 5
                    // then 7 gives 5 * 33 ^ 7 = 162, while 7 then 5 gives 7 * 33 ^ 5 = 226.
                    // Overflow wraps, as the type is unsigned.
                    hash = hash * 33u ^ g.id;
                    k.ordered |= g.id == Automatic || (g.id != 0 && g.ordering == 1);
                    k.tiled |= g.tiles != 0;
                    k.sameTexture |= g.tiles == 2;
                }
                keys.emplace(Vexo::drawCallKey(calls[i], hash), k);
            }
        }
    }

    // Settles the views, then collects every pair allowed by draw calls with equal keys, and last
    // lets world transforms claim partners by score, tiles and look-ats by index. Collecting into
    // ordered sets removes duplicates and makes the order of claims independent of the order in
    // which draw calls were found.
    void matchContents(const std::vector<ProjectionRef>& cg, const std::vector<ProjectionRef>& pg) {
        // Views: the first continued member passes its state on (all views here are automatic).
        bool carrying = false;
        uint32_t carried = 0;
        for (uint32_t f = 0; f < cg.size(); ++f) {
            const uint32_t t = projectionOf(ring, cg[f]).transformsIndex;
            // Skipped members do not start the carrying, so a later one can still be the first to
            // be continued.
            if (t >= d.views.size()) {
                continue;
            }
            if (carrying) {
                // Every later member takes over the carried state, even if it was matched before.
                // With views 2, 4 and 1 against a previous group led by view 3, all three end up
                // matched to 3.
                d.views[t] = d.views[carried];
                continue;
            }
            if (f >= pg.size()) {
                continue;
            }
            carrying = true;
            carried = t;
            // A view already matched through an earlier group keeps that partner, and it is this
            // older state that the rest of the group receives.
            if (!d.views[t].first) {
                d.views[t] = {true, projectionOf(ring, pg[f]).transformsIndex};
            }
        }

        std::multimap<uint64_t, Keyed> currentKeys, previousKeys;
        addKeys(cg, currentKeys);
        addKeys(pg, previousKeys);
        std::set<std::pair<uint32_t, uint32_t>> worldPairs, tilePairs, lookAtPairs;
        for (const auto& [key, n] : currentKeys) {
            const Workload& w = ring[cg[n.member].workloadIndex];
            const DrawCall& dc = projectionOf(ring, cg[n.member]).drawCalls[n.drawCall];
            // Each current call meets every previous call with the same key, so three against two
            // gives six combinations; claiming later reduces them to one partner each.
            const auto [first, last] = previousKeys.equal_range(key);
            for (auto it = first; it != last; ++it) {
                const Keyed& p = it->second;
                const Workload& pw = ring[pg[p.member].workloadIndex];
                const DrawCall& e = projectionOf(ring, pg[p.member]).drawCalls[p.drawCall];
                // Transforms correspond by their offset in the range, which makes sense just for
                // ranges of equal length.
                if (n.ordered && p.ordered && dc.maxWorldIndex - dc.minWorldIndex == e.maxWorldIndex - e.minWorldIndex) {
                    for (uint32_t i = 0; i <= uint32_t(dc.maxWorldIndex - dc.minWorldIndex); ++i) {
                        const MatrixGroup& g = worldGroup(w, dc.minWorldIndex + i);
                        // Ids are compared again for each transform, since the flags speak for the
                        // whole call and a hash may collide. Transforms continued by id are left
                        // out here.
                        if (g.id == worldGroup(pw, e.minWorldIndex + i).id &&
                            (g.id == Automatic || (g.id != 0 && g.ordering == 1))) {
                            worldPairs.emplace(dc.minWorldIndex + i, e.minWorldIndex + i);
                        }
                    }
                }
                if (dc.tileCount == e.tileCount && dc.tileCount != 0 && n.tiled && p.tiled) {
                    for (uint32_t i = 0; i < dc.tileCount; ++i) {
                        const uint32_t a = dc.tileIndex + i;
                        const uint32_t b = e.tileIndex + i;
                        // Hashes matter when both calls ask for the same texture, and then the
                        // bounds are tested before the tiles are read. Other pairs are added
                        // unchecked; the claiming loop below tests their indices.
                        if (!(n.sameTexture && p.sameTexture) ||
                            (a < w.drawTiles.size() && b < pw.drawTiles.size() &&
                             w.drawTiles[a].textureHash == pw.drawTiles[b].textureHash)) {
                            tilePairs.emplace(a, b);
                        }
                    }
                }
                if ((dc.geometryMode & LookAtBits) == LookAtBits && (e.geometryMode & LookAtBits) == LookAtBits) {
                    const auto lookAtOf = [](const Workload& x, const DrawCall& c) {
                        // The first vertex speaks for the whole call: its face index leads to the
                        // vertex, whose entry holds the look-at index above two low bits.
                        return uint32_t(x.vertexLists.lookAtIndices[x.vertexLists.faceIndices[c.firstVertexIndex]] >> 2);
                    };
                    lookAtPairs.emplace(lookAtOf(w, dc), lookAtOf(pw, e));
                }
            }
        }

        // As with the group distance, the front members' matrices serve for the whole group.
        const float4x4& vp = now.viewProjTransforms[projectionOf(ring, cg.front()).transformsIndex];
        const float4x4& previousVp = before.viewProjTransforms[projectionOf(ring, pg.front()).transformsIndex];
        std::vector<MatchCandidate> worldCandidates;
        // The set yields pairs by current, then previous index; the stable sort below keeps that
        // order among equal scores.
        for (const auto& [a, b] : worldPairs) {
            const Vexo::WorldPairScore r =
                Vexo::scoreWorldTransformPair(now.vertexLists.worldTransforms[a], vp, before.vertexLists.worldTransforms[b],
                                              previousVp, pm != nullptr ? &pm->worldStates[b] : nullptr);
            // Terms not below the largest finite float count as 0, and so does NaN, for which the
            // comparison is false. Terms of NaN, 2 and 3 give a score of 5, and no NaN term
            // reaches the sort.
            const auto counted = [](float term) { return term < 3.4028235e38f ? term : 0.0f; };
            if (r.valid) {
                worldCandidates.push_back({a, b, counted(r.translation) + counted(r.orientation) + counted(r.screen)});
            }
        }
        std::stable_sort(worldCandidates.begin(), worldCandidates.end(),
                         [](const MatchCandidate& x, const MatchCandidate& y) { return x.distance < y.distance; });
        for (const MatchCandidate& c : worldCandidates) {
            // Transforms already paired by id or through an earlier group are closed on both
            // sides.
            if (!d.worlds[c.currentIndex].first && !d.worldTaken[c.previousIndex]) {
                pairWorld(c.currentIndex, c.previousIndex);
            }
        }
        // Tiles have no score: the first open pair in index order wins. From (0, 1), (0, 2) and
        // (1, 1), tile 0 takes 1 and the other two pairs are refused, leaving tile 1 unmatched. A
        // pair of different formats is passed over and leaves both tiles open.
        for (const auto& [a, b] : tilePairs) {
            // The bounds must be tested first, because the remaining conditions index the lists.
            if (a >= d.tiles.size() || b >= d.tileTaken.size() || d.tiles[a].first || d.tileTaken[b] ||
                now.rdpTiles[a].fmt != before.rdpTiles[b].fmt) {
                continue;
            }
            const float du = now.rdpTiles[a].uls - before.rdpTiles[b].uls;
            const float dv = now.rdpTiles[a].ult - before.rdpTiles[b].ult;
            d.tiles[a] = {true, du * 1000.0f + dv};
            d.tileTaken[b] = true;
        }
        for (const auto& [a, b] : lookAtPairs) {
            if (d.lookAts[a].first || d.lookAtTaken[b]) {
                continue;
            }
            const Vexo::RSPLookAt& x = now.vertexLists.lookAts[a];
            const Vexo::RSPLookAt& y = before.vertexLists.lookAts[b];
            // Current minus previous, in the packing of decisionsOf(), so that signs and scale
            // agree.
            d.lookAts[a] = {true, (x.x.x - y.x.x) * 1000.0f + (x.y.y - y.y.y)};
            d.lookAtTaken[b] = true;
        }
    }
};

// The four-iterator form of std::equal also compares lengths, so a missing or extra group or
// member fails. The order of groups and of members counts too, as ties are settled by it.
bool sameGroups(const std::vector<TransformGroup>& actual, const Groups& expected) {
    return std::equal(actual.begin(), actual.end(), expected.begin(), expected.end(),
                      [](const TransformGroup& a, const std::vector<ProjectionRef>& b) {
                          return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                                            [](const ProjectionRef& x, const ProjectionRef& y) {
                                                return x.workloadIndex == y.workloadIndex && x.pairIndex == y.pairIndex &&
                                                       x.projectionIndex == y.projectionIndex;
                                            });
                      });
}

TEST(FrameMatchingReference, RandomFramesPairAsTheRulesSay) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        // One maker serves all three frames, so they differ from each other while the seed still
        // reproduces the whole run.
        FrameMaker maker{std::mt19937(seed)};
        Vexo::WorkloadQueue queue;
        WorkloadRing& ring = queue.workloads;
        FrameMatching matchings[3];
        Groups perspective[3], orthographic[3];
        // Three frames, each matched against the one before: the third has a valid previous matching.
        for (uint32_t f = 0; f < 3; ++f) {
            maker.record(ring[f]);
            matchings[f].buildGroups(ring, &f, 1);
            referenceGroups(ring, f, perspective[f], orthographic[f]);
            ASSERT_TRUE(sameGroups(matchings[f].perspectiveGroups, perspective[f]));
            ASSERT_TRUE(sameGroups(matchings[f].orthographicGroups, orthographic[f]));
            if (f == 0) {
                continue;
            }
            bool velocities = false, tiles = false, lookAts = false;
            matchings[f].matchWith(nullptr, queue, matchings[f - 1], nullptr, velocities, tiles, lookAts);
            // Frame 0 is grouped but not matched, so frame 1 finds neither earlier motion states
            // nor id lists. Frame 2 finds both, and is thus where pairing by id is exercised.
            const WorkloadMatching* pm = f == 2 ? &matchings[1].workloadMatchings[1] : nullptr;
            Reference reference{ring, ring[f], ring[f - 1], pm, f == 2, {}};
            reference.run(perspective[f], perspective[f - 1], orthographic[f], orthographic[f - 1]);
            SCOPED_TRACE(testing::Message() << "frame " << f);
            expectSameDecisions(decisionsOf(matchings[f].workloadMatchings[f]), reference.d);
            // Stops at the first failing frame: the next one would build on this matching, and
            // further seeds would bury the first report.
            if (HasFailure()) {
                return;
            }
        }
    }
}

TEST(FrameMatchingReference, NonFiniteMatricesGroupAndMeasureAsTheirSummedDifferenceSays) {
    // A NaN difference never exceeds the tolerance, so a view holding NaN joins the first
    // group of its target, however far its translation; infinity minus infinity is NaN,
    // so two infinite views group too.
    Vexo::WorkloadQueue queue;
    WorkloadRing& ring = queue.workloads;
    Workload& w = ring[0];
    w.reset();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    w.addFramebufferPair(0x1000, 0, 2, 320, 0);
    // Traced: 5, 7 and the first infinity open three groups, each differing from the fronts before
    // it by more than the tolerance. 9 carries NaN and joins group 0, the second infinity differs
    // from 5 and 7 by infinity and joins group 2, and the last 7 joins group 1.
    for (const float x : {5.0f, 7.0f, infinity, 9.0f, infinity, 7.0f}) {
        float4x4 view = float4x4::identity();
        view[3][0] = x;
        // NaN goes into another element than the translation, so the sum holds a real difference
        // as well and still becomes NaN.
        view[0][0] = x == 9.0f ? nan : 1.0f;
        w.viewTransforms.push_back(view);
        w.projTransforms.push_back(float4x4::identity());
        w.viewProjTransforms.push_back(float4x4::identity());
        w.fbPairs[0].addProjection(uint32_t(w.viewTransforms.size() - 1), ProjectionType::Perspective);
    }
    FrameMatching matching;
    const uint32_t slot = 0;
    matching.buildGroups(ring, &slot, 1);
    Groups perspective, orthographic;
    referenceGroups(ring, 0, perspective, orthographic);
    EXPECT_TRUE(sameGroups(matching.perspectiveGroups, perspective));
    ASSERT_EQ(matching.perspectiveGroups.size(), 3u);
    EXPECT_EQ(matching.perspectiveGroups[0].size(), 2u); // 5 and the one holding NaN
    EXPECT_EQ(matching.perspectiveGroups[1].size(), 2u); // the two 7s
    EXPECT_EQ(matching.perspectiveGroups[2].size(), 2u); // the two infinities

    // Every distance is the summed difference, also where all groups hold the same
    // infinity (whose difference is NaN, not zero).
    for (uint32_t k = 1; k < w.viewTransforms.size(); ++k) {
        // Changed after the first grouping: its groups keep their members, but since they refer to
        // the ring by index, their distances are measured with the new matrices.
        w.projTransforms[k][1][1] = infinity;
    }
    FrameMatching previous;
    previous.buildGroups(ring, &slot, 1);
    std::vector<MatchCandidate> candidates;
    Vexo::appendGroupCandidates(ring, matching.perspectiveGroups, previous.perspectiveGroups, candidates);
    // Every combination of groups must be listed, also those whose distance is NaN.
    ASSERT_EQ(candidates.size(), matching.perspectiveGroups.size() * previous.perspectiveGroups.size());
    for (const MatchCandidate& c : candidates) {
        const ProjectionRef& a = matching.perspectiveGroups[c.currentIndex].front();
        const ProjectionRef& b = previous.perspectiveGroups[c.previousIndex].front();
        const float expected = Vexo::matrixDifference(viewOf(ring, a), viewOf(ring, b)) +
                               Vexo::matrixDifference(projOf(ring, a), projOf(ring, b));
        // NaN is unequal to itself and needs its own test; all other distances must agree exactly,
        // without a tolerance.
        EXPECT_TRUE(std::isnan(expected) ? std::isnan(c.distance) : c.distance == expected);
    }
}

// Many equal distances: the greedy walk needs more than the first batch of the order,
// and the nearest pairs of a grid go by position.
TEST(FrameMatchingReference, NearestFirstPairingMatchesAStableSortOverRandomGrids) {
    std::mt19937 random(7);
    for (const auto& [rows, columns] : {std::pair{1u, 1u}, {3u, 2u}, {40u, 60u}, {150u, 90u}, {300u, 300u}}) {
        // With one value all distances are 0 and position alone decides: a 3x2 grid pairs (0, 0)
        // and (1, 1) and leaves row 2 open. A thousand values make ties rarer.
        for (const uint32_t values : {1u, 3u, 1000u}) {
            SCOPED_TRACE(testing::Message() << rows << "x" << columns << " from " << values << " values");
            std::vector<MatchCandidate> candidates;
            std::vector<uint64_t> keys;
            for (uint32_t i = 0; i < rows; ++i) {
                for (uint32_t j = 0; j < columns; ++j) {
                    const float distance = float(std::uniform_int_distribution<uint32_t>(0, values - 1)(random));
                    candidates.push_back({i, j, distance});
                    // The position i * columns + j equals the append order of the candidates, so
                    // both functions must settle ties alike: in 60 columns, (2, 5) has position
                    // 125.
                    keys.push_back(Vexo::nearestFirstKey(distance, i * columns + j));
                }
            }
            std::vector<MatchCandidate> pairs, gridPairs;
            // Has to run before the sort below, which reorders the candidates in place and would
            // destroy the append order that settles ties.
            Vexo::pairNearestFirst(candidates, rows, columns, pairs);
            Vexo::pairNearestFirstInGrid(keys, rows, columns, gridPairs);

            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const MatchCandidate& x, const MatchCandidate& y) { return x.distance < y.distance; });
            std::vector<bool> currentTaken(rows), previousTaken(columns);
            std::vector<std::pair<uint32_t, uint32_t>> expected;
            for (const MatchCandidate& c : candidates) {
                if (!currentTaken[c.currentIndex] && !previousTaken[c.previousIndex]) {
                    currentTaken[c.currentIndex] = previousTaken[c.previousIndex] = true;
                    expected.emplace_back(c.currentIndex, c.previousIndex);
                }
            }
            const auto indices = [](const std::vector<MatchCandidate>& list) {
                std::vector<std::pair<uint32_t, uint32_t>> out;
                for (const MatchCandidate& c : list) {
                    out.emplace_back(c.currentIndex, c.previousIndex);
                }
                return out;
            };
            // The sequence of pairs is compared, not just the set, so pairs must come out nearest
            // first.
            EXPECT_EQ(indices(pairs), expected);
            EXPECT_EQ(indices(gridPairs), expected);
        }
    }
}

TEST(FrameMatchingReference, SignedZerosTieAndNaNComesLast) {
    // -0 and +0 are equal distances, so append order decides; NaN follows even infinity.
    const std::vector<MatchCandidate> candidates = {
        {0, 0, std::numeric_limits<float>::quiet_NaN()}, {1, 1, 0.0f}, {0, 1, -0.0f},
        {1, 0, std::numeric_limits<float>::infinity()}, {2, 2, -1.0f}};
    std::vector<MatchCandidate> pairs;
    // If -0 sorted before +0, (0, 1) would win over (1, 1), and the infinite pair (1, 0) would
    // then close the grid in place of the NaN one.
    Vexo::pairNearestFirst(candidates, 3, 3, pairs);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].currentIndex, 2u); // the negative distance
    EXPECT_EQ(pairs[1].currentIndex, 1u); // +0 appended before -0
    EXPECT_EQ(pairs[1].previousIndex, 1u);
    EXPECT_EQ(pairs[2].currentIndex, 0u); // (0, 1) and (1, 0) are closed: the NaN pair (0, 0) is left
    EXPECT_EQ(pairs[2].previousIndex, 0u);
}

} // namespace
} // namespace frame_matching_reference_test
