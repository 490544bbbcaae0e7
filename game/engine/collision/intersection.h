#pragma once
// ISCT, the engine's intersection primitives: pure tests of points, segments and
// spheres against spheres and triangles, two-dimensional inside tests, rectangle
// overlap and segment clipping, and the signed axes of a matrix. Every primitive
// reads only its arguments and writes only through its output pointers; the module
// keeps the export tables of MATH and FVEC, which it calls for roots, dot and cross
// products and normalisation, and reads its thresholds from its initialised data.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known.
#define INTERSECTION_ROUTINES(routine)                          \
    routine(qzIsctEntry, 0x0000u)                  /* chosen */ \
        routine(qzIsctShutdown, 0x00C0u)           /* chosen */ \
        routine(qzIsctSegmentSphere, 0x0110u)      /* chosen */ \
        routine(qzIsctPointInSphere, 0x04A0u)      /* chosen */ \
        routine(qzIsctSphereSphere, 0x0560u)       /* chosen */ \
        routine(qzIsctSweptSphereSphere, 0x0630u)  /* chosen */ \
        routine(qzIsctSphereNormalAt, 0x08E0u)     /* chosen */ \
        routine(qzIsctTriNormalS16, 0x0A40u)       /* chosen */ \
        routine(qzIsctSphereTri, 0x0CC0u)          /* chosen */ \
        routine(qzIsctPointInTri2dCcw, 0x1280u)    /* chosen */ \
        routine(qzIsctPointInTri2dCw, 0x1440u)     /* chosen */ \
        routine(qzIsctPointInTri3d, 0x1600u)       /* chosen */ \
        routine(qzIsctSegmentTriScaled, 0x18A0u)   /* chosen */ \
        routine(qzIsctSegmentRectOverlap, 0x1E40u) /* chosen */ \
        routine(qzIsctClipSegment2d, 0x1F40u)      /* chosen */ \
        routine(qzIsctClipSegment3d, 0x2100u)      /* chosen */ \
        routine(qzIsctSegmentTri, 0x2380u)         /* chosen */ \
        routine(qzIsctMatrixAxis, 0x25C0u)         /* chosen */
KIT_DECLARE_ROUTINES(INTERSECTION_ROUTINES)

namespace game::engine::intersection {

KIT_MODULE_ROUTINES(routines, INTERSECTION_ROUTINES)
constexpr uint32_t code_bytes = 0x2630;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots: each slot's name and what it holds, in slot order.
#define INTERSECTION_EXPORTS(slot)                       \
    slot(shutdown, qzIsctShutdown)                       \
    slot(segment_sphere, qzIsctSegmentSphere)            \
    slot(point_in_sphere, qzIsctPointInSphere)           \
    slot(sphere_sphere, qzIsctSphereSphere)              \
    slot(swept_sphere_sphere, qzIsctSweptSphereSphere)   \
    slot(sphere_normal_at, qzIsctSphereNormalAt)         \
    slot(tri_normal_s16, qzIsctTriNormalS16)             \
    slot(sphere_tri, qzIsctSphereTri)                    \
    slot(point_in_tri_2d_ccw, qzIsctPointInTri2dCcw)     \
    slot(point_in_tri_2d_cw, qzIsctPointInTri2dCw)       \
    slot(point_in_tri_3d, qzIsctPointInTri3d)            \
    slot(segment_tri_scaled, qzIsctSegmentTriScaled)     \
    slot(segment_rect_overlap, qzIsctSegmentRectOverlap) \
    slot(clip_segment_2d, qzIsctClipSegment2d)           \
    slot(clip_segment_3d, qzIsctClipSegment3d)           \
    slot(matrix_axis, qzIsctMatrixAxis)                  \
    slot(segment_tri, qzIsctSegmentTri)
KIT_MODULE_EXPORTS(INTERSECTION_EXPORTS)

/// The module's cells, as offsets in its image: initialised data from 0x2630,
/// zero-initialised data from 0x2670.
namespace state {
constexpr uint32_t edge_minimum_start = 0x2630;    // f32: where the sphere test's edge minimum starts
constexpr uint32_t scaled_flat_threshold = 0x2634; // f32: |N.z| from which the scaled segment test goes 2-D
constexpr uint32_t axis_jump_table = 0x2638;       // 7 words: the axis choice's cases
constexpr uint32_t flat_threshold = 0x2654;        // f32: |N.z| from which the segment test goes 2-D
constexpr uint32_t data_end = 0x2670;
constexpr uint32_t math_module = 0x2670;   // u32: MATH's export table
constexpr uint32_t vector_module = 0x2674; // u32: FVEC's export table
constexpr uint32_t bss_end = 0x2680;
} // namespace state

/// The quantised vertex record the triangle normal reads: s16 x, y, z, then ten bytes.
namespace vertex {
constexpr uint32_t x = 0;
constexpr uint32_t y = 2;
constexpr uint32_t z = 4;
constexpr uint32_t size = 16;
} // namespace vertex

} // namespace game::engine::intersection
