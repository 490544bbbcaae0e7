#pragma once
// BILL, the billboards: a pool of world-placed textured two-by-two quads, each turned
// towards the viewer not at all, about world z or fully, with a colour, a fixed or
// sequenced texture that may turn and mirror, a drawing distance and a category mask.
// Every channel the module is attached to files its visible billboards with the terrain
// by distance, and the terrain's draw list calls back to draw each; clients also ask
// which billboards a sphere touches or a segment passes through.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "trelic/abi_convert.h"

// The module's routines in its image.
#define BILLBOARD_ROUTINES(routine)                                  \
    routine(qzBillInit, 0x0000u)            /* func_BILL_00400000 */ \
        routine(qzBillAttachView, 0x02C0u)  /* func_BILL_004002C0 */ \
        routine(qzBillShutdown, 0x0318u)    /* func_BILL_00400318 */ \
        routine(qzBillDraw, 0x03B4u)        /* func_BILL_004003B4 */ \
        routine(qzBillFrameReset, 0x0D9Cu)  /* func_BILL_00400D9C */ \
        routine(qzBillViewPass, 0x0DECu)    /* func_BILL_00400DEC */ \
        routine(qzBillCastSegment, 0x10B8u) /* func_BILL_004010B8 */ \
        routine(qzBillTestSphere, 0x1388u)  /* func_BILL_00401388 */ \
        routine(qzBillQuerySphere, 0x1418u) /* func_BILL_00401418 */ \
        routine(qzBillSetMatrix, 0x154Cu)   /* func_BILL_0040154C */ \
        routine(qzBillSet, 0x15A4u)         /* func_BILL_004015A4 */ \
        routine(qzBillAlloc, 0x1E40u)       /* func_BILL_00401E40 */ \
        routine(qzBillFree, 0x1F5Cu)        /* func_BILL_00401F5C */
KIT_DECLARE_ROUTINES(BILLBOARD_ROUTINES)

namespace game::effects::billboards {

KIT_MODULE_ROUTINES(routines, BILLBOARD_ROUTINES)
constexpr uint32_t code_bytes = 0x1FB0;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots (9): each slot's name and what it holds, in slot order.
#define BILLBOARD_EXPORTS(slot)                                                                                  \
    slot(shutdown, qzBillShutdown) slot(attach_view, qzBillAttachView) /* (channel) */                           \
        slot(cast_segment, qzBillCastSegment) /* (f32 x0, y0, z0, x1, y1, z1, mask, s32**, f32**, f32**) -> n */ \
        slot(test_sphere, qzBillTestSphere)   /* (index, f32 x, y, z, radius) -> 0/1 */                          \
        slot(query_sphere, qzBillQuerySphere) /* (f32 x, y, z, radius, mask, s32**) -> n */                      \
        slot(set_matrix, qzBillSetMatrix)     /* (index, f32[16]*) */                                            \
        slot(set, qzBillSet)                  /* (index, key, values, ..., 0) */                                 \
        slot(alloc, qzBillAlloc)              /* () -> index, 0xFFFF when none is free */                        \
        slot(free, qzBillFree)                /* (index) */
KIT_MODULE_EXPORTS(BILLBOARD_EXPORTS)

/// The module's cells, as offsets in its image: the ROM's constants from 0x1FB0, the
/// zero-initialised data from 0x2000.
namespace state {
constexpr uint32_t rotation_factor = 0x1FB0;  // f32: turns the texture rotation value into an angle
constexpr uint32_t default_distance = 0x1FF4; // f32: the drawing distance of a new billboard
constexpr uint32_t data_end = 0x2000;
constexpr uint32_t records = 0x2000;    // u32: QzBillboard[pool_size]
constexpr uint32_t index_list = 0x2004; // u32: s32[pool_size], the queries' hits
constexpr uint32_t normals = 0x2008;    // u32: f32[pool_size][3], the segment query's normals
constexpr uint32_t parameters = 0x200C; // u32: f32[pool_size], the segment query's parameters
constexpr uint32_t pool_size = 0x2010;  // s32
// Export tables.
constexpr uint32_t render_state = 0x2014;
constexpr uint32_t float_matrices = 0x2018;
constexpr uint32_t channels = 0x201C;
constexpr uint32_t scalar_math = 0x2020;
constexpr uint32_t frame_vertices = 0x2024;
constexpr uint32_t graphics = 0x2028;
constexpr uint32_t callbacks = 0x202C;
constexpr uint32_t sequences = 0x2030;
constexpr uint32_t terrain = 0x2034;
constexpr uint32_t intersection = 0x2038; // the segment query's two operations
// The channels the view pass was attached to, one entry per attach, so that shutdown
// can take the pass out of their lists again.
constexpr uint32_t attached_count = 0x203C;    // s32
constexpr uint32_t attached_channels = 0x2040; // s32[8]
constexpr uint32_t attached_capacity = 8;
constexpr uint32_t bss_end = 0x2060;
} // namespace state

constexpr uint32_t tag = kit::four_cc("BILL");
constexpr int32_t pool_size_parameter = 13;
constexpr int32_t default_pool_size = 100;
constexpr uint32_t no_billboard = 0xFFFF;
constexpr int32_t view_order = 50;

/// QzBillboard (120 bytes).
namespace billboard {
constexpr uint32_t kind = 0x00;        // byte: 1 fixed frame, 2 upright, 3 facing
constexpr uint32_t in_use = 0x01;      // byte
constexpr uint32_t quad_shown = 0x02;  // byte: 0 draws nothing but the hooks
constexpr uint32_t active = 0x03;      // byte: 0 ignored by the view pass and the queries
constexpr uint32_t centred = 0x04;     // byte: 0 rises from its position, else centred on it
constexpr uint32_t mirror_s = 0x05;    // byte
constexpr uint32_t mirror_t = 0x06;    // byte
constexpr uint32_t sequence = 0x08;    // u16: texture sequence player, 255 none
constexpr uint32_t texture = 0x0A;     // u16: 'QZTX' id, 0xFFF none
constexpr uint32_t radius = 0x0C;      // f32: bounding sphere about the position
constexpr uint32_t rotation = 0x10;    // f32: texture rotation value, 0 unturned
constexpr uint32_t scale = 0x14;       // f32 x3
constexpr uint32_t distance = 0x20;    // f32: not drawn from farther away
constexpr uint32_t colour = 0x24;      // byte x4: red, green, blue, alpha
constexpr uint32_t alpha = 0x27;       // byte: 0 not drawn
constexpr uint32_t mask = 0x28;        // u32: category bits the queries match
constexpr uint32_t vertex_mark = 0x2C; // s16: 1 + this frame's first vertex, 0 none yet
constexpr uint32_t frame = 0x30;       // f32[16]: rows 0..2 the axes, row 3 the position
constexpr uint32_t position = 0x60;    // f32 x3 (row 3 of the frame)
constexpr uint32_t before_draw = 0x70; // u32: guest function called before the quad, 0 none
constexpr uint32_t after_draw = 0x74;  // u32: guest function called after the quad, 0 none
constexpr uint32_t bytes = 120;
constexpr uint8_t fixed_frame = 1;
constexpr uint8_t upright = 2;
constexpr uint8_t facing = 3;
constexpr uint16_t no_sequence = 255;
constexpr uint16_t no_texture = 0x0FFF;
} // namespace billboard

/// The keys of qzBillSet; 0 or any key above 15 ends the list.
namespace key {
constexpr int32_t end = 0;
constexpr int32_t position = 1;    // 3 doubles
constexpr int32_t active = 2;      // int
constexpr int32_t kind = 3;        // int: 1, 2 or 3, others read and ignored
constexpr int32_t sequence = 4;    // int
constexpr int32_t texture = 5;     // int
constexpr int32_t centred = 6;     // int; the radius follows
constexpr int32_t scale = 7;       // 3 doubles; the radius follows
constexpr int32_t colour = 8;      // 4 doubles in 0..1
constexpr int32_t mask = 9;        // int
constexpr int32_t distance = 10;   // double
constexpr int32_t rotation = 11;   // double
constexpr int32_t alpha = 12;      // double in 0..1
constexpr int32_t quad_shown = 13; // int
constexpr int32_t mirror_s = 14;   // int
constexpr int32_t mirror_t = 15;   // int
constexpr int32_t last = 15;
} // namespace key

/// The render-state bits of a draw.
constexpr uint32_t draw_set_bits = 0x04E20FFFu;
constexpr uint32_t draw_clear_bits = 0x99140000u;
constexpr uint32_t translucent_bits = 0x04800000u;

/// The record of billboard `index` (unchecked).
inline kit::GuestRecord billboard_record(uint8_t* rdram, int32_t index) {
    return {rdram, module.cells(rdram).u32(state::records) + static_cast<uint32_t>(index) * billboard::bytes};
}

/// A float converted to an unsigned integer as the module does it for colour bytes and
/// texture coordinates: truncated towards zero, a result below zero all ones (so 255 as
/// a byte, 0xFFFF as a coordinate); from 2^31 up (and NaN) the console's unsigned
/// conversion, which subtracts 2^31 first and sets the top bit again.
inline uint32_t unsigned_truncation(float value) {
    constexpr float top_bit = 2147483648.0f;
    if (!(value < top_bit)) {
        return static_cast<uint32_t>(trelic::truncate_to_word(value - top_bit)) | 0x80000000u;
    }
    const int32_t whole = trelic::truncate_to_word(value);
    return whole < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(whole);
}

} // namespace game::effects::billboards
