// The frame vertex buffer: its start and stop, the frame switch, adding vertices,
// marks and ranges, and drawing through the geometry builder.
#include "game/engine/render_core/frame_vertices.h"

#include "game/engine/render_core/engine_exports.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace game::engine::frame_vertices {

// Gathers vertices one at a time into one of two heap buffers and draws runs of them through the
// geometry module. The usual path is to set a mark, add vertices, then draw from the mark to the
// current count; an explicit range can replace the mark until the next vertex is added. Start-up
// allocates the buffers, acquires the three modules it calls and hooks a callback into the
// graphics manager's begin-frame list, which empties the count and switches buffers. All state
// lives in the module's cells in guest memory, so every routine works on the same count, marks and
// range.
const kit::GuestModule module(kit::four_cc("DGEO"), routines(), code_bytes, exports);

} // namespace game::engine::frame_vertices

namespace frame_vertices_cpp {

using namespace game::engine;
using namespace game::engine::frame_vertices;
using game::kit::GuestCall;
using game::kit::GuestRecord;
using game::kit::acquire_module;
using game::kit::call_module_slot;
using game::kit::engine_fill_memory;
using game::kit::engine_heap_allocate_aligned;
using game::kit::engine_heap_free;
using game::kit::engine_parameter_block;
using game::kit::four_cc;
using game::kit::release_module;

namespace {

// Start-up and shutdown both look the list up here, so the callback is removed from the list it
// was added to. The graphics module's handle must be in its cell at the time of the call.
uint32_t begin_frame_list(uint8_t* rdram, trelic_context* ctx) {
    return call_module_slot(rdram, ctx, module.address_of(graphics_module), gmgr_slot::get_callback_list,
                     {gmgr_callback_list::begin_frame})
        .v0;
}

/// Where a draw starts and ends in the current buffer: the explicit range when there
/// is one (it becomes the primitive's mark), else from the mark to the count. A
/// range that leaves the buffer draws nothing.
struct Span {
    bool valid;
    int32_t first;
    // One past the last vertex, so end - first is the number drawn.
    int32_t end;
};

// Example with capacity 100: mark 4 and count 10 give 4 to 10, six vertices. If a range of 2 to 6
// is set, that wins and the mark becomes 2.
Span take_span(uint8_t* rdram, uint32_t mark_cell) {
    const GuestRecord cells = module.cells(rdram);
    int32_t first = cells.s16(mark_cell);
    int32_t end = cells.s16(count);
    // Only range_first tells whether a range is set. It is not cleared here, so several draws in a
    // row can use the same range.
    if (cells.s16(range_first) != -1) {
        first = cells.s16(range_first);
        end = cells.s16(range_end);
        cells.set_u16(mark_cell, static_cast<uint16_t>(first));
    }
    const int32_t room = cells.s32(capacity);
    // first may equal the capacity: that is the empty span at the very end of the buffer.
    return {first >= 0 && first <= room && end <= room, first, end};
}

uint32_t span_vertices(uint8_t* rdram, const Span& span) {
    // Vertex 4 lies 4 * 16 = 64 bytes into the buffer. Call this only for a valid span, since the
    // index is not checked again.
    return module.cells(rdram).u32(current_buffer) + static_cast<uint32_t>(span.first) * vertex_bytes;
}

// Shared by strip and fan, which differ only in mark cell and export slot. The grid has its own
// copy of these steps because its call puts four more arguments in front.
void draw_through_geometry(uint8_t* rdram, trelic_context* ctx, uint32_t mark_cell, uint32_t slot) {
    const uint32_t cursor =
        call_module_slot(rdram, ctx, module.address_of(graphics_module), gmgr_slot::get_list_cursor).v0;
    const Span span = take_span(rdram, mark_cell);
    if (!span.valid) {
        return;
    }
    // The record is passed by guest address, so it has to sit on the guest stack; frame must stay
    // in scope until the geometry call has returned.
    game::kit::GuestStackFrame frame(ctx, game::engine::geometry_builder::info::record_bytes);
    const uint32_t info = frame.reserve(game::engine::geometry_builder::info::record_bytes);
    GuestCall(rdram, ctx)
        .signed_word(span.end - span.first)
        .word(span_vertices(rdram, span))
        .word(info)
        .word(cursor)
        .call_export(module.cells(rdram).u32(geometry_module), slot);
}

} // namespace

TRELIC_FUNC void qzDgeoInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const GuestRecord cells = module.cells(rdram);
    const uint32_t parameters = engine_parameter_block(rdram, ctx, parameter::frame_vertices);
    // The capacity is the first word of the parameter block. A missing block and a stored 0 both
    // lead to the default of 100 vertices, or 1600 bytes per buffer.
    int32_t room = parameters != 0 ? game::kit::guest_s32(rdram, parameters) : 0;
    room = room != 0 ? room : default_capacity;
    const uint32_t bytes = static_cast<uint32_t>(room) * vertex_bytes;
    bool allocated = true;
    // Both allocations are attempted even if the first fails, so both cells get a definite value,
    // a pointer or 0.
    for (const uint32_t cell : {buffer_0, buffer_1}) {
        const uint32_t buffer = engine_heap_allocate_aligned(rdram, ctx, bytes, 16);
        if (buffer != 0) {
            engine_fill_memory(rdram, ctx, buffer, 0, bytes);
        }
        allocated = allocated && buffer != 0;
        cells.set_u32(cell, buffer);
    }
    // MENDED: without both buffers every vertex is refused, as when full, never written at address 0.
    cells.set_s32(capacity, allocated ? room : 0);
    cells.set_u16(buffer_index, 0);
    cells.set_u32(current_buffer, cells.u32(buffer_0));
    cells.set_u16(count, 0);
    // Reads back as -1 through s16, the value that means no range.
    cells.set_u16(range_first, 0xFFFF);
    cells.set_u16(range_end, 0xFFFF);
    cells.set_u32(geometry_module, acquire_module(rdram, ctx, four_cc("GEOM")));
    cells.set_u32(callbacks_module, acquire_module(rdram, ctx, four_cc("CBCK")));
    cells.set_u32(graphics_module, acquire_module(rdram, ctx, four_cc("GMGR")));
    // Has to follow the three acquires: the call goes through the CBCK handle, and
    // begin_frame_list through the GMGR handle. The two trailing zeros are before and order, so
    // the callback is appended.
    call_module_slot(rdram, ctx, module.address_of(callbacks_module), cbck_slot::add,
              {begin_frame_list(rdram, ctx), module.address_of(qzDgeoFrameCallback_offset), 0, 0});
}

TRELIC_FUNC void qzDgeoShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord cells = module.cells(rdram);
    // Unhooking comes first, while the CBCK and GMGR handles are still held; both are needed to
    // find the list and remove the callback.
    call_module_slot(rdram, ctx, module.address_of(callbacks_module), cbck_slot::remove,
              {begin_frame_list(rdram, ctx), module.address_of(qzDgeoFrameCallback_offset)});
    engine_heap_free(rdram, ctx, cells.u32(buffer_0));
    engine_heap_free(rdram, ctx, cells.u32(buffer_1));
    release_module(rdram, ctx, four_cc("GEOM"));
    cells.set_u32(geometry_module, 0);
    release_module(rdram, ctx, four_cc("CBCK"));
    cells.set_u32(callbacks_module, 0);
    release_module(rdram, ctx, four_cc("GMGR"));
    cells.set_u32(graphics_module, 0);
}

// Returns the index of the new vertex. When the buffer is full nothing is written and the
// unchanged count comes back: with capacity 100 the last vertex returns 99 and further calls
// return 100.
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
    vertex.set_u16(0, static_cast<uint16_t>(args.word(0)));
    vertex.set_u16(2, static_cast<uint16_t>(args.word(1)));
    vertex.set_u16(4, static_cast<uint16_t>(args.word(2)));
    // Offset 6 is skipped; the fill at start-up set that halfword to 0.
    vertex.set_u16(8, static_cast<uint16_t>(args.word(3)));
    vertex.set_u16(10, static_cast<uint16_t>(args.word(4)));
    for (uint32_t i = 0; i < 4; ++i) {
        vertex.set_u8(12 + i, static_cast<uint8_t>(args.word(5 + static_cast<int>(i))));
    }
    cells.set_u16(count, static_cast<uint16_t>(added + 1));
    // A new vertex cancels the explicit range, so the next draw goes by its mark again. range_end
    // can stay, as it is ignored while range_first is -1.
    cells.set_u16(range_first, 0xFFFF);
    game::kit::return_signed(ctx, added);
}

// Takes a start and a length but stores a start and an end: 4 and 6 become 4 to 10. A start of -1
// amounts to clearing the range.
TRELIC_FUNC void qzDgeoSetRange(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const auto first = static_cast<int16_t>(args.word(0));
    const auto span = static_cast<int16_t>(args.word(1));
    module.cells(rdram).set_u16(range_first, static_cast<uint16_t>(first));
    module.cells(rdram).set_u16(range_end, static_cast<uint16_t>(first + span));
}

// Remembers where the next vertex will go, so a later fan draw begins there. The three marks are
// separate cells; setting one leaves the other two alone.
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
    // Read before the cursor call, which sets up arguments of its own in the same context.
    const uint32_t dims[] = {args.word(0), args.word(1), args.word(2), args.word(3)};
    const uint32_t cursor =
        call_module_slot(rdram, ctx, module.address_of(graphics_module), gmgr_slot::get_list_cursor).v0;
    const Span span = take_span(rdram, grid_mark);
    if (!span.valid) {
        return;
    }
    game::kit::GuestStackFrame frame(ctx, game::engine::geometry_builder::info::record_bytes);
    const uint32_t info = frame.reserve(game::engine::geometry_builder::info::record_bytes);
    GuestCall call(rdram, ctx);
    for (const uint32_t dim : dims) {
        // Keeps the low 16 bits with their sign: 0xFFFF is passed on as -1.
        call.signed_word(static_cast<int16_t>(dim));
    }
    call.signed_word(span.end - span.first)
        .word(span_vertices(rdram, span))
        .word(info)
        .word(cursor)
        .call_export(module.cells(rdram).u32(geometry_module), geom_slot::draw_grid);
}

// Empties the count in any case, but changes buffers only for a nonzero argument. The marks are
// left as they were, so they need setting again before the new frame's draws.
TRELIC_FUNC void qzDgeoSwapBuffers(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord cells = module.cells(rdram);
    cells.set_u16(count, 0);
    if (game::kit::Arguments(rdram, ctx).word(0) != 0) {
        // Flips between 0 and 1; the vertices of the frame just ended stay intact in the other
        // buffer until the next switch.
        const uint16_t index = cells.u16(buffer_index) ^ 1;
        cells.set_u16(buffer_index, index);
        cells.set_u32(current_buffer, cells.u32(index == 0 ? buffer_0 : buffer_1));
    }
}

// Ignores the argument that the list passes in and always asks for a real switch.
TRELIC_FUNC void qzDgeoFrameCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    GuestCall(rdram, ctx).word(1).call(module.address_of(qzDgeoSwapBuffers_offset));
}

} // namespace frame_vertices_cpp
