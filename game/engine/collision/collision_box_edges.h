#pragma once
// The swept-segment box test's records and its box edges: each of the twelve edges is
// one bit of an edge code, named by the two faces that meet there. Which edges a moving
// segment can strike is plain geometry: the box's silhouette seen along the segment's
// axis, less the edges at which the motion leaves both faces.
#include <cstdint>
#include <initializer_list>

#include "game/engine/math/guest_floats.h"

namespace game::engine::collision_queries {

/// The box record: minimum and maximum corners (f32 x, y, z each) in the box's frame.
namespace box_record {
constexpr uint32_t min = 0x00;
constexpr uint32_t max = 0x0C;
constexpr uint32_t size = 0x18;
} // namespace box_record

/// The caller's moving segment record.
namespace moving_segment {
constexpr uint32_t id = 0x00;        // s32, reported as the hit's id
constexpr uint32_t aux1 = 0x04;      // s32, reported as the hit's aux1
constexpr uint32_t p0 = 0x08;        // f32[3]
constexpr uint32_t p1 = 0x14;        // f32[3]
constexpr uint32_t length = 0x20;    // f32: |P0 - P1|
constexpr uint32_t reference = 0x24; // f32 s0: the reference point is P1 + (P0 - P1) s0
constexpr uint32_t size = 0x28;
} // namespace moving_segment

namespace box_edges {

using guest_floats::Vec3;

/// One box edge: its bit, the axis it runs along (0 x, 1 y, 2 z), and the two faces that
/// meet there, each an axis and a side (+1 the maximum face, -1 the minimum face).
struct Edge {
    uint32_t bit;
    int run_axis;
    int axis_a;
    int side_a;
    int axis_b;
    int side_b;
};

constexpr int x_axis = 0;
constexpr int y_axis = 1;
constexpr int z_axis = 2;

// The three groups in the order they are tested.
constexpr Edge z_running[] = {{0x001, z_axis, x_axis, 1, y_axis, 1},
                              {0x002, z_axis, x_axis, 1, y_axis, -1},
                              {0x008, z_axis, x_axis, -1, y_axis, -1},
                              {0x004, z_axis, x_axis, -1, y_axis, 1}};
constexpr Edge x_running[] = {{0x010, x_axis, y_axis, 1, z_axis, 1},
                              {0x020, x_axis, y_axis, 1, z_axis, -1},
                              {0x080, x_axis, y_axis, -1, z_axis, -1},
                              {0x040, x_axis, y_axis, -1, z_axis, 1}};
constexpr Edge y_running[] = {{0x100, y_axis, z_axis, 1, x_axis, 1},
                              {0x200, y_axis, z_axis, 1, x_axis, -1},
                              {0x800, y_axis, z_axis, -1, x_axis, -1},
                              {0x400, y_axis, z_axis, -1, x_axis, 1}};

constexpr uint32_t z_running_edges = 0x00F;
constexpr uint32_t x_running_edges = 0x0F0;
constexpr uint32_t y_running_edges = 0xF00;

inline float component(const Vec3& v, int axis) {
    return axis == x_axis ? v.x : axis == y_axis ? v.y : v.z;
}

inline void set_component(Vec3& v, int axis, float value) {
    (axis == x_axis ? v.x : axis == y_axis ? v.y : v.z) = value;
}

/// The silhouette of the box seen along the axis w, by the signs of w's components (a
/// component of 0 matches either sign; the classes are tried in this order).
inline uint32_t silhouette_edges(const Vec3& w) {
    const bool xp = w.x >= 0.0f, xn = w.x <= 0.0f;
    const bool yp = w.y >= 0.0f, yn = w.y <= 0.0f;
    const bool zp = w.z >= 0.0f, zn = w.z <= 0.0f;
    if ((xp && yp && zp) || (xn && yn && zn)) {
        return 0x666;
    }
    if ((xn && yp && zp) || (xp && yn && zn)) {
        return 0x969;
    }
    if ((xp && yn && zp) || (xn && yp && zn)) {
        return 0x699;
    }
    return 0x996;
}

/// The edges a segment with axis w moving by m can strike: the silhouette less the
/// edges at which m has a strictly positive part along both faces' outward normals.
inline uint32_t candidate_edges(const Vec3& w, const Vec3& m) {
    uint32_t edges = silhouette_edges(w);
    for (const Edge* group : {z_running, x_running, y_running}) {
        for (int k = 0; k < 4; ++k) {
            const Edge& e = group[k];
            if (component(m, e.axis_a) * static_cast<float>(e.side_a) > 0.0f &&
                component(m, e.axis_b) * static_cast<float>(e.side_b) > 0.0f) {
                edges &= ~e.bit;
            }
        }
    }
    return edges;
}

} // namespace box_edges
} // namespace game::engine::collision_queries
