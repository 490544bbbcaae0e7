// The rev counter: a 90 x 90 dial (two tiles of 90 x 45) seen through a 32 x 32 window
// and moved so that the needle's end stays inside it, the red needle with its shadow, and
// the frame picture over them.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "game/engine/textures/texture_scrolling.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/player_calls.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace player_rev_counter_cpp {

using namespace game::vehicle::player;
namespace kit = game::kit;

constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t z_axis = 0x7A; // 'z'
// Twice this is 58, the 90 pixels of the dial less the 32 of the window: the furthest the dial can
// shift with the window still inside it.
constexpr float needle_reach = 29.0f;
constexpr float window = 32.0f;
constexpr float dial_half = 45.0f;
constexpr int32_t tile_height = 45;
constexpr uint32_t frame_picture = 73;
constexpr uint32_t plain_picture = 4095;
constexpr uint32_t needle_mode = 0x00400000;
namespace scrolling = game::engine::texture_scrolling;
namespace scroll = scrolling::scroll;

uint32_t word(int32_t value) {
    return static_cast<uint32_t>(value);
}

int32_t truncated(float value) {
    return trelic::truncate_to<int32_t>(value);
}

/// A texture offset brought into 0.0 .. 32.0, the window's period.
float in_window(float value) {
    // Whole periods are added or taken away: -15 becomes 17 and 58 becomes 26. Exactly 32.0 stays
    // as it is, so both ends of the range can come out.
    while (value < 0.0f) {
        value += window;
    }
    while (value > window) {
        value -= window;
    }
    return value;
}

// The corners are inclusive pixels, and the texture coordinates are fractions of the picture from
// 0.0 to 1.0.
void draw_rect(uint8_t* rdram, trelic_context* ctx, int32_t x0, int32_t x1, int32_t y0, int32_t y1, float u0, float u1,
               float v0, float v1) {
    slot_call(rdram, ctx, module_words::render_state, stat_slot::draw_rect,
              {word(x0), word(x1), word(y0), word(y1), float_bits(u0), float_bits(u1), float_bits(v0), float_bits(v1)});
}

// x1 and y1 are the last pixels inside the window, x + 31 and y + 31, not the first ones past it.
struct Window {
    int32_t x;
    int32_t y;
    int32_t x1;
    int32_t y1;
};

/// Tile k of the dial, its top at `top`, the dial's left edge at `left`.
void draw_tile(uint8_t* rdram, trelic_context* ctx, const Window& w, uint32_t tile, int32_t left, int32_t top) {
    const uint32_t texture = kit::engine_asset_get(rdram, ctx, texture_type, tile);
    // MENDED: a tile the directory lacks gave 0, and one without a scroll record 0 too; the
    // game wrote its scroll fields from address 0 on. Such a tile is not drawn.
    const uint32_t d = texture == 0 ? 0 : kit::guest_word(rdram, texture + scrolling::texture::scroll_b);
    if (d == 0) {
        return;
    }
    // The dial's tiles hold still: the window's offsets place them.
    const kit::GuestRecord record(rdram, d);
    record.set_u8(scroll::mode_s, scrolling::mode::hold);
    record.set_u8(scroll::mode_t, scrolling::mode::hold);
    record.set_f32(scroll::speed_s, 0.0f);
    record.set_f32(scroll::speed_t, 0.0f);
    const auto fy = static_cast<float>(w.y);
    // Only the rows are tested, as the clamped shift keeps the window within the dial's 90
    // columns. With the window at y 100 and the dial's top at 90, the second tile starts at 135,
    // below the window's last row 131, and is skipped; with the top at 70 it starts at 115 and
    // both tiles are drawn. A tile that passes shares at least one row with the window, so the
    // clipping below cannot turn the rectangle inside out.
    if (!(fy + window > static_cast<float>(top) && static_cast<float>(top + tile_height) > fy)) {
        return;
    }
    const float ty = in_window(static_cast<float>(static_cast<double>(fy) - static_cast<double>(top)));
    const float tx = in_window(static_cast<float>(static_cast<double>(static_cast<float>(w.x)) - static_cast<double>(left)));
    // The offset is doubled and divided by the period, so it lies in 0.0 .. 2.0: a window 10 rows
    // below the tile's top gives 20 / 32 = 0.625.
    record.set_f32(scroll::offset_t, (ty + ty) / window);
    record.set_f32(scroll::offset_s, (tx + tx) / window);
    slot_call(rdram, ctx, module_words::render_state, stat_slot::set_texture_index, {tile});
    // Clips the 90 x 45 tile to the window, 89 and 44 being its last column and row. With the
    // window at x 100 and the dial's left edge at 80, columns 100 to 131 are drawn, with texture
    // coordinates from 20 / 89 to 51 / 89.
    const int32_t x0 = std::max(w.x, left), x1 = std::min(w.x1, left + 89);
    const int32_t y0 = std::max(w.y, top), y1 = std::min(w.y1, top + 44);
    draw_rect(rdram, ctx, x0, x1, y0, y1, static_cast<float>(x0 - left) / 89.0f, static_cast<float>(x1 - left) / 89.0f,
              static_cast<float>(y0 - top) / 44.0f, static_cast<float>(y1 - top) / 44.0f);
}

TRELIC_FUNC void plyr_drawRevCounter(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const auto x = static_cast<int32_t>(args.word(0));
    const auto y = static_cast<int32_t>(args.word(1));
    // The angle arrives as the bits of a float in an integer argument word.
    const float angle = std::bit_cast<float>(args.word(2));
    const kit::GuestRecord s = module.cells(rdram);

    kit::GuestStackFrame frame(ctx, matrix_bytes + 16);
    const uint32_t m = frame.reserve(matrix_bytes, 8);
    const uint32_t v = frame.reserve(12);
    // The transform writes its result over its input, so it works on a copy; the module's own
    // vector must stay as it is for the next draw.
    kit::copy_guest_bytes(rdram, v, module.address_of(state::needle_end), 12);
    slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::identity, {m});
    slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::rotate,
              {m, float_bits(-(s.f32(state::needle_offset) + angle)), z_axis});
    slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::transform_point, {m, v, v});

    // The vector is measured from the dial's centre, and adding 29 turns it into the dial's shift
    // behind the window. Until the clamp takes hold, a point vx from the centre stands at window
    // column 45 + vx - (vx + 29) = 16, the middle. The clamp to 0 .. 58 stops the window at the
    // dial's edges.
    const float px = std::clamp(kit::guest_f32(rdram, v) + needle_reach, 0.0f, 2.0f * needle_reach);
    const float py = std::clamp(kit::guest_f32(rdram, v + 4) + needle_reach, 0.0f, 2.0f * needle_reach);
    const float dx = static_cast<float>(x) - px;
    const float dy = static_cast<float>(y) - py;
    // Adds the dial's centre on the screen to the matrix's translation and leaves its rotation
    // alone, so the needle turns about the centre of the shifted dial.
    kit::guest_put_f32(rdram, m + 0x30, kit::guest_f32(rdram, m + 0x30) + (dx + dial_half));
    kit::guest_put_f32(rdram, m + 0x34, (dy + dial_half) + kit::guest_f32(rdram, m + 0x34));

    const Window w{x, y, truncated(static_cast<float>(x) + window - 1.0f), truncated(static_cast<float>(y) + window - 1.0f)};
    const int32_t left = truncated(dx);
    const int32_t top = truncated(dy);
    for (uint32_t k = 0; k < 2; ++k) {
        draw_tile(rdram, ctx, w, s.u32(state::dial_tiles + 4 * k), left, top + tile_height * static_cast<int32_t>(k));
    }
    // Drawn between the tiles and the frame picture, so that it covers the dial and is covered by
    // the frame. The call changes the matrix, which is not used again here.
    module.call(rdram, ctx, plyr_drawNeedle_offset, {m});
    slot_call(rdram, ctx, module_words::render_state, stat_slot::set_texture_index, {frame_picture});
    // The frame picture is wider than the window: 52 pixels from the same left edge, but the same
    // 32 rows.
    draw_rect(rdram, ctx, w.x, truncated(static_cast<float>(x) + 52.0f - 1.0f), w.y, w.y1, 0.0f, 1.0f, 0.0f, 1.0f);
}

void add_vertex(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint32_t r, uint32_t g, uint32_t b,
                uint32_t a) {
    slot_call(rdram, ctx, module_words::frame_vertices, dgeo_slot::add_vertex, {word(x), word(y), 0, 0, 0, r, g, b, a});
}

// Expects the matrix to hold the needle's rotation and its pivot in screen pixels, as the rev
// counter leaves it.
TRELIC_FUNC void plyr_drawNeedle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t m = kit::Arguments(rdram, ctx).word(0);
    const auto w = static_cast<int32_t>(slot_call(rdram, ctx, module_words::graphics, gmgr_slot::get_screen_width).v0);
    const auto h = static_cast<int32_t>(slot_call(rdram, ctx, module_words::graphics, gmgr_slot::get_screen_height).v0);
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t projection = frame.reserve(matrix_bytes, 8);
    const uint32_t fmtx = kit::guest_word(rdram, module_words::float_matrices);
    // One unit of the projection is one pixel, from 0 to the last column and row, which is what
    // lets the matrix hold a screen position. The bounds are floats and so go through single() and
    // not as words.
    kit::GuestCall(rdram, ctx)
        .word(projection)
        .single(0.0f)
        .single(static_cast<float>(w - 1))
        .single(0.0f)
        .single(static_cast<float>(h - 1))
        .call_export(fmtx, fmtx_slot::ortho_2d);
    slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::set_projection, {projection});
    slot_call(rdram, ctx, module_words::render_state, stat_slot::set_texture_index, {plain_picture});
    slot_call(rdram, ctx, module_words::render_state, stat_slot::set_flags, {needle_mode});
    // This moves the caller's own matrix, and has to come before it is set as the view.
    kit::GuestCall(rdram, ctx).word(m).single(0.0f).single(-14.0f).single(0.0f).call_export(fmtx, fmtx_slot::translate);
    slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::set_view, {m});

    slot_call(rdram, ctx, module_words::frame_vertices, dgeo_slot::mark_fan);
    // The shadow is the needle's triangle moved 2 units along x, in half-transparent black. The
    // shift is in the needle's own coordinates, so the shadow turns with it.
    add_vertex(rdram, ctx, -1, 0, 0, 0, 0, 128);
    add_vertex(rdram, ctx, -3, 0, 0, 0, 0, 128);
    add_vertex(rdram, ctx, -2, -21, 0, 0, 0, 128);
    slot_call(rdram, ctx, module_words::frame_vertices, dgeo_slot::draw_fan);
    // A second mark starts a new fan, which keeps the shadow's vertices out of the red triangle.
    slot_call(rdram, ctx, module_words::frame_vertices, dgeo_slot::mark_fan);
    add_vertex(rdram, ctx, 1, 0, 200, 0, 0, 255);
    add_vertex(rdram, ctx, -1, 0, 200, 0, 0, 255);
    add_vertex(rdram, ctx, 0, -21, 200, 0, 0, 255);
    slot_call(rdram, ctx, module_words::frame_vertices, dgeo_slot::draw_fan);
    // Comes after both fans, which need the view set above.
    slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::pop);
    slot_call(rdram, ctx, module_words::render_state, stat_slot::clear_flags, {needle_mode});
}

} // namespace player_rev_counter_cpp
