// The timing strips: a ruler of eight boxes, each about a sixtieth of a second at 2000
// pixels a second, and under it four rows of strips, one per task kind and list, from
// each task's start to its end in the four frames from the ring's oldest, placed by
// their time since that frame began.
#include "game/engine/render_core/console_float.h"
#include "game/engine/ui/debug_display.h"
#include "game/engine/ui/debug_display_event_ring.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace debug_display_stripes_cpp {

using namespace game::engine::debug_display;
using game::kit::GuestCall;

namespace {

/// A strip's column: 2000 pixels a second from the ruler's left edge.
int16_t strip_x(float seconds) {
    return static_cast<int16_t>(game::engine::truncate_to_word(strip_origin_x + seconds * 1000.0f * 2.0f));
}

uint32_t screen_width(uint8_t* rdram, trelic_context* ctx) {
    return neighbours.call(rdram, ctx, state::graphics_module, gmgr_slot::get_screen_width).v0 & 0xFFFF;
}

void set_colour(uint8_t* rdram, trelic_context* ctx, float r, float g, float b, float a) {
    neighbours.call(GuestCall(rdram, ctx).single(r).single(g).single(b).single(a), state::graphics_module,
                    gmgr_slot::set_prim_fill_color_f);
}

/// The render state the strips and the ruler draw in: no texture, none of the modes of
/// the clear mask.
void push_flat_state(uint8_t* rdram, trelic_context* ctx, uint32_t cleared_modes) {
    neighbours.call(rdram, ctx, state::render_state_module, stat_slot::push);
    neighbours.call(rdram, ctx, state::render_state_module, stat_slot::set_flags, {0x00000FFFu});
    neighbours.call(rdram, ctx, state::render_state_module, stat_slot::clear_flags, {cleared_modes});
}

struct Row {
    EventList list;
    int32_t start_code;
    uint32_t y;
    uint32_t red, green, blue;
};

constexpr Row rows[] = {
    {EventList::a, event_code::gfx_started, 60, 0, 0, 255},
    {EventList::a, event_code::audio_started, 55, 255, 0, 255},
    {EventList::b, event_code::gfx_started, 50, 0, 255, 0},
    {EventList::b, event_code::audio_started, 45, 255, 0, 0},
};

} // namespace

TRELIC_FUNC void qzDebugDrawStrip(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const float start = args.single();
    const float end = args.single();
    const int32_t y = static_cast<int16_t>(args.word());
    const uint32_t red = args.word() & 0xFF;
    const uint32_t green = args.word() & 0xFF;
    const uint32_t blue = args.word() & 0xFF;
    if (start < 0.0f) {
        return;
    }
    const int32_t x0 = strip_x(start);
    int32_t x1 = strip_x(end);
    const int32_t width = static_cast<int32_t>(screen_width(rdram, ctx));
    // QUIRK: a start on the column just past the screen's last still goes to GEOM, which clamps it.
    if (x1 < x0 || x0 > width) {
        return;
    }
    if (x1 >= width) {
        x1 = width - 1;
    }
    if (x0 == x1) {
        x1 = x0 + 1;
    }
    set_colour(rdram, ctx, static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
               static_cast<float>(blue) / 255.0f, 1.0f);
    neighbours.call(rdram, ctx, state::geometry_module, geom_slot::fill_rect,
                    {static_cast<uint32_t>(x0), static_cast<uint32_t>(y), static_cast<uint32_t>(x1),
                     static_cast<uint32_t>(y + 2)});
}

TRELIC_FUNC void qzDebugDrawSpanRow(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const EventList list = args.word(0) == 0 ? EventList::a : EventList::b;
    const bool audio = args.signed_word(1) == event_code::audio_started;
    const int32_t start_code = audio ? event_code::audio_started : event_code::gfx_started;
    const int32_t end_code = audio ? event_code::audio_done : event_code::gfx_rsp_done;
    const uint32_t y = args.word(2) & 0xFFFF;
    const uint32_t red = args.word(3);
    const uint32_t green = args.word(4);
    const uint32_t blue = args.word(5);
    const double window_start = frame_start(rdram, oldest_frame(rdram));
    const auto strip = [&](double from, double to) {
        module.call(GuestCall(rdram, ctx)
                        .single(static_cast<float>(from))
                        .single(static_cast<float>(to))
                        .word(y)
                        .word(red)
                        .word(green)
                        .word(blue),
                    qzDebugDrawStrip_offset);
    };

    // A task already running when the window began shows as a strip from its left edge.
    for_window_events(rdram, list, carried_frames, [&](const RingEvent& event) {
        if (event.code != start_code && event.code != end_code) {
            return false;
        }
        if (event.code == end_code) {
            strip(0.0, event.time - window_start);
        }
        return true;
    });
    // A task that ends in the current frame waits for a later window's carried-over strip.
    bool pending = false;
    double started = 0.0;
    for_window_events(rdram, list, search_frames, [&](const RingEvent& event) {
        if (!pending && event.code == start_code) {
            pending = true;
            started = event.time;
        } else if (pending && event.code == end_code) {
            strip(started - window_start, event.time - window_start);
            pending = false;
        }
        return false;
    });
}

TRELIC_FUNC void qzDebugDrawSpanRows(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (const Row& row : rows) {
        module.call(rdram, ctx, qzDebugDrawSpanRow_offset,
                    {row.list == EventList::a ? 0u : 1u, static_cast<uint32_t>(row.start_code), row.y, row.red,
                     row.green, row.blue});
    }
}

TRELIC_FUNC void qzDebugDrawRuler(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    push_flat_state(rdram, ctx, 0x80F00000u);
    const float grey = module.cells(rdram).f32(state::ruler_grey);
    for (uint32_t box = 0; box + 1 < ruler_edges.size(); ++box) {
        const float level = box % 2 == 0 ? 0.0f : grey;
        set_colour(rdram, ctx, level, level, level, 1.0f);
        neighbours.call(rdram, ctx, state::geometry_module, geom_slot::fill_rect,
                        {static_cast<uint32_t>(ruler_edges[box]), static_cast<uint32_t>(ruler_bottom),
                         static_cast<uint32_t>(ruler_edges[box + 1]), static_cast<uint32_t>(ruler_top)});
    }
    neighbours.call(rdram, ctx, state::render_state_module, stat_slot::pop);
}

TRELIC_FUNC void qzDebugDrawTaskPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t width = screen_width(rdram, ctx);
    const uint32_t height =
        neighbours.call(rdram, ctx, state::graphics_module, gmgr_slot::get_screen_height).v0 & 0xFFFF;
    game::kit::GuestStackFrame frame(ctx, 2 * 64 + 16);
    const uint32_t projection = frame.reserve(64, 8);
    const uint32_t view = frame.reserve(64, 8);
    // A screen camera: one unit a pixel, y up from the bottom line.
    neighbours.call(GuestCall(rdram, ctx)
                        .word(projection)
                        .single(0.0f)
                        .single(static_cast<float>(width))
                        .single(0.0f)
                        .single(static_cast<float>(height)),
                    state::matrix_module, fmtx_slot::ortho_2d);
    neighbours.call(rdram, ctx, state::matrix_module, fmtx_slot::set_projection, {projection});
    neighbours.call(rdram, ctx, state::matrix_module, fmtx_slot::identity, {view});
    neighbours.call(rdram, ctx, state::matrix_module, fmtx_slot::set_view, {view});
    // QUIRK: the page pushes the full-screen viewport and never pops it, as the game does.
    neighbours.call(rdram, ctx, state::graphics_module, gmgr_slot::push_viewport, {0, width - 1, 0, height - 1});
    module.call(rdram, ctx, qzDebugDrawRuler_offset);
    module.call(rdram, ctx, qzDebugNopTaskStep_offset);
    // The rows leave the mode word's top bit as it is.
    push_flat_state(rdram, ctx, 0x00F00000u);
    module.call(rdram, ctx, qzDebugDrawSpanRows_offset);
    neighbours.call(rdram, ctx, state::render_state_module, stat_slot::pop);
}

TRELIC_FUNC void qzDebugNopTaskStep(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

} // namespace debug_display_stripes_cpp
