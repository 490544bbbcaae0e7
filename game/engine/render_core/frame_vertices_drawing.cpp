// The frame vertex buffer at work: the frame switch, adding vertices, marks and
// ranges, and drawing through the geometry builder.
#include "game/engine/render_core/frame_vertices.h"

#include "game/engine/render_core/engine_exports.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace frame_vertices_drawing_cpp {

using namespace game::engine;
using namespace game::engine::frame_vertices;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace {

/// Where a draw starts and ends in the current buffer: the explicit range when there
/// is one (it becomes the primitive's mark), else from the mark to the count. A
/// range that leaves the buffer draws nothing.
struct Span {
    // False when the span does not fit the buffer's capacity; callers then return without calling
    // the geometry module.
    bool valid;
    int32_t first;
    // Exclusive end: first 3 and end 7 cover vertices 3 to 6.
    int32_t end;
};

// Reads the mark named by mark_cell and may also rewrite it, so a draw with an explicit range has
// a lasting effect on that primitive's mark.
Span take_span(uint8_t* rdram, uint32_t mark_cell) {
    const GuestRecord cells = module.cells(rdram);
    int32_t first = cells.s16(mark_cell);
    int32_t end = cells.s16(count);
    if (cells.s16(range_first) != -1) {
        first = cells.s16(range_first);
        end = cells.s16(range_end);
        // The mark follows the range. Once a new vertex has cancelled the range, a draw without a
        // fresh mark starts from this position.
        cells.set_u16(mark_cell, static_cast<uint16_t>(first));
    }
    const int32_t room = cells.s32(capacity);
    // The limit is the capacity, not the count, so a range may reach vertices beyond those added
    // since the last switch.
    return {first >= 0 && first <= room && end <= room, first, end};
}

uint32_t span_vertices(uint8_t* rdram, const Span& span) {
    // Always addresses the buffer being filled now; a span taken before a buffer switch would
    // point into the wrong one afterwards.
    return module.cells(rdram).u32(current_buffer) + static_cast<uint32_t>(span.first) * vertex_bytes;
}

void draw_through_geometry(uint8_t* rdram, trelic_context* ctx, uint32_t mark_cell, uint32_t slot) {
    // neighbours is given the cell that holds the module's handle, not the handle itself.
    const uint32_t cursor =
        neighbours.call(rdram, ctx, graphics_module, gmgr_slot::get_list_cursor).v0;
    const Span span = take_span(rdram, mark_cell);
    if (!span.valid) {
        return;
    }
    game::kit::GuestStackFrame frame(ctx, game::engine::geometry_builder::info::record_bytes);
    // Scratch space for the geometry routine, reserved only once the span is known to be valid.
    const uint32_t info = frame.reserve(game::engine::geometry_builder::info::record_bytes);
    neighbours.call(rdram, ctx, geometry_module, slot,
                    {static_cast<uint32_t>(span.end - span.first), span_vertices(rdram, span), info, cursor});
}

} // namespace

// Appends at the current count and returns that index, which callers can use as the start for
// qzDgeoSetRange. A capacity of 0 refuses every vertex and returns 0.
TRELIC_FUNC void qzDgeoAddVertex(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord cells = module.cells(rdram);
    const int16_t added = cells.s16(count);
    if (added >= cells.s32(capacity)) {
        game::kit::return_signed(ctx, added);
        return;
    }
    const GuestRecord vertex(rdram, cells.u32(current_buffer) + static_cast<uint32_t>(added) * vertex_bytes);
    // The first five arguments are cut to halfwords at offsets 0, 2, 4, 8 and 10, and the next
    // four to bytes at 12 to 15, which fills the 16-byte vertex except for offset 6.
    vertex.set_u16(0, static_cast<uint16_t>(args.word(0)));
    vertex.set_u16(2, static_cast<uint16_t>(args.word(1)));
    vertex.set_u16(4, static_cast<uint16_t>(args.word(2)));
    vertex.set_u16(8, static_cast<uint16_t>(args.word(3)));
    vertex.set_u16(10, static_cast<uint16_t>(args.word(4)));
    for (uint32_t i = 0; i < 4; ++i) {
        vertex.set_u8(12 + i, static_cast<uint8_t>(args.word(5 + static_cast<int>(i))));
    }
    cells.set_u16(count, static_cast<uint16_t>(added + 1));
    // Without this, a range set earlier would go on overriding the marks and the new vertex might
    // never be drawn.
    cells.set_u16(range_first, 0xFFFF);
    game::kit::return_signed(ctx, added);
}

TRELIC_FUNC void qzDgeoSetRange(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const auto first = static_cast<int16_t>(args.word(0));
    const auto span = static_cast<int16_t>(args.word(1));
    module.cells(rdram).set_u16(range_first, static_cast<uint16_t>(first));
    // Stored as an exclusive end: start 10 with length 4 gives 14.
    module.cells(rdram).set_u16(range_end, static_cast<uint16_t>(first + span));
}

// Call this before adding the fan's vertices. Drawing does not move the mark, so a second fan
// without a new mark begins at the same vertex.
TRELIC_FUNC void qzDgeoMarkFan(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u16(fan_mark, module.cells(rdram).u16(count));
}

TRELIC_FUNC void qzDgeoMarkGrid(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u16(grid_mark, module.cells(rdram).u16(count));
}

TRELIC_FUNC void qzDgeoMarkStrip(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u16(strip_mark, module.cells(rdram).u16(count));
}

// Draws what was added since qzDgeoMarkStrip, or the explicit range if one is set.
TRELIC_FUNC void qzDgeoDrawStrip(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    draw_through_geometry(rdram, ctx, strip_mark, geom_slot::draw_strip);
}

TRELIC_FUNC void qzDgeoDrawFan(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    draw_through_geometry(rdram, ctx, fan_mark, geom_slot::draw_fan);
}

TRELIC_FUNC void qzDgeoDrawGrid(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // The four leading arguments belong to the caller; they are saved here because the cursor call
    // below uses the same context.
    const uint32_t dims[] = {args.word(0), args.word(1), args.word(2), args.word(3)};
    const uint32_t cursor =
        neighbours.call(rdram, ctx, graphics_module, gmgr_slot::get_list_cursor).v0;
    const Span span = take_span(rdram, grid_mark);
    if (!span.valid) {
        return;
    }
    game::kit::GuestStackFrame frame(ctx, game::engine::geometry_builder::info::record_bytes);
    const uint32_t info = frame.reserve(game::engine::geometry_builder::info::record_bytes);
    GuestCall call(rdram, ctx);
    for (const uint32_t dim : dims) {
        // The four values come first, ahead of the count, vertices, info and cursor that strip and
        // fan also pass. The order of these calls is the order of the arguments.
        call.signed_word(static_cast<int16_t>(dim));
    }
    call.signed_word(span.end - span.first).word(span_vertices(rdram, span)).word(info).word(cursor);
    // Sends the call built up above, since eight arguments were queued on it one by one.
    neighbours.call(call, geometry_module, geom_slot::draw_grid);
}

TRELIC_FUNC void qzDgeoSwapBuffers(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord cells = module.cells(rdram);
    // The count restarts even when the buffer is kept; in that case new vertices overwrite the old
    // ones from index 0.
    cells.set_u16(count, 0);
    if (game::kit::Arguments(rdram, ctx).word(0) != 0) {
        const uint16_t index = cells.u16(buffer_index) ^ 1;
        cells.set_u16(buffer_index, index);
        // Index 0 stands for buffer_0 and 1 for buffer_1. current_buffer caches that choice and
        // must change together with buffer_index.
        cells.set_u32(current_buffer, cells.u32(index == 0 ? buffer_0 : buffer_1));
    }
}

// Hooked into the begin-frame list at start-up; the 1 makes the swap routine change buffers as
// well as reset the count.
TRELIC_FUNC void qzDgeoFrameCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.call(rdram, ctx, qzDgeoSwapBuffers_offset, {1});
}

} // namespace frame_vertices_drawing_cpp
