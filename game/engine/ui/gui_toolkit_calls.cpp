// The helpers every ugui concern shares: the upper-casing name copy, GMGR's screen and
// frame time, CONT's press test, DGEO's polygon, and the module's own panel and text routines.
#include "game/engine/ui/gui_toolkit_calls.h"

#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"

namespace game::engine::gui_toolkit {

// Carries the small jobs the toolkit's drawing and input code would otherwise repeat, mostly by
// turning typed C++ arguments into guest calls and reading the answer back from the result
// registers. Calls to other modules go through `neighbours` with a module's state and a slot,
// while calls to the toolkit's own routines go through `module` with an offset. On the input side,
// pointer_input unpacks an update's arguments once, and the result is then tested against a
// rectangle or handed on to child widgets. Nothing is kept here between calls.
void copy_upper_case_name(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source, uint32_t bytes) {
    kit::GuestStackFrame frame(ctx, 32);
    const uint32_t buffer = frame.reserve(32);
    for (uint32_t i = 0; i < bytes; ++i) {
        const uint8_t byte = kit::guest_u8(rdram, source + i);
        // Only the byte's value is tested: 'b' (98) becomes 66, 'B', while digits, the underscore
        // (95) and a zero byte pass unchanged. A zero byte does not end the loop either.
        kit::guest_put_u8(rdram, buffer + i, byte > 96 ? static_cast<uint8_t>(byte - 32) : byte);
    }
    kit::engine_copy_memory(rdram, ctx, destination, buffer, bytes);
}

PointerInput pointer_input(uint8_t* rdram, trelic_context* ctx) {
    const kit::Arguments args(rdram, ctx);
    // Word 0 is left to the caller. The position is cut to signed 16 bits, so 0xFFFF arrives as
    // -1, and the stick words stay raw bits for passing on.
    return {static_cast<uint8_t>(args.word(1)), static_cast<int16_t>(args.word(2)), static_cast<int16_t>(args.word(3)),
            args.word(4),                       args.word(5),                       args.word(6)};
}

bool pointer_inside(const kit::GuestRecord& record, uint32_t edges, const PointerInput& input) {
    // Each test rejects one side, so both edges count as inside: with x0 = 10 and x1 = 20, x = 20
    // is accepted and 21 is not. A rectangle whose x1 is below its x0 holds no point.
    return !(input.x < record.s16(edges) || record.s16(edges + 2) < input.x || input.y < record.s16(edges + 4) ||
             record.s16(edges + 6) < input.y);
}

int32_t last_child_answering(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& parent, uint32_t children,
                             int32_t count, uint32_t routine_offset, const PointerInput& input) {
    int32_t answered = -1;
    // The loop does not stop at the first answer, so later children still get their call; if
    // children 0 and 2 answer, the result is 2. A count of zero or less leaves -1.
    for (int32_t k = 0; k < count; ++k) {
        const uint32_t child = parent.u32(children + 4 * static_cast<uint32_t>(k));
        if (module.call(rdram, ctx, routine_offset,
                        {child, input.port, static_cast<uint32_t>(input.x), static_cast<uint32_t>(input.y), input.pressed,
                         input.stick_x, input.stick_y})
                .v0 != 0) {
            answered = k;
        }
    }
    return answered;
}

int32_t screen_width(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<int32_t>(
        neighbours.call(rdram, ctx, state::graphics_manager, gmgr_slot::get_screen_width).v0);
}

int32_t screen_height(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<int32_t>(
        neighbours.call(rdram, ctx, state::graphics_manager, gmgr_slot::get_screen_height).v0);
}

float frame_time(uint8_t* rdram, trelic_context* ctx) {
    // The routine returns a float, so the answer is read from f0 and not from v0 as in the two
    // calls above.
    return neighbours.call(rdram, ctx, state::graphics_manager, gmgr_slot::get_frame_time).f0;
}

bool button_pressed(uint8_t* rdram, trelic_context* ctx, uint8_t port, uint32_t mask) {
    return neighbours.call(rdram, ctx, state::controller, cont_slot::is_pressed, {port, mask}).v0 != 0;
}

void draw_panel(uint8_t* rdram, trelic_context* ctx, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t border,
                Colour colour) {
    module.call(rdram, ctx, qzGuiDrawPanel_offset,
                {static_cast<uint32_t>(x0), static_cast<uint32_t>(x1), static_cast<uint32_t>(y0),
                 static_cast<uint32_t>(y1), static_cast<uint32_t>(border), colour.r, colour.g, colour.b, colour.a});
}

void draw_text_centred(uint8_t* rdram, trelic_context* ctx, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                       uint32_t text, Colour colour) {
    module.call(rdram, ctx, qzGuiDrawTextCentred_offset,
                {static_cast<uint32_t>(x0), static_cast<uint32_t>(x1), static_cast<uint32_t>(y0),
                 static_cast<uint32_t>(y1), text, colour.r, colour.g, colour.b, colour.a});
}

void fill_polygon(uint8_t* rdram, trelic_context* ctx, std::initializer_list<Point> points, Colour colour) {
    // mark_fan has to come before the first vertex and draw_fan after the last. The vertices go in
    // as listed, so the caller must list the corners in order around the outline.
    neighbours.call(rdram, ctx, state::frame_vertices, dgeo_slot::mark_fan);
    for (const Point& point : points) {
        neighbours.call(rdram, ctx, state::frame_vertices, dgeo_slot::add_vertex,
                        {static_cast<uint32_t>(point.x), static_cast<uint32_t>(point.y), 0, 0, 0, colour.r, colour.g,
                         colour.b, colour.a});
    }
    neighbours.call(rdram, ctx, state::frame_vertices, dgeo_slot::draw_fan);
}

} // namespace game::engine::gui_toolkit
