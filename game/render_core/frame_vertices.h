#pragma once
// The frame vertex buffer 'DGEO': immediate-mode vertices appended one at a time
// into one of two buffers that alternate from frame to frame, drawn from a mark
// (or an explicit range) as a strip, a fan or a grid through the geometry builder.
#include <cstdint>

#include "guest_map/render_core/frame_vertices.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

#define FRAME_VERTEX_ROUTINES(routine)        \
    routine(qzDgeoInit, 0x000u)               \
    routine(qzDgeoShutdown, 0x100u)           \
    routine(qzDgeoAddVertex, 0x1A0u)          \
    routine(qzDgeoSetRange, 0x260u)           \
    routine(qzDgeoMarkFan, 0x290u)            \
    routine(qzDgeoMarkGrid, 0x2A0u)           \
    routine(qzDgeoMarkStrip, 0x2B0u)          \
    routine(qzDgeoDrawStrip, 0x2C0u)          \
    routine(qzDgeoDrawGrid, 0x3C0u)           \
    routine(qzDgeoDrawFan, 0x500u)            \
    routine(qzDgeoSwapBuffers, 0x640u)        \
    routine(qzDgeoFrameCallback, 0x6A0u)
KIT_DECLARE_ROUTINES(FRAME_VERTEX_ROUTINES)

namespace game::render_core::frame_vertices {

KIT_MODULE_ROUTINES(routines, FRAME_VERTEX_ROUTINES)
constexpr uint32_t code_bytes = 0x700;

extern const kit::GuestModule module;

constexpr int32_t default_capacity = 100;
constexpr uint32_t vertex_bytes = 16;

} // namespace game::render_core::frame_vertices
