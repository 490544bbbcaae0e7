// Push-out of a body sunk into contact planes, on the image's lopsided dead band (-1/16
// to 1/32): a single contact's translation on either side of the band (and from a second
// load of the module at another address), the sorted three-contact list, a tilted body
// whose three lowest corners end on the floor after the translation and the two turns,
// a body in a corner of three planes, the second turn with its arm pointing below or above
// its plane, the third turn after a second turn against a plane tilted from the push, the
// third turn with its arm pointing below or above its plane,
// and the push about a fixed axis with its circle meeting the plane, a flat normal and a
// plane out of reach.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "dynamics_world.h"

namespace engine_test {
namespace dynamics_push_out_test {
namespace {

using V = std::array<double, 3>;

/// A pose turned about the unit axis `a` by angle `t` (row vectors), at `at`.
std::vector<float> axis_pose(const V& a, double t, const V& at) {
    const double c = std::cos(t), s = std::sin(t), k = 1.0 - c;
    const double r[3][3] = {{c + k * a[0] * a[0], k * a[0] * a[1] + s * a[2], k * a[0] * a[2] - s * a[1]},
                            {k * a[0] * a[1] - s * a[2], c + k * a[1] * a[1], k * a[1] * a[2] + s * a[0]},
                            {k * a[0] * a[2] + s * a[1], k * a[1] * a[2] - s * a[0], c + k * a[2] * a[2]}};
    std::vector<float> m(16, 0.0f);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m[4 * i + j] = static_cast<float>(r[i][j]);
        }
        m[12 + i] = static_cast<float>(at[i]);
    }
    m[15] = 1.0f;
    return m;
}

double dot(const V& a, const V& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

class PushOut : public DynamicsWorld {
protected:
    void SetUp() override {
        DynamicsWorld::SetUp();
        pose_ = new_matrix(identity_pose());
        inverse_ = new_matrix(identity_pose());
    }

    void set_pose(const std::vector<float>& m) {
        put_matrix(pose_, m);
        std::vector<float> t = m;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                t[4 * i + j] = m[4 * j + i];
            }
        }
        put_matrix(inverse_, t);
    }
    void put_matrix(uint32_t at, const std::vector<float>& m) {
        for (uint32_t k = 0; k < 16; ++k) {
            ram.write_u32(at + 4 * k, bits(m[k]));
        }
    }
    /// World position of body point `p` under the current pose, in double.
    V world(const V& p) {
        const std::vector<float> m = matrix_at(pose_);
        V out{};
        for (int c = 0; c < 3; ++c) {
            out[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c];
        }
        return out;
    }
    uint32_t floats(const std::vector<float>& values) {
        const uint32_t at = zeroed(4 * static_cast<uint32_t>(values.size()) + 4);
        for (uint32_t k = 0; k < values.size(); ++k) {
            ram.write_u32(at + 4 * k, bits(values[k]));
        }
        return at;
    }
    uint32_t vectors_of(const std::vector<V>& vs) {
        std::vector<float> f;
        for (const V& v : vs) {
            for (const double x : v) {
                f.push_back(static_cast<float>(x));
            }
        }
        return floats(f);
    }
    /// Export 8 on floor contacts (normal up, depth = how far below z = 0 each point is).
    uint32_t push_out_on_floor(const std::vector<V>& points) {
        std::vector<float> depths;
        std::vector<V> normals;
        for (const V& p : points) {
            depths.push_back(static_cast<float>(-world(p)[2]));
            normals.push_back({0, 0, 1});
        }
        return slot(udyn::slot::push_out_contacts,
                    {pose_, inverse_, floats(depths), vectors_of(points), vectors_of(normals),
                     static_cast<uint32_t>(points.size())})
            .v0;
    }

    uint32_t pose_ = 0;
    uint32_t inverse_ = 0;
};

TEST_F(PushOut, OneContactMovesTheBodyAlongItsNormalUnlessItsDepthLiesInTheLopsidedBand) {
    struct Case {
        float depth;
        bool moves;
    };
    // The band is -1/16 to 1/32: a depth of -0.05 stays, one of +0.05 moves.
    for (const Case c : {Case{0.5f, true}, Case{0.05f, true}, Case{0.03125f, true}, Case{0.03f, false},
                         Case{-0.05f, false}, Case{-0.0625f, true}, Case{-0.25f, true}}) {
        set_pose(moved_pose(1.0f, 2.0f, 3.0f));
        const uint32_t depths = floats({c.depth});
        EXPECT_EQ(slot(udyn::slot::push_out_contacts,
                       {pose_, inverse_, depths, new_vector({0.5f, 0.0f, -1.0f}), new_vector({0, 0, 1}), 1})
                      .v0,
                  1u);
        const std::vector<float> expected = moved_pose(1.0f, 2.0f, c.moves ? 3.0f + c.depth : 3.0f);
        EXPECT_EQ(matrix_at(pose_), expected) << "depth " << c.depth;
    }
}

TEST_F(PushOut, TheModuleLoadedElsewherePushesAlike) {
    const uint32_t first = image();
    unload_module();
    load_module();
    ASSERT_NE(image(), first);
    // Two contacts: the translation and the turn both run from the new place.
    set_pose(axis_pose({0, 1, 0}, 0.1, {0, 0, -0.5}));
    const std::vector<V> corners = {{-1, 0, 0}, {1, 0, 0}};
    ASSERT_EQ(push_out_on_floor(corners), 1u);
    EXPECT_NEAR(world(corners[0])[2], 0.0, 1e-5);
    EXPECT_NEAR(world(corners[1])[2], 0.0, 1e-5);
}

TEST_F(PushOut, NoContactsLeaveThePoseAndAFullListTakesNothing) {
    set_pose(moved_pose(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(slot(udyn::slot::push_out_contacts, {pose_, inverse_, floats({1}), new_vector({0, 0, 0}),
                                                   new_vector({0, 0, 1}), 0})
                  .v0,
              0u);
    EXPECT_EQ(matrix_at(pose_), moved_pose(1.0f, 2.0f, 3.0f));

    const uint32_t pushes = zeroed(12), depths = zeroed(12), points = zeroed(12), normals = zeroed(12);
    const uint32_t count = zeroed(4);
    EXPECT_EQ(static_cast<int32_t>(routine(udyn::udyn_insertContactSorted_offset,
                                           {3, bits(1.0f), bits(1.0f), 0x100, 0x200, pushes, depths, points,
                                            normals, count})
                                       .v0),
              -1);
    EXPECT_EQ(ram.read_u32(count) >> 16, 0u);
}

TEST_F(PushOut, TheListKeepsTheThreeLongestPushesAndAnEarlierEqualOneInFront) {
    const uint32_t pushes = zeroed(12), depths = zeroed(12), points = zeroed(12), normals = zeroed(12);
    const uint32_t count = zeroed(4);
    struct Insert {
        float push;
        uint32_t point;
        int32_t index;
    };
    // The fourth is stored in front of the equal third, which drops out; the fifth is too short.
    for (const Insert i : {Insert{1.0f, 0xA0, 0}, Insert{3.0f, 0xB0, 0}, Insert{2.0f, 0xC0, 1},
                           Insert{2.0f, 0xD0, 2}, Insert{0.5f, 0xE0, -1}}) {
        EXPECT_EQ(static_cast<int32_t>(routine(udyn::udyn_insertContactSorted_offset,
                                               {0, bits(i.push), bits(-i.push), i.point, i.point + 1, pushes, depths,
                                                points, normals, count})
                                           .v0),
                  i.index)
            << i.push;
    }
    EXPECT_EQ(ram.read_u32(count) >> 16, 3u);
    EXPECT_EQ(floats_at(pushes, 3), (std::vector<float>{3.0f, 2.0f, 2.0f}));
    EXPECT_EQ(floats_at(depths, 3), (std::vector<float>{-3.0f, -2.0f, -2.0f}));
    EXPECT_EQ(ram.read_u32(points), 0xB0u);
    EXPECT_EQ(ram.read_u32(points + 4), 0xC0u);
    EXPECT_EQ(ram.read_u32(points + 8), 0xD0u);
    EXPECT_EQ(ram.read_u32(normals + 8), 0xD1u);
}

TEST_F(PushOut, ATiltedBodyEndsWithItsThreeLowestCornersOnTheFloor) {
    // Turned about a skew axis and sunk: the corner (1, 1) is the highest and is left out.
    const double n = std::sqrt(1.0 + 0.25);
    set_pose(axis_pose({1.0 / n, -0.5 / n, 0.0}, 0.2, {0.1, -0.2, -0.35}));
    const std::vector<V> corners = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
    std::vector<V> sunk;
    for (const V& c : corners) {
        sunk.push_back(c);
    }
    ASSERT_EQ(push_out_on_floor(sunk), 1u);
    // The first turn keeps the inverse of the pose before it, so the last turn's axis is
    // off the line through the first two points by that turn: they lift a little.
    for (const V& c : {corners[0], corners[1], corners[2]}) {
        EXPECT_NEAR(world(c)[2], 0.0, 0.002) << c[0] << ", " << c[1];
    }
    EXPECT_GT(world(corners[3])[2], 0.0);
    // The pose stays a rotation, and the inverse its transpose.
    const std::vector<float> m = matrix_at(pose_), t = matrix_at(inverse_);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double d = 0;
            for (int k = 0; k < 3; ++k) {
                d += static_cast<double>(m[4 * i + k]) * m[4 * j + k];
            }
            EXPECT_NEAR(d, i == j ? 1.0 : 0.0, 1e-5);
            EXPECT_EQ(t[4 * i + j], m[4 * j + i]);
        }
    }
}

TEST_F(PushOut, TwoContactsOnAWallAndTheFloorAreBothResolved) {
    // Normals (0, 0, 1) and (0, 1, 0): the push direction is their normalised sum.
    set_pose(axis_pose({0, 0, 1}, 0.1, {0, 0, 0}));
    const std::vector<V> points = {{0.2, 0.0, -0.5}, {-0.5, -0.25, 0.4}};
    const V p0 = world(points[0]), p1 = world(points[1]);
    const float d0 = static_cast<float>(-p0[2]), d1 = static_cast<float>(-p1[1]);
    ASSERT_EQ(slot(udyn::slot::push_out_contacts, {pose_, inverse_, floats({d0, d1}), vectors_of(points),
                                                   vectors_of({{0, 0, 1}, {0, 1, 0}}), 2})
                  .v0,
              1u);
    // The translation resolves the shallower contact exactly, the turn about it the other
    // to within the dead band (a depth from -1/16 to 1/32).
    EXPECT_NEAR(world(points[1])[1], 0.0, 1e-5);
    const double left = -world(points[0])[2];
    EXPECT_GT(left, -0.0625);
    EXPECT_LT(left, 0.03125);
}

TEST_F(PushOut, ABodyInACornerLeavesTheFloorAndBothWalls) {
    // Three planes: the floor z = 0 and the walls y = 0 and x = 0.
    set_pose(axis_pose({0, 0, 1}, 0.1, {0, 0, 0}));
    const std::vector<V> points = {{0.2, 0.1, -0.5}, {-0.5, -0.25, 0.4}, {-0.3, 0.2, 0.1}};
    const float d0 = static_cast<float>(-world(points[0])[2]), d1 = static_cast<float>(-world(points[1])[1]),
                d2 = static_cast<float>(-world(points[2])[0]);
    ASSERT_EQ(slot(udyn::slot::push_out_contacts, {pose_, inverse_, floats({d0, d1, d2}), vectors_of(points),
                                                   vectors_of({{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}), 3})
                  .v0,
              1u);
    // Every depth ends at zero or, where the earlier steps left it inside the dead band,
    // there.
    for (const double left : {-world(points[0])[2], -world(points[1])[1], -world(points[2])[0]}) {
        EXPECT_GT(left, -0.0625 - 1e-6);
        EXPECT_LT(left, 0.03125);
    }
}

TEST_F(PushOut, TheSecondTurnPutsThePointOnItsPlaneWhicheverWayItsArmPoints) {
    // Started at the second step about a pivot already on the floor, with the push along z:
    // the arm from the pivot to the second point points below its plane or above it, across
    // the push or with a part along or against it, so the turn that moves the point by its
    // depth goes towards the push for some arms and away from it for others. Against a
    // plane well tilted from the floor (normals' dot 0.6) the turn meets the plane; against
    // one nearly parallel to it (dot 0.8, within the image's 0.25 of 1) the turn lays the
    // arm into the plane through the pivot, so those planes pass through it.
    struct Case {
        V arm;
        V normal;
        double depth;
    };
    const V tilted = {0, 0.8, 0.6}, near_floor = {0, 0.6, 0.8};
    const Case cases[] = {
        {{0, 1, 0}, tilted, 0.15},         // above the plane, across the push
        {{0, -1, 0}, tilted, 0.15},        // below it
        {{0, 1, -0.5}, tilted, 0.15},      // above, with a part against the push
        {{0, -1, -0.5}, tilted, 0.15},     // below, against the push
        {{0, -0.5, -1}, tilted, 0.15},     // below, and a turn towards the push sinks its end
        {{0.6, 0.8, 0}, tilted, 0.15},     // above, askew to the plane's slope
        {{0.6, -0.8, 0.3}, tilted, 0.15},  // below, with a part along the push
        {{0, 1, 0}, tilted, -0.15},        // standing off the plane: above
        {{0, -1, 0}, tilted, -0.15},       // below
        {{0, 0.5, 1}, tilted, -0.15},      // above, and a turn towards the push sinks its end
        {{0.6, -0.8, 0.3}, tilted, -0.15}, // below, with a part along the push
        {{0, 1, 0.2}, near_floor, -0.76},  // the plane through the pivot, the arm above it
        {{0, -1, 0.3}, near_floor, 0.36},  // below it
    };
    const V pivot = {0.2, -0.1, 0.3};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "arm (" << c.arm[0] << ", " << c.arm[1] << ", " << c.arm[2] << "), normal z "
                                        << c.normal[2] << ", depth " << c.depth);
        set_pose(identity_pose());
        const V point = {pivot[0] + c.arm[0], pivot[1] + c.arm[1], pivot[2] + c.arm[2]};
        const double plane = dot(c.normal, point) + c.depth; // normal . x on the second plane
        const uint32_t addresses = zeroed(8), normals = zeroed(8);
        ram.write_u32(addresses, vectors_of({point}));
        ram.write_u32(addresses + 4, vectors_of({pivot}));
        ram.write_u32(normals, vectors_of({c.normal}));
        ram.write_u32(normals + 4, vectors_of({{0, 0, 1}}));
        const float depth = static_cast<float>(c.depth);
        ASSERT_EQ(
            routine(udyn::udyn_pushOutPivoting_offset, {1, pose_, inverse_, new_vector({0, 0, 1}), floats({depth, 0}),
                                                        floats({depth, 0}), addresses, normals, 1, 0})
                .v0,
            1u);
        EXPECT_NEAR(plane - dot(c.normal, world(point)), 0.0, 1e-5) << "the second point on its plane";
        const V now = world(pivot);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(now[k], pivot[k], 1e-6) << "the pivot stays";
        }
    }
}

TEST_F(PushOut, TheThirdTurnAfterASecondTurnLiftsThePointByTheDepthTheSecondTurnLeft) {
    // Started at the second step, about a point already on the floor: the second turn
    // (about -y through the origin) lifts the second point onto the floor and with it the
    // third point towards its plane, which is tilted against the push (normal (0, 0.8, 0.6),
    // push z); the third turn, about the line through the first two points, lifts the third
    // point by the depth that is left: 0.05 of its 0.2253.
    const V n0 = {0, 0.8, 0.6};
    const std::vector<V> points = {{1.5, -0.6, 0.1}, {1.0, 0.0, -0.2}, {0, 0, 0}};
    const double turn = std::atan(0.2); // brings (1, 0, -0.2) onto the floor
    const V& p = points[0];
    const V after_second = {p[0] * std::cos(turn) - p[2] * std::sin(turn), p[1],
                            p[0] * std::sin(turn) + p[2] * std::cos(turn)};
    const double left = 0.05;
    const double plane0 = dot(n0, after_second) + left; // n0 . x on the third plane
    const uint32_t addresses = zeroed(12), normals = zeroed(12);
    for (uint32_t k = 0; k < 3; ++k) {
        ram.write_u32(addresses + 4 * k, vectors_of({points[k]}));
        ram.write_u32(normals + 4 * k, vectors_of({k == 0 ? n0 : V{0, 0, 1}}));
    }
    const float d0 = static_cast<float>(plane0 - dot(n0, points[0]));
    const float d1 = static_cast<float>(-points[1][2]);
    const uint32_t depths = floats({d0, d1, 0.0f});
    ASSERT_EQ(routine(udyn::udyn_pushOutPivoting_offset, {1, pose_, inverse_, new_vector({0, 0, 1}),
                                                          floats({d0, d1, 0.0f}), depths, addresses, normals, 2, 0})
                  .v0,
              1u);
    EXPECT_NEAR(float_at(depths), left, 1e-5) << "the third depth after the second turn";
    // The second turn keeps the inverse of the pose before it, so the third turn's axis is
    // off the line through the first two points by that turn: it misses by a little.
    EXPECT_NEAR(plane0 - dot(n0, world(points[0])), 0.0, 0.002) << "the third point on its plane";
    EXPECT_NEAR(world(points[1])[2], 0.0, 0.002);
}

TEST_F(PushOut, TheThirdTurnPutsThePointOnItsPlaneWhicheverWayItsArmPoints) {
    // Started at the third step about the line through the pivots (0, 0, 0) and (1, 0, 0),
    // against a plane tilted from the push (normal (0, 0.8, 0.6), push z) that the third
    // point has sunk 0.15 into or stands 0.15 above: its arm from the foot (0.5, 0, 0)
    // points below the plane (the foot lies above it) or above it (the foot lies deeper).
    const V n0 = {0, 0.8, 0.6};
    for (const double depth : {0.15, -0.15}) {
        for (const V& arm : {V{0, 0, -1}, V{0, -1, 0.2}, V{0, 1, 0}, V{0, -0.3, 0.9}, V{0, 0.9, -0.5}}) {
            SCOPED_TRACE(testing::Message() << "arm (" << arm[1] << ", " << arm[2] << "), along the normal "
                                            << dot(arm, n0) << ", depth " << depth);
            set_pose(identity_pose());
            const std::vector<V> points = {{0.5, arm[1], arm[2]}, {1, 0, 0}, {0, 0, 0}};
            const double plane0 = dot(n0, points[0]) + depth; // n0 . x on the third plane
            const uint32_t addresses = zeroed(12), normals = zeroed(12);
            for (uint32_t k = 0; k < 3; ++k) {
                ram.write_u32(addresses + 4 * k, vectors_of({points[k]}));
                ram.write_u32(normals + 4 * k, vectors_of({k == 0 ? n0 : V{0, 0, 1}}));
            }
            ASSERT_EQ(routine(udyn::udyn_pushOutPivoting_offset,
                              {2, pose_, inverse_, new_vector({0, 0, 1}), floats({static_cast<float>(depth), 0, 0}),
                               floats({static_cast<float>(depth), 0, 0}), addresses, normals, 1, 0})
                          .v0,
                      1u);
            EXPECT_NEAR(plane0 - dot(n0, world(points[0])), 0.0, 1e-5) << "the third point on its plane";
            for (const V& pivot : {points[1], points[2]}) {
                const V now = world(pivot);
                for (int c = 0; c < 3; ++c) {
                    EXPECT_NEAR(now[c], pivot[c], 1e-6) << "the pivots stay";
                }
            }
        }
    }
}

class PushOutAboutAxis : public PushOut {
protected:
    /// Two floor contacts of a body that turns about x only, its pose turned by `t` about x
    /// and sunk by `sink`; the points at y = +1 and -1.
    uint32_t push(double t, double sink, const V& normal0 = {0, 0, 1}) {
        set_pose(axis_pose({1, 0, 0}, t, {0, 0, -sink}));
        points_ = {{0.0, 1.0, 0.0}, {0.0, -1.0, 0.0}};
        // The deeper point first: the list runs by descending push.
        if (world(points_[0])[2] > world(points_[1])[2]) {
            std::swap(points_[0], points_[1]);
        }
        const float d0 = static_cast<float>(-world(points_[0])[2]), d1 = static_cast<float>(-world(points_[1])[2]);
        const uint32_t normals = zeroed(8), addresses = zeroed(8);
        const uint32_t n0 = vectors_of({normal0}), n1 = vectors_of({{0, 0, 1}});
        ram.write_u32(normals, n0);
        ram.write_u32(normals + 4, n1);
        ram.write_u32(addresses, vectors_of({points_[0]}));
        ram.write_u32(addresses + 4, vectors_of({points_[1]}));
        depths_ = floats({d0, d1});
        return routine(udyn::udyn_pushOutAboutAxis_offset,
                       {new_vector({1, 0, 0}), pose_, inverse_, new_vector({0, 0, 1}), floats({d0, d1}), depths_,
                        addresses, normals, 2, 0})
            .v0;
    }

    std::vector<V> points_;
    uint32_t depths_ = 0;
};

TEST_F(PushOutAboutAxis, TheSecondPointTurnsOntoTheFloorAboutTheAxisThroughTheFirst) {
    ASSERT_EQ(push(0.3, 0.5), 1u);
    EXPECT_NEAR(world(points_[1])[2], 0.0, 1e-5);
    EXPECT_NEAR(world(points_[0])[2], 0.0, 1e-5);
    // The turn stays about x: the points keep their x.
    EXPECT_NEAR(world(points_[0])[0], 0.0, 1e-6);
}

TEST_F(PushOutAboutAxis, AFlatNormalOrAPlaneOutOfReachLeavesTheOrientation) {
    // The contact normal along the axis has no component across the circle.
    ASSERT_EQ(push(0.3, 0.5, {1, 0, 0}), 1u);
    const std::vector<float> turned = axis_pose({1, 0, 0}, 0.3, {0, 0, 0});
    const std::vector<float> after = matrix_at(pose_);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(after[k], turned[k]) << k;
    }
    // A plane whose depth is larger than the circle's diameter is out of reach.
    set_pose(axis_pose({1, 0, 0}, 0.3, {0, 0, 0}));
    const uint32_t normals = zeroed(8), addresses = zeroed(8);
    ram.write_u32(normals, new_vector({0, 0, 1}));
    ram.write_u32(normals + 4, new_vector({0, 0, 1}));
    ram.write_u32(addresses, new_vector({0, 1, 0}));
    ram.write_u32(addresses + 4, new_vector({0, -1, 0}));
    EXPECT_EQ(routine(udyn::udyn_pushOutAboutAxis_offset, {new_vector({1, 0, 0}), pose_, inverse_,
                                                           new_vector({0, 0, 1}), floats({5.0f, 0.0f}),
                                                           floats({5.0f, 0.0f}), addresses, normals, 2, 0})
                  .v0,
              1u);
    const std::vector<float> unreached = matrix_at(pose_);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(unreached[k], turned[k]) << k;
    }
}

TEST_F(PushOutAboutAxis, TheTranslationUsesItsOwnBandAndUpdatesOnlyTheFirstDepth) {
    struct Case {
        float depth;
        bool moves;
    };
    // This band runs from -0.09375 to 0.046875.
    for (const Case c : {Case{0.046875f, true}, Case{0.04f, false}, Case{-0.09f, false}, Case{-0.09375f, true}}) {
        set_pose(identity_pose());
        const uint32_t normals = zeroed(8), addresses = zeroed(8);
        ram.write_u32(normals, new_vector({0, 0, 1}));
        ram.write_u32(normals + 4, new_vector({0, 0, 1}));
        ram.write_u32(addresses, new_vector({0, 1, 0}));
        ram.write_u32(addresses + 4, new_vector({0, -1, 0}));
        // The first contact's depth ends at 0.01, inside the turn's band, so nothing turns.
        const float first = c.moves ? 0.01f + c.depth : 0.01f;
        const uint32_t depths = floats({first, c.depth});
        EXPECT_EQ(routine(udyn::udyn_pushOutAboutAxis_offset, {new_vector({1, 0, 0}), pose_, inverse_,
                                                               new_vector({0, 0, 1}), floats({first, c.depth}), depths,
                                                               addresses, normals, 2, 0})
                      .v0,
                  1u);
        EXPECT_EQ(matrix_at(pose_), moved_pose(0, 0, c.moves ? c.depth : 0.0f)) << c.depth;
        EXPECT_EQ(floats_at(depths, 2), (std::vector<float>{c.moves ? first - c.depth : first, c.depth}));
    }
}

} // namespace
} // namespace dynamics_push_out_test
} // namespace engine_test
