// The swept segment against a box: the candidate edges for the motions and axes of every
// silhouette class, the module's sweep against a brute-force reference that steps the
// segment along its motion and measures its distance to each box edge in double
// precision, and the refusals by the image's least motion and least angle.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <random>

#include "collision_provider_world.h"
#include "game/engine/collision/collision_box_edges.h"

namespace engine_test {
namespace collision_box_sweep_test {
namespace {

namespace cell = isct::state;
namespace edges = isct::box_edges;
using game::engine::guest_floats::Vec3;

struct D3 {
    double x, y, z;
};
D3 operator-(const D3& a, const D3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3 operator+(const D3& a, const D3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
D3 operator*(const D3& a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double dot(const D3& a, const D3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
D3 cross(const D3& a, const D3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double norm(const D3& a) {
    return std::sqrt(dot(a, a));
}
double component(const D3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

/// The distance between segments p0-p1 and q0-q1.
double segment_distance(const D3& p0, const D3& p1, const D3& q0, const D3& q1) {
    const D3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r), c = dot(d1, r), b = dot(d1, d2);
    const double denom = a * e - b * b;
    double s = denom > 1e-12 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
    double t = (b * s + f) / e;
    if (t < 0.0) {
        t = 0.0;
        s = std::clamp(-c / a, 0.0, 1.0);
    } else if (t > 1.0) {
        t = 1.0;
        s = std::clamp((b - c) / a, 0.0, 1.0);
    }
    return norm((p0 + d1 * s) - (q0 + d2 * t));
}

/// The box's twelve edges as segments, by bit.
std::array<std::pair<uint32_t, std::array<D3, 2>>, 12> box_edge_segments(const D3& lo, const D3& hi) {
    std::array<std::pair<uint32_t, std::array<D3, 2>>, 12> out{};
    int k = 0;
    for (const auto* group : {edges::z_running, edges::x_running, edges::y_running}) {
        for (int i = 0; i < 4; ++i) {
            const edges::Edge& e = group[i];
            D3 a{}, b{};
            double* ac[3] = {&a.x, &a.y, &a.z};
            double* bc[3] = {&b.x, &b.y, &b.z};
            *ac[e.axis_a] = *bc[e.axis_a] = e.side_a > 0 ? component(hi, e.axis_a) : component(lo, e.axis_a);
            *ac[e.axis_b] = *bc[e.axis_b] = e.side_b > 0 ? component(hi, e.axis_b) : component(lo, e.axis_b);
            *ac[e.run_axis] = component(lo, e.run_axis);
            *bc[e.run_axis] = component(hi, e.run_axis);
            out[k++] = {e.bit, {a, b}};
        }
    }
    return out;
}

TEST(BoxEdgeCandidates, SilhouetteLessTheEdgesFacingAway) {
    struct Case {
        Vec3 w;
        Vec3 m;
        uint32_t edges;
    };
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 0}, 0x666},   // vertical axis: class A
        {{1, 2, 3}, {1, -1, -1}, 0x264}, // class A
        {{1, 2, 3}, {1, 1, 1}, 0x666},   {{-1, -2, -3}, {0, 0, 0}, 0x666}, {{-1, 2, 3}, {-1, -1, -1}, 0x161}, // class B
        {{-1, 2, 3}, {0, 0, 0}, 0x969},  {{1, -2, 3}, {1, 1, -1}, 0x298},                                     // class C
        {{1, -2, 3}, {0, 0, 0}, 0x699},  {{1, 2, -3}, {1, -1, 1}, 0x894},                                     // class D
        {{1, 2, -3}, {0, 0, 0}, 0x996},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(edges::candidate_edges(c.w, c.m), c.edges) << std::hex << c.edges;
    }
}

class BoxSweep : public ProviderWorld {
protected:
    void SetUp() override {
        ProviderWorld::SetUp();
        box_ = alloc(isct::box_record::size);
        seg_ = alloc(isct::moving_segment::size);
        hit_ = new_hit();
        m1_ = new_matrix({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}); // a quarter turn about z
    }

    /// The box at `centre` in the world with half sizes `half`; the segment's given pose
    /// P0, P1 and its reference parameter; the step's motion in the world.
    uint32_t sweep(const D3& centre, const D3& half, const D3& p0, const D3& p1, float s0, const D3& motion) {
        put_floats(box_, {static_cast<float>(-half.x), static_cast<float>(-half.y), static_cast<float>(-half.z),
                          static_cast<float>(half.x), static_cast<float>(half.y), static_cast<float>(half.z)});
        ram.write_u32(seg_ + isct::moving_segment::id, 0x1234);
        ram.write_u32(seg_ + isct::moving_segment::aux1, 0x5678);
        put_floats(seg_ + isct::moving_segment::p0,
                   {static_cast<float>(p0.x), static_cast<float>(p0.y), static_cast<float>(p0.z),
                    static_cast<float>(p1.x), static_cast<float>(p1.y), static_cast<float>(p1.z),
                    static_cast<float>(norm(p0 - p1)), s0});
        const uint32_t into_box = new_matrix(translation_matrix(
            static_cast<float>(-centre.x), static_cast<float>(-centre.y), static_cast<float>(-centre.z)));
        const uint32_t back = new_matrix(translation_matrix(
            static_cast<float>(-motion.x), static_cast<float>(-motion.y), static_cast<float>(-motion.z)));
        return slot(isct::slot::segment_box, {box_, seg_, m1_, into_box, back, hit_}).v0;
    }

    uint32_t box_ = 0, seg_ = 0, hit_ = 0, m1_ = 0;
};

TEST_F(BoxSweep, AgreesWithASteppedReference) {
    std::mt19937 random(49);
    std::uniform_real_distribution<double> unit(-1.0, 1.0), size(0.5, 2.0);
    int compared = 0, struck = 0;
    for (int i = 0; i < 300; ++i) {
        const D3 half{size(random), size(random), size(random)};
        const D3 centre{unit(random) * 5, unit(random) * 5, unit(random) * 5};
        // A long segment (its ends never reach the box) moving across its own axis.
        D3 u{unit(random), unit(random), unit(random)};
        u = u * (1.0 / norm(u));
        D3 m{unit(random), unit(random), unit(random)};
        m = m - u * dot(m, u);
        m = m * ((2.0 + 4.0 * std::fabs(unit(random))) / norm(m));
        const D3 q_end =
            centre + D3{unit(random), unit(random), unit(random)} * 2.0 + m * (0.5 * std::fabs(unit(random)));
        const double length = 40.0;
        const D3 p1 = q_end - u * (length / 2), p0 = q_end + u * (length / 2);

        // The reference: step the segment from its start pose to its given pose. The sweep
        // starts clear of the box.
        const D3 lo{-half.x, -half.y, -half.z}, hi = half;
        bool starts_inside = false;
        for (int k = 0; k <= 40000 && !starts_inside; ++k) {
            const D3 q = p1 - m + (p0 - p1) * (k / 40000.0) - centre;
            starts_inside = std::fabs(q.x) < half.x && std::fabs(q.y) < half.y && std::fabs(q.z) < half.z;
        }
        if (starts_inside) {
            continue;
        }
        const auto box_edges_world = box_edge_segments(lo + centre, hi + centre);
        constexpr int steps = 20000;
        const double tolerance = norm(m) / steps * 2;
        std::optional<double> first;
        uint32_t first_edge = 0;
        double nearest_miss = 1e30;
        for (int k = 0; k <= steps && !first; ++k) {
            const double tau = static_cast<double>(k) / steps;
            const D3 shift = m * (tau - 1.0);
            for (const auto& [bit, e] : box_edges_world) {
                const double d = segment_distance(p0 + shift, p1 + shift, e[0], e[1]);
                nearest_miss = std::min(nearest_miss, d);
                if (d < tolerance) {
                    first = tau;
                    first_edge = bit;
                }
            }
        }
        // The plane of the sweep (its normal's parts decide which edge groups are tried).
        const D3 n = cross(m, u) * (1.0 / norm(cross(m, u)));
        const bool near_threshold = std::fabs(n.z) < 0.1 || std::fabs(n.x) < 0.12 || std::fabs(n.y) < 0.1;
        if (near_threshold || (!first && nearest_miss < 0.05)) {
            continue;
        }
        ++compared;
        const uint32_t result = sweep(centre, half, p0, p1, 0.5f, m);
        ASSERT_EQ(result, first ? 1u : 0u) << i;
        if (!first) {
            EXPECT_GT(hit_t(hit_), 1.0f) << "an edge met only past the step leaves t above 1, " << i;
            continue;
        }
        ++struck;
        EXPECT_NEAR(hit_t(hit_), *first, 2e-3) << i;
        // The struck edge's point, in the box frame, lies on the edge the reference met.
        const Vec3 p = game::engine::guest_floats::load_vec3(rdram(), hit_ + isct::hit::item_point);
        const auto edge = std::find_if(box_edges_world.begin(), box_edges_world.end(),
                                       [&](const auto& e) { return e.first == first_edge; });
        const D3 e0 = edge->second[0], along_edge = edge->second[1] - edge->second[0];
        const D3 from_edge = (D3{p.x, p.y, p.z} + centre) - e0;
        const double k = std::clamp(dot(from_edge, along_edge) / dot(along_edge, along_edge), 0.0, 1.0);
        const double off_edge = norm(from_edge - along_edge * k);
        EXPECT_LT(off_edge, 1e-3) << i;
        // The normal runs across the edge and the segment, turned by M1 (a quarter turn).
        const Vec3 out = game::engine::guest_floats::load_vec3(rdram(), hit_ + isct::hit::normal_out);
        const D3 no{out.x, out.y, out.z};
        const D3 run = edge->second[1] - edge->second[0];
        EXPECT_NEAR(norm(no), 1.0, 1e-5) << i;
        EXPECT_NEAR(dot(no, run * (1.0 / norm(run))), 0.0, 1e-4) << i;
        EXPECT_NEAR(dot(no, u), 0.0, 1e-4) << i;
        EXPECT_LE(dot(no, D3{p.x, p.y, p.z}), 0.0) << i;
        EXPECT_EQ(floats_at(hit_ + isct::hit::normal, 3), (std::vector<float>{-out.y, out.x, out.z})) << i;
        const game::kit::GuestRecord h = record(hit_);
        EXPECT_EQ(h.s32(isct::hit::kind), isct::hit_kind::box_edge);
        EXPECT_EQ(h.s32(isct::hit::item_kind), 2);
        EXPECT_EQ(h.u32(isct::hit::item), box_);
        EXPECT_EQ(h.u32(isct::hit::id), 0x1234u);
        EXPECT_EQ(h.u32(isct::hit::aux1), 0x5678u);
        EXPECT_EQ(h.f32(isct::hit::spread), static_cast<float>(length));
        EXPECT_EQ(h.u16(isct::hit::finished), 1u);
    }
    EXPECT_GT(compared, 100);
    EXPECT_GT(struck, 30);
}

TEST_F(BoxSweep, TheImagesLeastMotionAndAngleRefuse) {
    const D3 centre{0, 0, 0}, half{1, 1, 1};
    const D3 p0{-0.5, 3, 10}, p1{-0.5, 3, -10};
    const float least = image_float(cell::box_min_motion);
    ram.write_u32(hit_ + isct::hit::kind, 77);
    EXPECT_EQ(sweep(centre, half, p0, p1, 0.5f, D3{0, -least / 2, 0}), 0u) << "too short a motion";
    EXPECT_EQ(hit_t(hit_), image_float(cell::box_initial_t)) << "only t is written";
    EXPECT_EQ(record(hit_).s32(isct::hit::kind), 77);
    EXPECT_EQ(sweep(centre, half, p0, p1, 0.5f, D3{0, -least * 2, 0}), 0u) << "long enough, but short of the box";
    // Moving nearly along the axis: 1 - c^2 below the image's least value.
    const double along = std::sqrt(image_float(cell::box_min_sin_sq)) / 2;
    EXPECT_EQ(sweep(centre, half, p0, p1, 0.5f, D3{0, -along * 3, -3}), 0u);
    // Straight across towards y-: the side first meets the lower edge of the y+ face
    // (0x020) at (0.25, 1, -1), after 2.5 of the 3-long step.
    EXPECT_EQ(sweep(centre, half, D3{0.25, 0.5, 10}, D3{0.25, 0.5, -10}, 0.5f, D3{0, -3, 0}), 1u);
    EXPECT_FLOAT_EQ(hit_t(hit_), 2.5f / 3.0f);
    EXPECT_EQ(floats_at(hit_ + isct::hit::item_point, 3), (std::vector<float>{0.25f, 1.0f, -1.0f}));
    EXPECT_EQ(floats_at(hit_ + isct::hit::normal_out, 3), (std::vector<float>{0.0f, -1.0f, 0.0f}));
}

TEST_F(BoxSweep, TheImagesLeastPlaneNormalPartDecidesTheZRunningGroup) {
    // Axis along x and a motion in the y-z plane: the sweep plane's normal is (0, m.z, -m.y)
    // normalised. Through Q0 = (0, -1, 0) the plane meets edge 0x002 (x+, y-) at z = 0,
    // struck at once (t = 0), so it keeps the hit unless its group is skipped.
    put_floats(box_, {-1, -1, -1, 1, 1, 1});
    const uint32_t p1 = new_point(-5.0f, -1.0f, 0.0f), diff = new_point(10.0f, 0.0f, 0.0f);
    const uint32_t q0 = new_point(0.0f, -1.0f, 0.0f), w = new_point(1.0f, 0.0f, 0.0f);
    const uint32_t code = alloc(4);
    const float least = image_float(cell::box_min_normal_z);
    for (const float nz : {least * 1.04f, least * 0.96f}) {
        const uint32_t m = new_point(0.0f, -nz, std::sqrt(1.0f - nz * nz));
        ram.write_u32(code, 0);
        ram.write_u32(hit_ + isct::hit::t, bits(image_float(cell::box_initial_t)));
        routine(isct::qzIsectSegmentBoxEdges_offset,
                {box_, p1, bits(0.5f), bits(10.0f), q0, diff, w, m, bits(1.0f), bits(0.0f), bits(1.0f), hit_, code, 0});
        if (nz > least) {
            EXPECT_EQ(ram.read_u32(code), 0x002u) << nz;
            EXPECT_EQ(hit_t(hit_), 0.0f) << nz;
            EXPECT_EQ(floats_at(hit_ + isct::hit::item_point, 3), (std::vector<float>{1.0f, -1.0f, 0.0f}));
        } else {
            EXPECT_NE(ram.read_u32(code), 0x002u) << "the z-running edges are skipped, " << nz;
        }
    }
}

} // namespace
} // namespace collision_box_sweep_test
} // namespace engine_test
