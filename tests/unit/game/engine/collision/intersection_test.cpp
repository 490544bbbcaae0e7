// The intersection module from the synthetic image against brute force: random spheres,
// segments, triangles and rectangles, the answer checked by sampling the geometry in
// double precision (cases within a margin of a boundary left out); and the Parts'
// boundary cases as tables. The image's thresholds are unusual, so the tests read them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <random>

#include "engine_world.h"
#include "game/engine/collision/intersection.h"
#include "game/engine/math/vectors.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"

namespace engine_test {
namespace intersection_test {
namespace {

namespace isct = game::engine::intersection;
namespace cell = game::engine::intersection::state;
using Floats = std::vector<float>;

// Reference geometry in double precision, so that its own rounding is far below the float errors
// being tested.
struct P3 {
    double x, y, z;
};

P3 operator-(const P3& a, const P3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
P3 operator+(const P3& a, const P3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
P3 operator*(const P3& a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double dot3(const P3& a, const P3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
P3 cross3(const P3& a, const P3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double norm(const P3& a) {
    return std::sqrt(dot3(a, a));
}

/// Barycentric coordinates of the projection of p on the triangle's plane.
std::array<double, 3> barycentric(const P3& p, const P3& a, const P3& b, const P3& c) {
    // Each weight is the signed area of the sub-triangle opposite a corner, measured along n. For
    // (0,0,0), (4,0,0), (0,4,0) and p = (1,1,0) they are 0.5, 0.25 and 0.25. They add up to 1, and
    // one turns negative when p lies beyond its edge.
    const P3 n = cross3(b - a, c - a);
    // The squared length of n, four times the squared area. It cancels the length that n brings
    // into the numerators, and it is 0 for a collinear triangle, which must not be passed in.
    const double area = dot3(n, n);
    return {dot3(cross3(c - b, p - b), n) / area, dot3(cross3(a - c, p - c), n) / area,
            dot3(cross3(b - a, p - a), n) / area};
}

/// The nearest distance from p to the triangle, by sampling it densely.
double sampled_distance(const P3& p, const P3& a, const P3& b, const P3& c) {
    constexpr int steps = 300;
    double best = 1e30;
    for (int i = 0; i <= steps; ++i) {
        // The bound i + j <= steps keeps u + v at or below 1, so the samples stay within the
        // triangle. The result can therefore come out slightly above the true distance, but not
        // below it beyond rounding.
        for (int j = 0; i + j <= steps; ++j) {
            const double u = static_cast<double>(i) / steps, v = static_cast<double>(j) / steps;
            best = std::min(best, norm(p - (a + (b - a) * u + (c - a) * v)));
        }
    }
    return best;
}

// Fixture that calls the ISCT exports directly with float arguments and reads their results from
// two scratch areas.
class Intersection : public EngineWorld {
protected:
    void SetUp() override {
        EngineWorld::SetUp();
        block_ = acquire(four_cc("ISCT"));
        ASSERT_NE(block_, 0u);
        // Results go here and to extra_. Tests write a marker value first where they need to know
        // whether a routine wrote anything.
        out_ = alloc(64);
        extra_ = alloc(64);
    }

    // Queues the values as single floats in the given order and returns the call, so out pointers
    // can be appended with word() before the export is called.
    game::kit::GuestCall with(std::initializer_list<double> values) {
        game::kit::GuestCall call = caller();
        for (const double v : values) {
            call.single(static_cast<float>(v));
        }
        return call;
    }
    // Rounds to float and back, so the reference calculation starts from the very values the
    // routine receives.
    static P3 f(const P3& p) { return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)}; }
    // Reads a constant from the loaded module, so a test can check a threshold it relies on.
    float data_float(uint32_t offset) { return float_at(image_of(four_cc("ISCT"), block_) + offset); }

    // The fixed seed makes runs repeatable. Each test gets its own fixture object, so the sequence
    // does not depend on which tests ran before.
    std::mt19937 random_{2026};
    std::uniform_real_distribution<double> coordinate_{-10.0, 10.0};
    P3 random_point() { return f({coordinate_(random_), coordinate_(random_), coordinate_(random_)}); }

    uint32_t block_ = 0;
    uint32_t out_ = 0;
    uint32_t extra_ = 0;
};

TEST_F(Intersection, PointAndSphereTestsAgainstDistances) {
    for (int i = 0; i < 500; ++i) {
        const P3 p = random_point(), c = random_point();
        const double r = std::fabs(coordinate_(random_)) + 0.5;
        const double r2 = std::fabs(coordinate_(random_)) + 0.5;
        const double d = norm(p - c);
        // Within this margin of the surface, float rounding may decide either way, so the case is
        // not compared.
        if (std::fabs(d - r) > 1e-3) {
            const uint32_t inside =
                with({p.x, p.y, p.z, c.x, c.y, c.z, r}).call_export(block_, isct::slot::point_in_sphere).v0;
            EXPECT_EQ(inside, d < r ? 1u : 0u) << i;
        }
        if (std::fabs(d - (r + r2)) > 1e-3) {
            const uint32_t touch =
                with({p.x, p.y, p.z, r, c.x, c.y, c.z, r2}).call_export(block_, isct::slot::sphere_sphere).v0;
            EXPECT_EQ(touch, d < r + r2 ? 1u : 0u) << i;
        }
    }
    // On the surface counts as inside; spheres exactly touching touch.
    EXPECT_EQ(with({3, 4, 0, 0, 0, 0, 5}).call_export(block_, isct::slot::point_in_sphere).v0, 1u);
    // The centres are 3 apart and the radii 1 and 2 add up to 3. The point test above does the
    // same with a distance of 5 from the legs 3 and 4.
    EXPECT_EQ(with({0, 0, 0, 1, 3, 0, 0, 2}).call_export(block_, isct::slot::sphere_sphere).v0, 1u);
}

TEST_F(Intersection, SegmentAgainstSphereReportsTheFirstCrossingOrTheExit) {
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        const P3 p0 = random_point(), p1 = random_point(), c = random_point();
        const double r = std::fabs(coordinate_(random_)) * 0.6 + 0.5;
        // The sampled answer: where the segment is inside.
        constexpr int steps = 4000;
        // The first sample inside, and the first sample outside after that. Both together tell an
        // entry, an exit and a segment that ends inside apart.
        std::optional<double> first_in;
        std::optional<double> first_out_after_in;
        bool near_surface = false;
        double nearest = 1e30;
        for (int k = 0; k <= steps; ++k) {
            const double t = static_cast<double>(k) / steps;
            const double d = norm(p0 + (p1 - p0) * t - c);
            nearest = std::min(nearest, d);
            // Only the two ends matter here: an end close to the surface could be classed as
            // inside by the samples and outside by the routine, which changes the kind of answer
            // expected.
            near_surface |= std::fabs(d - r) < 2e-3 && (k == 0 || k == steps);
            if (d < r && !first_in) {
                first_in = t;
            }
            if (d > r && first_in && !first_out_after_in) {
                first_out_after_in = t;
            }
        }
        // The second condition drops segments that just graze the sphere, where hit or miss would
        // hang on rounding.
        if (near_surface || std::fabs(nearest - r) < 2e-3) {
            continue;
        }
        // A parameter along the segment lies between 0 and 1, so -1 can only mean that nothing was
        // written.
        ram.write_u32(out_, bits(-1.0f));
        const uint32_t hit = with({p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, c.x, c.y, c.z, r})
                                 .word(out_)
                                 .call_export(block_, isct::slot::segment_sphere)
                                 .v0;
        EXPECT_EQ(hit, first_in ? 1u : 0u) << i;
        if (!first_in || hit == 0) {
            EXPECT_EQ(float_at(out_), -1.0f) << "untouched after a miss";
            continue;
        }
        ++hits;
        const double t = float_at(out_);
        // The exact comparison is sound because the first sample is 0 divided by steps, which is
        // exactly 0.
        const bool starts_inside = *first_in == 0.0;
        const bool ends_inside = !first_out_after_in;
        if (starts_inside && ends_inside) {
            EXPECT_EQ(t, 0.0) << i;
        } else if (starts_inside) {
            // The samples are 1/4000 = 0.00025 apart, well within this tolerance.
            EXPECT_NEAR(t, *first_out_after_in, 2e-3) << "the exit, " << i;
        } else {
            EXPECT_NEAR(t, *first_in, 2e-3) << "the entry, " << i;
        }
    }
    // Makes sure the random cases really produced hits, since misses and skipped cases alone would
    // pass the loop.
    EXPECT_GT(hits, 20);
}

TEST_F(Intersection, SegmentAgainstSphereBoundaries) {
    struct Case {
        const char* name;
        std::array<double, 10> values; // P0, P1, C, r
        uint32_t hit;
        // A value of -1 stands for the marker left in place by a miss.
        float t;
    };
    // For the exit case the segment runs from x = 0 to 4 and leaves the radius 2 halfway, at 0.5.
    // The entry case runs from -4 to 0 and reaches -2 halfway. The first two cases have equal
    // ends, so the routine must cope with a segment of length zero.
    const Case cases[] = {
        {"a point inside", {1, 0, 0, 1, 0, 0, 0, 0, 0, 2}, 1, 0.0f},
        {"a point outside", {3, 0, 0, 3, 0, 0, 0, 0, 0, 2}, 0, -1.0f},
        {"both ends inside", {-1, 0, 0, 1, 0, 0, 0, 0, 0, 2}, 1, 0.0f},
        {"inside to outside: the exit", {0, 0, 0, 4, 0, 0, 0, 0, 0, 2}, 1, 0.5f},
        {"outside to inside: the entry", {-4, 0, 0, 0, 0, 0, 0, 0, 0, 2}, 1, 0.5f},
        {"the sphere beyond P1", {-10, 0, 0, -5, 0, 0, 0, 0, 0, 2}, 0, -1.0f},
        {"the sphere behind P0", {5, 0, 0, 10, 0, 0, 0, 0, 0, 2}, 0, -1.0f},
    };
    for (const Case& c : cases) {
        ram.write_u32(out_, bits(-1.0f));
        const auto& v = c.values;
        const uint32_t hit = with({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]})
                                 .word(out_)
                                 .call_export(block_, isct::slot::segment_sphere)
                                 .v0;
        EXPECT_EQ(hit, c.hit) << c.name;
        EXPECT_EQ(float_at(out_), c.t) << c.name;
    }
}

TEST_F(Intersection, SweptSphereAndTheNormalAtAPointOfASegment) {
    // Already overlapping at the start: 1 whatever the end.
    EXPECT_EQ(with({0, 0, 0, 1, 1.5, 0, 0, 100, 100, 100, 1}).call_export(block_, isct::slot::swept_sphere_sphere).v0,
              1u);
    // Moving away, neither end overlapping.
    EXPECT_EQ(with({0, 0, 0, 1, 0.5, 0, 3, 0.5, 0, 4, 0.25}).call_export(block_, isct::slot::swept_sphere_sphere).v0,
              0u);
    // Ending in overlap.
    EXPECT_EQ(with({0, 0, 0, 1, 0, 0, 1.9, 0, 0, 1.2, 0.5}).call_export(block_, isct::slot::swept_sphere_sphere).v0,
              1u);

    for (int i = 0; i < 200; ++i) {
        const P3 p0 = random_point(), p1 = random_point(), c = random_point();
        const double t = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
        with({p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, t, c.x, c.y, c.z})
            .word(out_)
            .call_export(block_, isct::slot::sphere_normal_at);
        // The point of the segment at t, seen from the sphere's centre. t is rounded to float
        // first, since that is what the routine receives.
        const P3 q = (p1 - p0) * static_cast<float>(t) + p0 - c;
        const Floats n = floats_at(out_, 3);
        EXPECT_NEAR(n[0], q.x / norm(q), 1e-5) << i;
        EXPECT_NEAR(n[1], q.y / norm(q), 1e-5) << i;
        EXPECT_NEAR(n[2], q.z / norm(q), 1e-5) << i;
    }
    // At t = 0 the point is the centre itself, so there is no direction to normalise. The routine
    // answers with the z axis instead.
    with({1, 2, 3, 5, 6, 7, 0.0, 1, 2, 3}).word(out_).call_export(block_, isct::slot::sphere_normal_at);
    EXPECT_EQ(floats_at(out_, 3), (Floats{0.0f, 0.0f, 1.0f}));
}

TEST_F(Intersection, PointsInTrianglesAgainstBarycentricCoordinates) {
    for (int i = 0; i < 600; ++i) {
        const P3 a = random_point(), b = random_point(), c = random_point(), p = random_point();
        // Dropping z turns the barycentric calculation into the two-dimensional one that the 2D
        // routines perform.
        const std::array<double, 3> w = barycentric({p.x, p.y, 0}, {a.x, a.y, 0}, {b.x, b.y, 0}, {c.x, c.y, 0});
        // The smallest weight decides: positive means inside all three edges, negative means
        // beyond at least one. Values near 0 lie on an edge and are skipped.
        const double margin = *std::min_element(w.begin(), w.end());
        if (std::fabs(margin) < 1e-4) {
            continue;
        }
        // The sign of twice the triangle's area in the plane gives the winding.
        const bool counter_clockwise = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0;
        // The routines also depend on the winding: a point inside a clockwise triangle is still
        // outside for the counter-clockwise test, and the other way round.
        const uint32_t expected_ccw = margin > 0 && counter_clockwise ? 1u : 0u;
        const uint32_t expected_cw = margin > 0 && !counter_clockwise ? 1u : 0u;
        EXPECT_EQ(
            with({p.x, p.y, a.x, a.y, b.x, b.y, c.x, c.y, 1.0}).call_export(block_, isct::slot::point_in_tri_2d_ccw).v0,
            expected_ccw)
            << i;
        EXPECT_EQ(
            with({p.x, p.y, a.x, a.y, b.x, b.y, c.x, c.y, 1.0}).call_export(block_, isct::slot::point_in_tri_2d_cw).v0,
            expected_cw)
            << i;

        // In space: a point of the plane, about the triangle's own normal and the reversed one.
        const P3 n = cross3(b - a, c - a);
        // Reusing the flat weights for b and c lifts the point onto the triangle's plane in space,
        // with the same position relative to the edges.
        const P3 q = f(a + (b - a) * (w[1]) + (c - a) * (w[2]));
        // Rounding q to float shifts it slightly, so the distance from the edges is checked again
        // before the answer is compared.
        const std::array<double, 3> wq = barycentric(q, a, b, c);
        if (std::fabs(*std::min_element(wq.begin(), wq.end())) < 1e-4) {
            continue;
        }
        const uint32_t inside3 = margin > 0 ? 1u : 0u;
        EXPECT_EQ(with({q.x, q.y, q.z, n.x, n.y, n.z, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z})
                      .call_export(block_, isct::slot::point_in_tri_3d)
                      .v0,
                  inside3)
            << i;
        if (inside3 != 0) {
            // With the normal reversed the same corners run the wrong way round, so even an inside
            // point must be refused.
            EXPECT_EQ(with({q.x, q.y, q.z, -n.x, -n.y, -n.z, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z})
                          .call_export(block_, isct::slot::point_in_tri_3d)
                          .v0,
                      0u)
                << i;
        }
    }
    // The divisor scales the corners, not the point; vertices and edges are inside.
    EXPECT_EQ(with({0.5, 0.5, 0, 0, 4, 0, 0, 4, 2.0}).call_export(block_, isct::slot::point_in_tri_2d_ccw).v0, 1u);
    // Dividing by 2 shrinks the corners to (2,0) and (0,2), which leaves x = 2.5 outside. With
    // divisor 1 in the next call the same point is inside, since 2.5 + 0.5 is below 4.
    EXPECT_EQ(with({2.5, 0.5, 0, 0, 4, 0, 0, 4, 2.0}).call_export(block_, isct::slot::point_in_tri_2d_ccw).v0, 0u);
    EXPECT_EQ(with({2.5, 0.5, 0, 0, 4, 0, 0, 4, 1.0}).call_export(block_, isct::slot::point_in_tri_2d_ccw).v0, 1u);
    EXPECT_EQ(with({4, 0, 0, 0, 4, 0, 0, 4, 1.0}).call_export(block_, isct::slot::point_in_tri_2d_ccw).v0, 1u);
    EXPECT_EQ(with({2, 0, 0, 0, 4, 0, 0, 4, 1.0}).call_export(block_, isct::slot::point_in_tri_2d_ccw).v0, 1u);
}

TEST_F(Intersection, TheNormalOfAQuantisedTriangle) {
    // Eight records of 16 bytes. The corners use indices 1, 3 and 5, so a routine that ignored the
    // indices or used another stride would read the wrong data.
    const uint32_t vertices = alloc(16 * 8);
    std::uniform_int_distribution<int> s16(-3000, 3000);
    for (int i = 0; i < 100; ++i) {
        std::array<P3, 3> v;
        for (uint32_t k = 0; k < 3; ++k) {
            v[k] = {static_cast<double>(s16(random_)), static_cast<double>(s16(random_)),
                    static_cast<double>(s16(random_))};
            const uint32_t record = vertices + 16 * (2 * k + 1); // indices 1, 3, 5
            // x goes into the upper half of the word and y into the lower. The mask keeps the sign
            // bits of a negative y from overwriting x.
            ram.write_u32(record, (static_cast<uint32_t>(static_cast<int32_t>(v[k].x)) << 16) |
                                      (static_cast<uint32_t>(static_cast<int32_t>(v[k].y)) & 0xFFFF));
            // z is the upper half of the second word. The filler in the lower half must not affect
            // the normal.
            ram.write_u32(record + 4, static_cast<uint32_t>(static_cast<int32_t>(v[k].z)) << 16 | 0xBEEF);
        }
        const double z_scale = 0.5;
        // The scale applies to z only, so the edges have to be scaled before the cross product;
        // scaling the finished normal's z would give another direction.
        const P3 e1 = {v[1].x - v[0].x, v[1].y - v[0].y, (v[1].z - v[0].z) * z_scale};
        const P3 e2 = {v[2].x - v[0].x, v[2].y - v[0].y, (v[2].z - v[0].z) * z_scale};
        const P3 n = cross3(e1, e2);
        const uint32_t ok = caller()
                                .word(vertices)
                                .word(1)
                                .word(3)
                                .word(5)
                                .word(out_)
                                .single(0.5f)
                                .call_export(block_, isct::slot::tri_normal_s16)
                                .v0;
        ASSERT_EQ(ok, 1u);
        const Floats got = floats_at(out_, 3);
        EXPECT_NEAR(got[0], n.x / norm(n), 1e-5) << i;
        EXPECT_NEAR(got[1], n.y / norm(n), 1e-5) << i;
        EXPECT_NEAR(got[2], n.z / norm(n), 1e-5) << i;
    }
    // Collinear corners: no normal, and the zero vector left.
    ram.write_u32(vertices + 16, 0x00010001u);
    ram.write_u32(vertices + 20, 0x00010000u);
    // The three corners are (1,1,1), (2,2,2) and (3,3,3), so both edges are parallel and their
    // cross product is zero.
    ram.write_u32(vertices + 48, 0x00020002u);
    ram.write_u32(vertices + 52, 0x00020000u);
    ram.write_u32(vertices + 80, 0x00030003u);
    ram.write_u32(vertices + 84, 0x00030000u);
    EXPECT_EQ(caller()
                  .word(vertices)
                  .word(1)
                  .word(3)
                  .word(5)
                  .word(out_)
                  .single(1.0f)
                  .call_export(block_, isct::slot::tri_normal_s16)
                  .v0,
              0u);
    // The area still held the last random normal, so the zeros show that the routine writes the
    // vector even when it answers 0.
    EXPECT_EQ(floats_at(out_, 3), (Floats{0.0f, 0.0f, 0.0f}));
}

TEST_F(Intersection, SphereAgainstTriangleAgainstTheSampledDistance) {
    int faces = 0, edges = 0;
    for (int i = 0; i < 300; ++i) {
        const P3 a = random_point(), b = random_point(), c = random_point();
        // Starts from a point inside the triangle and moves up to 4 along each axis. This gives a
        // mix of spheres over the face, near an edge and clear of the triangle.
        const P3 s = f(a + (b - a) * 0.3 + (c - a) * 0.3 +
                       P3{coordinate_(random_), coordinate_(random_), coordinate_(random_)} * 0.4);
        const double r = std::fabs(coordinate_(random_)) * 0.4 + 0.5;
        const double distance = sampled_distance(s, a, b, c);
        // The margin is wide because the reference distance is sampled: edges can be up to about
        // 35 long, which puts neighbouring samples more than 0.1 apart.
        if (std::fabs(distance - r) < 0.2) {
            continue;
        }
        ram.write_u32(out_, bits(-7.0f));
        ram.write_u32(extra_, bits(-7.0f));
        const uint32_t result = with({s.x, s.y, s.z, r, 1.0, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z})
                                    .word(out_)
                                    .word(extra_)
                                    .call_export(block_, isct::slot::sphere_tri)
                                    .v0;
        // Checked in this direction only. An answer of 2 for a sphere somewhat farther away is not
        // failed, since the distance reported for an edge may be smaller than the real one.
        if (distance < r) {
            EXPECT_NE(result, 0u) << "a touching sphere is never missed, " << i;
        }
        if (result == 0) {
            // The markers show that a miss leaves both the normal and the distance untouched.
            EXPECT_EQ(float_at(out_), -7.0f) << "nothing written after a miss";
            EXPECT_EQ(float_at(extra_), -7.0f);
            continue;
        }
        // The unit normal follows the order of the corners, so its sign is part of what is
        // checked.
        const P3 n = cross3(b - a, c - a) * (1.0 / norm(cross3(b - a, c - a)));
        const Floats got = floats_at(out_, 3);
        EXPECT_NEAR(got[0], n.x, 1e-4) << i;
        EXPECT_NEAR(got[1], n.y, 1e-4) << i;
        EXPECT_NEAR(got[2], n.z, 1e-4) << i;
        // Positive on the side the normal points to, negative on the other.
        const double height = dot3(s - a, n);
        if (result == 1) {
            ++faces;
            EXPECT_NEAR(float_at(extra_), height, 1e-3) << "the signed height over the face, " << i;
            // Over the face the nearest point is straight below the centre, so height and distance
            // agree up to the sampling error.
            EXPECT_NEAR(std::fabs(height), distance, 0.1) << i;
        } else {
            ++edges;
            EXPECT_EQ(result, 2u);
            // The edge answer is bounded from both sides: not above the sampled distance, and not
            // below the height over the plane, which no point of the triangle can undercut.
            EXPECT_LE(float_at(extra_), distance + 1e-3) << "no farther than the triangle, " << i;
            EXPECT_GE(float_at(extra_), std::fabs(height) - 1e-3) << i;
        }
    }
    // Both kinds of answer must have occurred, otherwise one branch above would have gone
    // unchecked.
    EXPECT_GT(faces, 5);
    EXPECT_GT(edges, 5);
}

TEST_F(Intersection, SphereAgainstTriangleCases) {
    // The triangle (0,0,0), (4,0,0), (0,4,0) faces +z.
    const auto sphere = [&](P3 s, double r, double z_scale = 1.0) {
        ram.write_u32(out_, bits(-7.0f));
        ram.write_u32(extra_, bits(-7.0f));
        return with({s.x, s.y, s.z, r, z_scale, 0, 0, 0, 4, 0, 0, 0, 4, 0})
            .word(out_)
            .word(extra_)
            .call_export(block_, isct::slot::sphere_tri)
            .v0;
    };
    EXPECT_EQ(sphere({1, 1, 0.5}, 1.0), 1u);
    EXPECT_EQ(floats_at(out_, 3), (Floats{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(float_at(extra_), 0.5f);
    EXPECT_EQ(sphere({1, 1, -0.5}, 1.0), 1u);
    EXPECT_EQ(float_at(extra_), -0.5f);
    EXPECT_EQ(sphere({1, 1, 1.5}, 1.0), 0u);
    EXPECT_EQ(float_at(out_), -7.0f);
    // At height 0.6 a sphere of radius 1 cuts the plane in a circle of radius 0.8, the root of 1 -
    // 0.36. The centre is 0.5 beyond the edge, so it reaches it; at 0.9 in the next miss it does
    // not.
    EXPECT_EQ(sphere({1, -0.5, 0.6}, 1.0), 2u) << "beyond the edge y = 0 by less than the cut circle's radius";
    EXPECT_NEAR(float_at(extra_), std::sqrt(0.36f + 0.25f), 1e-6);
    EXPECT_EQ(sphere({1, -0.9, 0.6}, 1.0), 0u) << "beyond it by more";
    // The height 0.5 becomes 1.5, more than the radius. With scale 1 the same sphere touched the
    // face.
    EXPECT_EQ(sphere({1, 1, 0.5}, 1.0, 3.0), 0u) << "the third axis counted three times over";
}

/// The segment's crossing with the triangle by sampling: the first sign change of the
/// plane distance, and whether that point lies inside (by barycentric coordinates).
struct SampledCrossing {
    bool crosses;
    double t;
    // Given as an absolute value, so it filters crossings close to an edge on either side of it.
    double margin; // distance of the crossing's barycentric coordinates from an edge
};

SampledCrossing sample_crossing(const P3& p0, const P3& p1, const P3& a, const P3& b, const P3& c) {
    const P3 n = cross3(b - a, c - a);
    const double d0 = dot3(p0 - a, n), d1 = dot3(p1 - a, n);
    if ((d0 > 0) == (d1 > 0)) {
        return {false, 0, 1};
    }
    // Both distances carry the length of n, which cancels in the quotient. Distances of 2 and -2
    // give t = 0.5.
    const double t = d0 / (d0 - d1);
    const std::array<double, 3> w = barycentric(p0 + (p1 - p0) * t, a, b, c);
    const double margin = *std::min_element(w.begin(), w.end());
    return {margin > 0, t, std::fabs(margin)};
}

TEST_F(Intersection, SegmentsAgainstTrianglesAgainstTheSampledCrossing) {
    const uint32_t normal = alloc(12);
    int hits = 0;
    for (int i = 0; i < 600; ++i) {
        const P3 a = random_point(), b = random_point(), c = random_point();
        const P3 p0 = random_point(), p1 = random_point();
        const SampledCrossing expected = sample_crossing(p0, p1, a, b, c);
        // Leaves out crossings too near an edge of the triangle or an end of the segment, where
        // float rounding could change the answer.
        if (expected.margin < 1e-3 || std::fabs(expected.t) < 1e-3 || std::fabs(expected.t - 1) < 1e-3) {
            continue;
        }
        // The routine is handed a unit normal by address, so it is computed here from the same
        // corners and winding.
        const P3 n = cross3(b - a, c - a) * (1.0 / norm(cross3(b - a, c - a)));
        put_floats(normal, {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)});
        const uint32_t hit = with({p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z})
                                 .word(out_)
                                 .word(normal)
                                 .call_export(block_, isct::slot::segment_tri)
                                 .v0;
        EXPECT_EQ(hit, expected.crosses ? 1u : 0u) << i;
        if (hit != 0) {
            ++hits;
            EXPECT_NEAR(float_at(out_), expected.t, 1e-4) << i;
        }
        // The scaled test with unit divisors builds the same normal and answers alike.
        ram.write_u32(extra_, bits(-3.0f));
        // Takes two divisors instead of a normal and writes two results: the parameter at extra_
        // and the normal it built 16 bytes further on.
        const uint32_t scaled_hit =
            with({p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, 1.0, 1.0})
                .word(extra_)
                .word(extra_ + 16)
                .call_export(block_, isct::slot::segment_tri_scaled)
                .v0;
        EXPECT_EQ(scaled_hit, hit) << i;
        if (scaled_hit != 0) {
            EXPECT_NEAR(float_at(extra_), expected.t, 1e-4) << i;
            EXPECT_NEAR(float_at(extra_ + 16), n.x, 1e-4) << i;
        }
    }
    EXPECT_GT(hits, 20);
}

TEST_F(Intersection, SegmentAgainstTriangleCases) {
    const uint32_t normal = alloc(12);
    put_floats(normal, {0.0f, 0.0f, 1.0f});
    // The normal is not a parameter but read from shared guest memory, so a change made between
    // calls applies to the following ones.
    const auto segment = [&](P3 p0, P3 p1, const std::array<double, 9>& t) {
        ram.write_u32(out_, bits(-3.0f));
        return with({p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]})
            .word(out_)
            .word(normal)
            .call_export(block_, isct::slot::segment_tri)
            .v0;
    };
    // The corners run counter-clockwise seen from +z, matching the upward normal.
    const std::array<double, 9> flat = {0, 0, 0, 4, 0, 0, 0, 4, 0};
    EXPECT_EQ(segment({1, 1, 2}, {1, 1, -2}, flat), 1u);
    EXPECT_EQ(float_at(out_), 0.5f);
    EXPECT_EQ(segment({1, 1, 2}, {1, 1, 0}, flat), 1u) << "the end on the plane";
    EXPECT_EQ(float_at(out_), 1.0f);
    // 3 + 3 exceeds 4, so the point lies beyond the slanted edge. The parameter was computed on
    // the way and stays written, so only the return value tells a hit.
    EXPECT_EQ(segment({3, 3, 2}, {3, 3, -2}, flat), 0u);
    EXPECT_EQ(float_at(out_), 0.5f) << "the plane's parameter stays after a miss inside the plane";
    // The segment stops at z = 1, above the flat box of the triangle at z = 0, and is refused
    // before the parameter is computed.
    EXPECT_EQ(segment({1, 1, 2}, {1, 1, 1}, flat), 0u);
    EXPECT_EQ(float_at(out_), -3.0f) << "the boxes apart: nothing written";
    // A downward normal answers as the other winding does.
    put_floats(normal, {0.0f, 0.0f, -1.0f});
    // Normal and corner order have to agree: reversed corners with the downward normal give a hit,
    // while the original order with that normal gives none.
    EXPECT_EQ(segment({1, 1, 2}, {1, 1, -2}, {0, 0, 0, 0, 4, 0, 4, 0, 0}), 1u);
    EXPECT_EQ(segment({1, 1, 2}, {1, 1, -2}, flat), 0u);

    // A steep triangle (|N.z| = 0.6, below the image's threshold) takes the spatial test.
    ASSERT_EQ(data_float(cell::flat_threshold), 0.7f);
    // The edges (3,0,4) and (0,4,0) have the cross product (-16,0,12) of length 20, which gives
    // the normal (-0.8,0,0.6) set below.
    const std::array<double, 9> steep = {0, 0, 0, 3, 0, 4, 0, 4, 0};
    put_floats(normal, {-0.8f, 0.0f, 0.6f});
    // Seen from above, a point is inside while x/3 + y/4 stays below 1: (1,1) gives about 0.58,
    // and (2.5,2.5) in the next call about 1.46.
    EXPECT_EQ(segment({1, 1, 5}, {1, 1, -5}, steep), 1u);
    EXPECT_EQ(segment({2.5, 2.5, 5}, {2.5, 2.5, -5}, steep), 0u);

    // The scaled test: corners given in stored units, 2 per unit across and 0.5 up.
    ram.write_u32(extra_, bits(-3.0f));
    // The stored 8 divided by 2 gives the corners (4,0,0) and (0,4,0) of the flat triangle, so the
    // crossing is again at 0.5.
    const uint32_t scaled = with({1, 1, 2, 1, 1, -2, 0, 0, 0, 8, 0, 0, 0, 8, 0, 2.0, 0.5})
                                .word(extra_)
                                .word(extra_ + 16)
                                .call_export(block_, isct::slot::segment_tri_scaled)
                                .v0;
    EXPECT_EQ(scaled, 1u);
    EXPECT_EQ(float_at(extra_), 0.5f);
    EXPECT_EQ(floats_at(extra_ + 16, 3), (Floats{0.0f, 0.0f, 1.0f}));
    const uint32_t outside = with({3, 3, 2, 3, 3, -2, 0, 0, 0, 8, 0, 0, 0, 8, 0, 2.0, 0.5})
                                 .word(extra_)
                                 .word(extra_ + 16)
                                 .call_export(block_, isct::slot::segment_tri_scaled)
                                 .v0;
    EXPECT_EQ(outside, 0u);
    // Differs from the unscaled test, which leaves the plane's parameter behind in the same
    // situation.
    EXPECT_EQ(float_at(extra_), 0.0f) << "a miss inside the plane writes 0";
}

TEST_F(Intersection, RectanglesOverlapAndClipAgainstSampling) {
    const uint32_t x0 = out_, y0 = out_ + 4, z0 = out_ + 8, x1 = out_ + 12, y1 = out_ + 16, z1 = out_ + 20;
    int clipped = 0;
    for (int i = 0; i < 500; ++i) {
        const P3 p0 = random_point(), p1 = random_point();
        // Whole-number edges with a width and height of at least 1, so the rectangle is not empty.
        const double xa = std::floor(coordinate_(random_)), ya = std::floor(coordinate_(random_));
        const double xb = xa + 1 + std::floor(std::fabs(coordinate_(random_))),
                     yb = ya + 1 + std::floor(std::fabs(coordinate_(random_)));
        // Compares bounding boxes only. A slanted segment may pass a corner without entering the
        // rectangle and still count as overlapping.
        const bool boxes_overlap = std::max(p0.x, p1.x) >= xa && std::min(p0.x, p1.x) <= xb &&
                                   std::max(p0.y, p1.y) >= ya && std::min(p0.y, p1.y) <= yb;
        EXPECT_EQ(
            with({p0.x, p0.y, p1.x, p1.y, xa, xb, ya, yb}).call_export(block_, isct::slot::segment_rect_overlap).v0,
            boxes_overlap ? 1u : 0u)
            << i;

        // The part of the segment inside the rectangle, sampled.
        constexpr int steps = 20000;
        // -1 means no sample was inside yet. The first inside sample fixes t_in, while t_out moves
        // on with each later one.
        double t_in = -1, t_out = -1;
        for (int k = 0; k <= steps; ++k) {
            const double t = static_cast<double>(k) / steps;
            const P3 p = p0 + (p1 - p0) * t;
            if (p.x >= xa && p.x <= xb && p.y >= ya && p.y <= yb) {
                t_in = t_in < 0 ? t : t_in;
                t_out = t;
            }
        }
        // Segments that miss the rectangle, cross it only briefly or run almost vertically are
        // left out of the comparison.
        if (t_in < 0 || t_out - t_in < 0.01 || std::fabs(p1.x - p0.x) < 0.01) {
            continue;
        }
        ++clipped;
        // The routine clips in place, so the ends are written to guest memory and their addresses
        // passed; the same six floats hold the result afterwards.
        put_floats(out_, {static_cast<float>(p0.x), static_cast<float>(p0.y), static_cast<float>(p0.z),
                          static_cast<float>(p1.x), static_cast<float>(p1.y), static_cast<float>(p1.z)});
        caller()
            .word(x0)
            .word(y0)
            .word(z0)
            .word(x1)
            .word(y1)
            .word(z1)
            .single(static_cast<float>(xa))
            .single(static_cast<float>(xb))
            .single(static_cast<float>(ya))
            .single(static_cast<float>(yb))
            .call_export(block_, isct::slot::clip_segment_3d);
        const P3 in = p0 + (p1 - p0) * t_in, out = p0 + (p1 - p0) * t_out;
        // The samples lie 1/20000 of the length apart, so the possible error grows with the
        // segment. z is allowed ten times as much.
        const double tolerance = 2e-3 * (1 + norm(p1 - p0));
        EXPECT_NEAR(float_at(x0), in.x, tolerance) << i;
        EXPECT_NEAR(float_at(y0), in.y, tolerance) << i;
        EXPECT_NEAR(float_at(z0), in.z, tolerance * 10) << i;
        EXPECT_NEAR(float_at(x1), out.x, tolerance) << i;
        EXPECT_NEAR(float_at(y1), out.y, tolerance) << i;
        EXPECT_NEAR(float_at(z1), out.z, tolerance * 10) << i;
    }
    EXPECT_GT(clipped, 30);
}

TEST_F(Intersection, ClippingCases) {
    const uint32_t x0 = out_, y0 = out_ + 4, x1 = out_ + 8, y1 = out_ + 12;
    // The rectangle is x from 0 to 2 and y from -1 to 1. The four floats are overwritten with the
    // clipped ends and read back.
    const auto clip = [&](std::initializer_list<float> segment) {
        put_floats(out_, segment);
        caller().word(x0).word(y0).word(x1).word(y1).single(0.0f).single(2.0f).single(-1.0f).single(1.0f).call_export(
            block_, isct::slot::clip_segment_2d);
        return floats_at(out_, 4);
    };
    EXPECT_EQ(clip({0.5f, 0.5f, 1.5f, -0.5f}), (Floats{0.5f, 0.5f, 1.5f, -0.5f})) << "wholly inside";
    EXPECT_EQ(clip({-3.0f, 0.25f, 5.0f, 0.25f}), (Floats{0.0f, 0.25f, 2.0f, 0.25f})) << "horizontal, across";
    // The segment lies entirely outside, yet it is moved onto the nearest edge rather than
    // dropped, so the clipped values do not show that there was no overlap.
    EXPECT_EQ(clip({0.5f, -4.0f, 1.5f, -4.0f}), (Floats{0.5f, -1.0f, 1.5f, -1.0f})) << "horizontal, below: x stays";
    // x moves from -2 to the left edge at 0, and the lower end from -4 to -1; the upper end's 0.5
    // is already in range.
    EXPECT_EQ(clip({-2.0f, -4.0f, -2.0f, 0.5f}), (Floats{0.0f, -1.0f, 0.0f, 0.5f})) << "vertical";

    // The third component follows the first end's move along the segment.
    const uint32_t z0 = out_ + 16, z1 = out_ + 20;
    // The order here is x0, y0, x1, y1, z0, z1: a segment from x = -1 to 1 with z rising from 0 to
    // 10.
    put_floats(out_, {-1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 10.0f});
    ram.write_u32(z0, bits(0.0f));
    ram.write_u32(z1, bits(10.0f));
    caller()
        .word(x0)
        .word(y0)
        .word(z0)
        .word(x1)
        .word(y1)
        .word(z1)
        .single(0.0f)
        .single(2.0f)
        .single(-1.0f)
        .single(1.0f)
        .call_export(block_, isct::slot::clip_segment_3d);
    EXPECT_EQ(float_at(x0), 0.0f);
    // The first end moved from -1 to 0, half of the way to 1, so z moves half of the way too, from
    // 0 to 5. The second end was inside and keeps its 10.
    EXPECT_EQ(float_at(z0), 5.0f);
    EXPECT_EQ(float_at(z1), 10.0f);
}

TEST_F(Intersection, TheSignedAxesOfAMatrix) {
    const uint32_t m = alloc(64);
    for (uint32_t k = 0; k < 16; ++k) {
        // Every element differs, so a result shows which row was read. Row 2 starts at element 8
        // and therefore with 8.5.
        ram.write_u32(m + 4 * k, bits(static_cast<float>(k) + 0.5f));
    }
    // The code counts rows from 1 and its sign negates the row: -2 reads elements 4 to 6 and flips
    // them.
    const auto axis = [&](int16_t code) {
        put_floats(out_, {-9.0f, -9.0f, -9.0f});
        // Widened with its sign, so that a negative code arrives negative in the 32-bit argument.
        call_slot(block_, isct::slot::matrix_axis, {m, static_cast<uint32_t>(static_cast<int32_t>(code)), out_});
        return floats_at(out_, 3);
    };
    EXPECT_EQ(axis(1), (Floats{0.5f, 1.5f, 2.5f}));
    EXPECT_EQ(axis(3), (Floats{8.5f, 9.5f, 10.5f}));
    EXPECT_EQ(axis(-2), (Floats{-4.5f, -5.5f, -6.5f}));
    // Only 1 to 3 and their negatives name an axis. For 0 and for 4 in either sign the output
    // keeps its marker.
    for (const int16_t ignored : {0, 4, -4}) {
        EXPECT_EQ(axis(ignored), (Floats{-9.0f, -9.0f, -9.0f})) << ignored;
    }
}

// Replaces the vector module with a spy, so the calls that ISCT makes into it can be observed and
// answered by the test.
class IntersectionWithSpiedVectors : public EngineWorld {
protected:
    IntersectionWithSpiedVectors() : EngineWorld({four_cc("FVEC")}) {}
};

TEST_F(IntersectionWithSpiedVectors, TheSweptTestTakesItsDotProductFromTheVectorModule) {
    const uint32_t block = acquire(four_cc("ISCT"));
    // A sphere of radius 0.5 moves from x = 3 to x = -3 past one of radius 1 at the origin. Both
    // ends are 3 away, more than the 1.5 needed to touch, so only the path between them can give a
    // hit.
    const auto swept = [&] {
        return caller()
            .single(0.0f)
            .single(0.0f)
            .single(0.0f)
            .single(1.0f)
            .single(3.0f)
            .single(0.0f)
            .single(0.0f)
            .single(-3.0f)
            .single(0.0f)
            .single(0.0f)
            .single(0.5f)
            .call_export(block, isct::slot::swept_sphere_sphere)
            .v0;
    };
    std::vector<std::vector<float>> operands;
    spy_behaviours()[{four_cc("FVEC"), game::engine::vectors::slot::dot}] = [&](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        for (const uint32_t v : {args.word(0), args.word(1)}) {
            operands.push_back({game::kit::guest_f32(rdram, v), game::kit::guest_f32(rdram, v + 4),
                                game::kit::guest_f32(rdram, v + 8)});
        }
        // The two vectors just added. The references stay valid because nothing more is appended
        // during this call.
        const std::vector<float>& a = operands[operands.size() - 2];
        const std::vector<float>& b = operands.back();
        // The product is returned in f0, where the caller expects a single float result.
        ctx->f0.fl = (a[0] * b[0] + a[1] * b[1]) + a[2] * b[2];
    };
    EXPECT_EQ(swept(), 1u) << "passing through the sphere";
    // Four operands are two dot products. An ASSERT, since the lines below index into them.
    ASSERT_EQ(operands.size(), 4u);
    EXPECT_EQ(operands[0], (std::vector<float>{3.0f, 0.0f, 0.0f})) << "start minus centre";
    EXPECT_EQ(operands[1], (std::vector<float>{-6.0f, 0.0f, 0.0f})) << "the motion";
    EXPECT_EQ(operands[2], (std::vector<float>{-3.0f, 0.0f, 0.0f})) << "end minus centre";

    // The answer is the vector module's: a dot product of 0 makes the path miss.
    spy_behaviours()[{four_cc("FVEC"), game::engine::vectors::slot::dot}] = [](uint8_t*, trelic_context* ctx) {
        // Replaces the recording behaviour for the second call. The geometry is unchanged, so a
        // different answer can only come from this value.
        ctx->f0.fl = 0.0f;
    };
    EXPECT_EQ(swept(), 0u);
    release(four_cc("ISCT"));
}

} // namespace
} // namespace intersection_test
} // namespace engine_test
