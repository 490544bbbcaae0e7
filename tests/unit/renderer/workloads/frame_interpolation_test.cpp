// Frame interpolation on three synthetic game frames of one scene: a moving, a rotating
// and a mirrored world transform, a scrolling tile that wraps, a look-at that turns, an
// object that appears and one that disappears. Checks what matching pairs, the velocities
// it writes, and the tiles, look-ats and world matrices the processors blend at weights
// 0, 0.5 and 1, against references computed here in double precision.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "renderer/workloads/frame_interpolators.h"
#include "renderer/workloads/frame_matching.h"
#include "renderer/workloads/group_contents_matching.h"
#include "renderer/workloads/transform_id_matching.h"
#include "renderer/workloads/workload_queue.h"

namespace frame_interpolation_test {
namespace {

using Vexo::DrawCall;
using Vexo::FrameMatching;
using Vexo::MatrixGroup;
using Vexo::ProjectionType;
using Vexo::Workload;
using Vexo::float4x4;

constexpr double Pi = 3.14159265358979323846;
constexpr uint32_t LookAtBits = 0x20000 | 0x40000;
constexpr uint32_t MirroredId = 7;

// Row-major, row vectors: rows 0-2 the basis, row 3 the translation.
struct Reference {
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

Reference turnedAboutZ(double angle, double tx) {
    Reference r;
    r.m[0][0] = std::cos(angle);
    r.m[0][1] = std::sin(angle);
    r.m[1][0] = -std::sin(angle);
    r.m[1][1] = std::cos(angle);
    r.m[3][0] = tx;
    return r;
}

float4x4 toFloat(const Reference& r) {
    float4x4 out;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            out[i][j] = float(r.m[i][j]);
        }
    }
    return out;
}

void expectNear(const float4x4& actual, const Reference& expected, const char* what) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(actual[i][j], expected.m[i][j], 2e-5) << what << " element " << i << "," << j;
        }
    }
}

// The angle about z between turns a0 and a1 at t, as the transform blend computes it:
// the quaternions moved towards each other by sin(t theta) / sin(theta) of their
// difference, then normalised (not a true slerp, which would give a0 + (a1 - a0) t).
double blendedTurn(double a0, double a1, double t) {
    const double z0 = std::sin(a0 / 2), w0 = std::cos(a0 / 2);
    const double z1 = std::sin(a1 / 2), w1 = std::cos(a1 / 2);
    const double theta = std::acos(z0 * z1 + w0 * w1);
    const double factor = std::sin(t * theta) / std::sin(theta);
    const double z = z0 + factor * (z1 - z0), w = w0 + factor * (w1 - w0);
    return 2.0 * std::atan2(z, w);
}

// The scene of frame f (0, 1, 2) as the interpreter records it.
struct Scene {
    static constexpr float MovingX[3] = {10.0f, 12.0f, 14.0f};
    static constexpr double TurnAngle[3] = {0.0, 0.2, 0.5};
    static constexpr float TileS[3] = {122.0f, 126.0f, 2.0f}; // 10.2 units, period 128: wraps
    static constexpr float TexcoordU[3] = {0.05f, 0.1f, 1.0f}; // period 1: 0.9 is -0.1 the short way
    static constexpr float TexcoordV[3] = {0.0f, 0.4f, 0.8f};  // no period
};

struct FrameInterpolation : ::testing::Test {
    Vexo::WorkloadQueue queue; // only its ring is used
    Vexo::WorkloadRing& ring = queue.workloads;
    FrameMatching matchings[3];

    // A world transform of its own group owning `positions`; returns its index.
    static uint32_t addObject(Workload& w, const float4x4& world, const MatrixGroup& group,
                              const std::vector<Vexo::float3>& positions, const std::vector<Vexo::float2>& texcoords) {
        Vexo::VertexLists& v = w.vertexLists;
        v.worldTransforms.push_back(world);
        w.matrixGroups.push_back(group);
        w.modelViewGroupIndices.push_back(uint32_t(w.matrixGroups.size() - 1));
        v.vertexStarts.push_back(v.vertexCount());
        const auto t = uint32_t(v.worldTransforms.size() - 1);
        for (size_t i = 0; i < positions.size(); ++i) {
            v.positions.push_back(positions[i]);
            v.velocities.push_back({});
            v.textureCoordinates.push_back(texcoords[i]);
            v.textureCoordinateVelocities.push_back({});
            v.worldIndices.push_back(uint16_t(t));
            v.lookAtIndices.push_back(0);
            v.faceIndices.push_back(v.vertexCount() - 1);
        }
        return t;
    }

    static void addDraw(Workload& w, uint32_t combine, uint32_t world, uint32_t geometryMode = 0,
                        uint32_t tileCount = 0) {
        DrawCall call;
        call.combine.L = combine;
        call.minWorldIndex = uint16_t(world);
        call.maxWorldIndex = uint16_t(world);
        call.triangleCount = 1;
        call.geometryMode = geometryMode;
        call.tileIndex = 0;
        call.tileCount = tileCount;
        call.firstVertexIndex = w.vertexLists.vertexStarts[world];
        w.fbPairs[0].addDrawCall(call);
    }

    void record(uint32_t f) {
        Workload& w = ring[f];
        w.reset();
        w.addFramebufferPair(0x100000, 0, 2, 320, 0);
        w.fbPairs[0].addProjection(0, ProjectionType::Perspective);
        w.texcoordPeriods[0] = 1.0f;
        w.texcoordPeriods[1] = 0.0f; // no period: differences stay as they are

        // Moving: paired by order, with vertex and texture-coordinate velocities.
        MatrixGroup moving = MatrixGroup::defaults();
        moving.vertices = 1;
        moving.texcoords = 1;
        float4x4 place = float4x4::identity();
        place[3][0] = Scene::MovingX[f];
        const uint32_t a = addObject(w, place, moving, {{0, 0, 0}, {1.0f + float(f), 0, 0}},
                                     {{Scene::TexcoordU[f], 0.0f}, {0.0f, Scene::TexcoordV[f]}});
        addDraw(w, 0x11, a, 0, 1);

        // Rotating about z, standing still: paired by order.
        const uint32_t b = addObject(w, toFloat(turnedAboutZ(Scene::TurnAngle[f], 5.0)), MatrixGroup::defaults(),
                                     {{0, 1, 0}}, {{0, 0}});
        w.vertexLists.lookAtIndices.back() = (0 << 2) | 1;
        addDraw(w, 0x22, b, LookAtBits);

        // Mirrored in x from frame 1 to frame 2, moving by 4: paired by its id only.
        MatrixGroup byId = MatrixGroup::defaults();
        byId.id = MirroredId;
        byId.ordering = 0;
        byId.position = byId.rotation = byId.scale = 1;
        float4x4 mirror = float4x4::identity();
        mirror[0][0] = f == 2 ? -1.0f : 1.0f;
        mirror[3][0] = f == 2 ? 4.0f : 0.0f;
        const uint32_t c = addObject(w, mirror, byId, {{0, 0, 1}}, {{0, 0}});
        addDraw(w, 0x33, c);

        // Frame 1 alone draws an object that then disappears; frame 2 alone one that appears.
        if (f == 1) {
            addDraw(w, 0x44, addObject(w, float4x4::identity(), MatrixGroup::defaults(), {{9, 9, 9}}, {{0, 0}}));
        }
        if (f == 2) {
            float4x4 apart = float4x4::identity();
            apart[3][1] = 30.0f;
            addDraw(w, 0x55, addObject(w, apart, MatrixGroup::defaults(), {{8, 8, 8}}, {{0, 0}}));
        }

        Vexo::RDPTile tile;
        tile.masks = 32;
        tile.maskt = 32;
        tile.uls = Scene::TileS[f];
        tile.lrs = Scene::TileS[f] + 124.0f;
        w.rdpTiles.push_back(tile);
        w.drawTiles.resize(1);
        w.vertexLists.lookAts.push_back({f == 2 ? Vexo::float3{0, 1, 0} : Vexo::float3{1, 0, 0}, {0, 0, 1}});
    }

    // Records and matches the three frames in turn, each against the one before.
    void playThreeFrames() {
        for (uint32_t f = 0; f < 3; ++f) {
            record(f);
            const uint32_t slot = f;
            matchings[f].buildGroups(ring, &slot, 1);
            if (f > 0) {
                matchings[f].matchWith(nullptr, queue, matchings[f - 1], nullptr, velocities[f], tilesMoved[f],
                                       lookAtsChanged[f]);
            }
        }
    }

    Vexo::FrameInterpolationArgs weights(float weight, float start = 0.0f) {
        Vexo::FrameInterpolationArgs args;
        args.queue = &queue;
        args.currentMatching = &matchings[2];
        args.previousMatching = &matchings[1];
        args.curFrameWeight = weight;
        args.prevFrameWeight = start;
        return args;
    }

    bool velocities[3] = {};
    bool tilesMoved[3] = {};
    bool lookAtsChanged[3] = {};
};

TEST_F(FrameInterpolation, MatchingPairsTheContinuingObjectsAndNothingElse) {
    playThreeFrames();
    const Vexo::WorkloadMatching& m = matchings[2].workloadMatchings[2];
    ASSERT_TRUE(m.valid);
    EXPECT_EQ(m.previousWorkloadIndex, 1u);
    // World 0 is the frame's default transform, drawn by nothing; 1 moving, 2 rotating
    // (both by draw-call order), 3 mirrored (by id), 4 the object that appears.
    ASSERT_EQ(m.worldStates.size(), 5u);
    EXPECT_FALSE(m.worldStates[0].matched);
    for (uint32_t t = 1; t <= 3; ++t) {
        EXPECT_TRUE(m.worldStates[t].matched) << t;
        EXPECT_EQ(m.worldStates[t].matchedIndex, t) << t;
    }
    EXPECT_FALSE(m.worldStates[4].matched);
    ASSERT_EQ(m.previousWorldTaken.size(), 5u);
    EXPECT_FALSE(m.previousWorldTaken[4]); // the object that disappeared continues nowhere
    EXPECT_TRUE(m.viewStates[0].matched);
    EXPECT_TRUE(m.tileStates[0].matched);
    EXPECT_TRUE(m.lookAtStates[0].matched);
    EXPECT_TRUE(tilesMoved[2]);
    EXPECT_TRUE(lookAtsChanged[2]);
    // The first frame had no matching state to carry: automatic translation was not
    // trusted yet; the second frame continued the same motion and is.
    EXPECT_FALSE(matchings[1].workloadMatchings[1].worldStates[1].lerpTranslation);
    EXPECT_TRUE(m.worldStates[1].lerpTranslation);
}

TEST_F(FrameInterpolation, VelocitiesFollowTheVerticesAndTakeTheShortWayRound) {
    playThreeFrames();
    const Vexo::VertexLists& v = ring[2].vertexLists;
    const struct {
        uint32_t vertex;
        Vexo::float3 position;
        Vexo::float2 texcoord;
    } expected[] = {
        {0, {0, 0, 0}, {-0.1f, 0.0f}}, // u went 0.1 -> 1.0 with period 1
        {1, {1, 0, 0}, {0.0f, 0.4f}},  // v has no period: the difference stays
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.vertex);
        EXPECT_FLOAT_EQ(v.velocities[e.vertex].x, e.position.x);
        EXPECT_FLOAT_EQ(v.velocities[e.vertex].y, e.position.y);
        EXPECT_NEAR(v.textureCoordinateVelocities[e.vertex].x, e.texcoord.x, 1e-6f);
        EXPECT_NEAR(v.textureCoordinateVelocities[e.vertex].y, e.texcoord.y, 1e-6f);
    }
    // The other objects ask for no velocities.
    for (uint32_t vertex = 2; vertex < v.vertexCount(); ++vertex) {
        EXPECT_EQ(v.velocities[vertex], Vexo::float3{}) << vertex;
        EXPECT_EQ(v.textureCoordinateVelocities[vertex], Vexo::float2{}) << vertex;
    }
}

TEST_F(FrameInterpolation, AWrappingTileKeepsItsVelocityAndScrollsThroughTheWrap) {
    playThreeFrames();
    const Vexo::TileMatch& first = matchings[1].workloadMatchings[1].tileStates[0];
    EXPECT_FLOAT_EQ(first.velocity[0], 4.0f);
    EXPECT_FLOAT_EQ(first.velocity[1], 0.0f);
    const Vexo::TileMatch& state = matchings[2].workloadMatchings[2].tileStates[0];
    // 126 -> 2 is 4 forward modulo 128: the prediction holds, so the velocity stays.
    EXPECT_FLOAT_EQ(state.velocity[0], 4.0f);
    EXPECT_FLOAT_EQ(state.previous[0], -2.0f);
    EXPECT_FLOAT_EQ(state.velocity[2], 4.0f);
    EXPECT_FLOAT_EQ(state.previous[2], 122.0f);

    Vexo::TileInterpolator tiles;
    for (const double w : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(w);
        tiles.interpolate(weights(float(w)));
        const Vexo::RDPTile& blended = tiles.blendedTiles(2).at(0);
        EXPECT_NEAR(blended.uls, -2.0 + 4.0 * w, 1e-5);
        EXPECT_NEAR(blended.lrs, 122.0 + 4.0 * w, 1e-5);
        EXPECT_FLOAT_EQ(blended.ult, 0.0f);
        EXPECT_EQ(blended.masks, 32u);
    }
}

TEST_F(FrameInterpolation, ALookAtTurnsBackByTheFrameStillToCome) {
    playThreeFrames();
    Vexo::LookAtInterpolator lookAts;
    for (const double w : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(w);
        lookAts.interpolate(weights(float(w)));
        const Vexo::RSPLookAt& blended = lookAts.blendedLookAts(2).at(0);
        EXPECT_NEAR(blended.x.x, 1.0 - w, 1e-6);
        EXPECT_NEAR(blended.x.y, w, 1e-6);
        EXPECT_FLOAT_EQ(blended.y.z, 1.0f);
    }
}

TEST_F(FrameInterpolation, WorldMatricesBlendAtZeroHalfAndOne) {
    playThreeFrames();
    const struct {
        const char* name;
        uint32_t world;
        Reference (*at)(double t);
    } objects[] = {
        {"moving", 1,
         [](double t) {
             Reference r;
             r.m[3][0] = 12.0 + 2.0 * t;
             return r;
         }},
        {"rotating", 2, [](double t) { return turnedAboutZ(blendedTurn(0.2, 0.5, t), 5.0); }},
        // A mirror in x is a scale through zero, not a spin.
        {"mirrored", 3,
         [](double t) {
             Reference r;
             r.m[0][0] = 1.0 - 2.0 * t;
             r.m[3][0] = 4.0 * t;
             return r;
         }},
        {"appearing, drawn as recorded", 4,
         [](double) {
             Reference r;
             r.m[3][1] = 30.0;
             return r;
         }},
    };
    Vexo::WorldTransformInterpolator worlds;
    for (const double w : {0.0, 0.5, 1.0}) {
        worlds.interpolate(weights(float(w), float(w / 2)));
        const Vexo::BlendedWorldTransforms& out = worlds.transforms(2);
        ASSERT_EQ(out.current.size(), 5u);
        ASSERT_EQ(out.previous.size(), 5u);
        ASSERT_EQ(out.inverseTransposes.size(), 5u);
        for (const auto& object : objects) {
            SCOPED_TRACE(::testing::Message() << object.name << " at " << w);
            expectNear(out.current[object.world], object.at(w), "current");
            expectNear(out.previous[object.world], object.at(w / 2), "previous");
        }
    }
    // Inverse transposes of the display frame's end: current x transpose(inverse) = I.
    worlds.interpolate(weights(0.75f));
    const Vexo::BlendedWorldTransforms& out = worlds.transforms(2);
    for (uint32_t t = 0; t < 5; ++t) {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                double sum = 0.0;
                for (int k = 0; k < 4; ++k) {
                    sum += double(out.current[t][i][k]) * double(out.inverseTransposes[t][j][k]);
                }
                EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-5) << t << ": " << i << "," << j;
            }
        }
    }
}

TEST_F(FrameInterpolation, AWorkloadWithoutAValidMatchingIsDrawnAsRecorded) {
    playThreeFrames();
    Vexo::FrameInterpolationArgs args = weights(0.5f);
    args.currentMatching = &matchings[0]; // built, never matched
    Vexo::WorldTransformInterpolator worlds;
    worlds.interpolate(args);
    EXPECT_TRUE(worlds.transforms(0).current.empty());
    EXPECT_EQ(worlds.transforms(0).inverseTransposes.size(), ring[0].vertexLists.worldTransforms.size());
    Vexo::TileInterpolator tiles;
    tiles.interpolate(args);
    EXPECT_TRUE(tiles.blendedTiles(0).empty());
}

struct IdPairing : FrameInterpolation {
    void recordIds(uint32_t slot, std::initializer_list<uint32_t> ids) {
        Workload& w = ring[slot];
        w.reset();
        for (const uint32_t id : ids) {
            MatrixGroup group = MatrixGroup::defaults();
            group.id = id;
            group.ordering = 0;
            addObject(w, float4x4::identity(), group, {}, {});
        }
    }
};

TEST_F(IdPairing, TheKthTransformOfAnIdContinuesTheKthOfThePreviousFrame) {
    recordIds(0, {7, 9, 9, 0});
    recordIds(1, {7, 7, 9, 0});
    const uint32_t before = 0;
    const uint32_t now = 1;
    matchings[0].buildGroups(ring, &before, 1);
    matchings[1].buildGroups(ring, &now, 1);
    bool velocities = false, tiles = false, lookAts = false;
    matchings[0].matchWith(nullptr, queue, matchings[1], nullptr, velocities, tiles, lookAts); // builds frame 0's index
    matchings[1].matchWith(nullptr, queue, matchings[0], nullptr, velocities, tiles, lookAts);
    const Vexo::WorkloadMatching& m = matchings[1].workloadMatchings[1];
    // Transforms: 0 the default (automatic), then the recorded ones from 1.
    const struct {
        uint32_t world;
        bool matched;
        uint32_t matchedIndex;
    } expected[] = {{1, true, 1}, {2, false, 0}, {3, true, 2}, {4, false, 0}};
    for (const auto& e : expected) {
        EXPECT_EQ(m.worldStates[e.world].matched, e.matched) << e.world;
        if (e.matched) {
            EXPECT_EQ(m.worldStates[e.world].matchedIndex, e.matchedIndex) << e.world;
        }
    }
    EXPECT_EQ(ring[1].idZeroTransforms, std::vector<uint32_t>{4});
    EXPECT_FALSE(m.previousWorldTaken[3]); // the second 9 of the previous frame
}

TEST_F(IdPairing, ATransformWhoseNextStartsEarlierOwnsNoVertices) {
    // A first-vertex list that goes backwards must not make a range of 2^32 vertices.
    for (uint32_t slot : {0u, 1u}) {
        MatrixGroup group = MatrixGroup::defaults();
        group.id = 3;
        group.ordering = 0;
        group.vertices = 1;
        Workload& w = ring[slot];
        w.reset();
        addObject(w, float4x4::identity(), group, {{1, 2, 3}, {float(slot), 0, 0}}, {{0, 0}, {0, 0}});
        addObject(w, float4x4::identity(), MatrixGroup::defaults(), {{4, 5, 6}}, {{0, 0}});
        w.vertexLists.vertexStarts[1] = 2; // transform 1 from vertex 2 to transform 2's start, 0
        w.vertexLists.vertexStarts[2] = 0;
    }
    const uint32_t before = 0;
    const uint32_t now = 1;
    matchings[0].buildGroups(ring, &before, 1);
    matchings[1].buildGroups(ring, &now, 1);
    bool velocities = false, tiles = false, lookAts = false;
    matchings[0].matchWith(nullptr, queue, matchings[1], nullptr, velocities, tiles, lookAts);
    matchings[1].matchWith(nullptr, queue, matchings[0], nullptr, velocities, tiles, lookAts);
    EXPECT_TRUE(matchings[1].workloadMatchings[1].worldStates[1].matched);
    for (const Vexo::float3& velocity : ring[1].vertexLists.velocities) {
        EXPECT_EQ(velocity, Vexo::float3{});
    }
}

TEST(WorldPairScore, MirroredPairsAreNotScoredAndZeroRowsStayFinite) {
    float4x4 mirrored = float4x4::identity();
    mirrored[0][0] = -1.0f;
    const float4x4 identity = float4x4::identity();
    EXPECT_FALSE(Vexo::scoreWorldTransformPair(mirrored, identity, identity, identity, nullptr).valid);

    float4x4 flat = float4x4::identity();
    flat[2][2] = 0.0f; // a collapsed axis: handedness 0, still scored
    flat[3][0] = 3.0f;
    const Vexo::WorldPairScore score = Vexo::scoreWorldTransformPair(flat, identity, identity, identity, nullptr);
    ASSERT_TRUE(score.valid);
    EXPECT_FLOAT_EQ(score.translation, 3.0f);
    EXPECT_FLOAT_EQ(score.orientation, 1.0f); // the zero row points nowhere
    EXPECT_FLOAT_EQ(score.screen, 3.0f);
}

TEST(DrawCallKeys, RangesOfEqualLengthPairByOrderOthersNot) {
    // Two frames each drawing one call over automatic world transforms; the call's key
    // ignores where its range starts, so only the length decides.
    const struct {
        uint16_t min, max, previousMin, previousMax;
        size_t pairs;
    } cases[] = {{3, 5, 10, 12, 3}, {3, 5, 10, 13, 0}};
    for (const auto& c : cases) {
        Vexo::WorkloadQueue queue;
        FrameMatching matchings[2];
        for (uint32_t slot : {0u, 1u}) {
            Workload& w = queue.workloads[slot];
            w.reset();
            const uint16_t lo = slot == 0 ? c.previousMin : c.min;
            const uint16_t hi = slot == 0 ? c.previousMax : c.max;
            for (uint32_t t = 1; t <= 13; ++t) {
                w.vertexLists.worldTransforms.push_back(float4x4::identity());
                w.modelViewGroupIndices.push_back(0);
                w.vertexLists.vertexStarts.push_back(0);
            }
            w.addFramebufferPair(0x100000, 0, 2, 320, 0);
            w.fbPairs[0].addProjection(0, ProjectionType::Perspective);
            DrawCall call;
            call.minWorldIndex = lo;
            call.maxWorldIndex = hi;
            w.fbPairs[0].addDrawCall(call);
            matchings[slot].buildGroups(queue.workloads, &slot, 1);
        }
        bool velocities = false, tiles = false, lookAts = false;
        matchings[1].matchWith(nullptr, queue, matchings[0], nullptr, velocities, tiles, lookAts);
        const Vexo::WorkloadMatching& m = matchings[1].workloadMatchings[1];
        size_t paired = 0;
        for (uint32_t t = 0; t < m.worldStates.size(); ++t) {
            if (m.worldStates[t].matched) {
                ++paired;
                EXPECT_EQ(m.worldStates[t].matchedIndex, t - c.min + c.previousMin);
            }
        }
        EXPECT_EQ(paired, c.pairs);
    }
}

} // namespace
} // namespace frame_interpolation_test
