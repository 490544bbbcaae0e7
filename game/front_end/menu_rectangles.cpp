// Filled rectangles in the 320 x 240 menu space, in one colour or with a vertical
// gradient, and the translucent backdrop behind a menu: one polygon through the frame
// vertex buffer, with the render mode saved around it and no texture or fog.
#include <array>

#include "game/front_end/menu_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace menu_rectangles_cpp {

using namespace game::front_end::menu;
namespace kit = game::kit;

constexpr uint32_t no_texture = 0xFFF;
constexpr uint32_t mode_bits_set = 0x04820000;
constexpr uint32_t mode_bits_cleared = 0x337C0000;
constexpr float screen_width = 320.0f;
constexpr float screen_height = 240.0f;
constexpr uint32_t matrix_bytes = 64;
/// The backdrop: a rectangle inside the picture's safe area.
constexpr uint32_t backdrop[] = {22, 225, 298, 16};

using Colour = std::array<uint32_t, 4>;

Colour low_bytes(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return {r & 0xFF, g & 0xFF, b & 0xFF, a & 0xFF};
}

void add_vertex(uint8_t* rdram, trelic_context* ctx, uint32_t x, uint32_t y, const Colour& c) {
    neighbour(rdram, ctx, neighbours::frame_vertices, dgeo_slot::add_vertex, {x, y, 0, 0, 0, c[0], c[1], c[2], c[3]});
}

/// The rectangle from (x1, y1) to (x2, y2), the corners at y1 in `low` and those at y2 in `high`.
void fill(uint8_t* rdram, trelic_context* ctx, uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2, const Colour& low,
          const Colour& high) {
    neighbour(rdram, ctx, neighbours::render_state, stat_slot::push);
    neighbour(rdram, ctx, neighbours::render_state, stat_slot::set_texture_index, {no_texture});
    {
        kit::GuestCall fog(rdram, ctx);
        neighbour(fog.single(0.0f).single(0.0f), neighbours::render_state, stat_slot::set_fog);
    }
    // Slot 15 emits the geometry mode for the fog just set.
    neighbour(rdram, ctx, neighbours::render_state, stat_slot::begin_frame);
    neighbour(rdram, ctx, neighbours::render_state, stat_slot::set_flags, {mode_bits_set});
    neighbour(rdram, ctx, neighbours::render_state, stat_slot::clear_flags, {mode_bits_cleared});
    neighbour(rdram, ctx, neighbours::graphics_manager, gmgr_slot::push_viewport, {0, 320, 0, 240});
    kit::GuestStackFrame frame(ctx, 2 * matrix_bytes);
    const uint32_t projection = frame.reserve(matrix_bytes);
    const uint32_t view = frame.reserve(matrix_bytes);
    {
        kit::GuestCall ortho(rdram, ctx);
        neighbour(ortho.word(projection).single(0.0f).single(screen_width).single(0.0f).single(screen_height),
                  neighbours::float_matrices, fmtx_slot::ortho_2d);
    }
    neighbour(rdram, ctx, neighbours::float_matrices, fmtx_slot::set_projection, {projection});
    neighbour(rdram, ctx, neighbours::float_matrices, fmtx_slot::identity, {view});
    neighbour(rdram, ctx, neighbours::float_matrices, fmtx_slot::set_view, {view});
    neighbour(rdram, ctx, neighbours::frame_vertices, dgeo_slot::mark_fan);
    add_vertex(rdram, ctx, x1, y1, low);
    add_vertex(rdram, ctx, x1, y2, high);
    add_vertex(rdram, ctx, x2, y2, high);
    add_vertex(rdram, ctx, x2, y1, low);
    neighbour(rdram, ctx, neighbours::frame_vertices, dgeo_slot::draw_fan);
    neighbour(rdram, ctx, neighbours::render_state, stat_slot::pop);
}

TRELIC_FUNC void menu_fillRect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const Colour c = low_bytes(args.word(4), args.word(5), args.word(6), args.word(7));
    fill(rdram, ctx, args.word(0), args.word(1), args.word(2), args.word(3), c, c);
}

TRELIC_FUNC void menu_fillGradientRect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const Colour low = low_bytes(args.word(4), args.word(5), args.word(6), 255);
    const Colour high = low_bytes(args.word(7), args.word(8), args.word(9), 255);
    fill(rdram, ctx, args.word(0), args.word(1), args.word(2), args.word(3), low, high);
}

TRELIC_FUNC void menu_drawBackdrop(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t alpha = kit::Arguments(rdram, ctx).word(0);
    module.call(rdram, ctx, menu_fillRect_offset, {backdrop[0], backdrop[1], backdrop[2], backdrop[3], 0, 0, 0, alpha});
}

} // namespace menu_rectangles_cpp
