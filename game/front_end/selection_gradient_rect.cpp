// A screen-space rectangle whose colour runs from one edge to the other, drawn as one fan of
// the frame vertex buffer over the whole screen's orthographic projection. The current
// camera's projection is saved from its view first and made the projection again at the end,
// and the render state is pushed and popped around the drawing, so the scene drawn after it
// is as it was.
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_scenes.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace selection_gradient_rect_cpp {

using namespace game::front_end::selection;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace dgeo_slot = game::engine::frame_vertices::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace chan_slot = game::engine::view_channels::slot;
namespace chan_key = game::engine::view_channels::key;
namespace camera_record = game::car::camera::record;

constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t mode_bits_set = 0x00800000;
constexpr uint32_t mode_bits_cleared = 0xBE7C0000;
constexpr uint32_t opaque = 255;

struct Colour {
    uint32_t r, g, b;
};

void add_vertex(uint8_t* rdram, trelic_context* ctx, uint32_t x, uint32_t y, const Colour& c) {
    // z, s and t are 0: a flat, untextured corner.
    slot_call(rdram, ctx, slot_words::frame_vertices, dgeo_slot::add_vertex, {x, y, 0, 0, 0, c.r, c.g, c.b, opaque});
}

void fmtx(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    slot_call(rdram, ctx, slot_words::float_matrices, slot, words);
}
void stat(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    slot_call(rdram, ctx, slot_words::render_state, slot, words);
}

// (x0, y0, x1, y1, r0, g0, b0, r1, g1, b1): the corners at y0 in the first colour, those at
// y1 in the second.
TRELIC_FUNC void slct_drawGradientRect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t x0 = args.word(0), y0 = args.word(1), x1 = args.word(2), y1 = args.word(3);
    const Colour first{args.word(4), args.word(5), args.word(6)};
    const Colour second{args.word(7), args.word(8), args.word(9)};

    game::kit::GuestStackFrame frame(ctx, 3 * matrix_bytes);
    const uint32_t saved = frame.reserve(matrix_bytes);
    const uint32_t screen = frame.reserve(matrix_bytes);
    const uint32_t model = frame.reserve(matrix_bytes);
    const auto view = static_cast<uint32_t>(
        static_cast<int32_t>(game::kit::guest_s16(rdram, scenes::current_camera(rdram) + camera_record::channel)));
    slot_call(rdram, ctx, slot_words::view_channels, chan_slot::get, {view, chan_key::projection, saved, chan_key::end});

    const uint32_t width = slot_call(rdram, ctx, slot_words::graphics_manager, gmgr_slot::get_screen_width).v0;
    const uint32_t height = slot_call(rdram, ctx, slot_words::graphics_manager, gmgr_slot::get_screen_height).v0;
    slot_call(rdram, ctx, slot_words::graphics_manager, gmgr_slot::push_viewport, {0, width, 0, height});
    {
        game::kit::GuestCall ortho(rdram, ctx);
        ortho.word(screen).single(0.0f).single(static_cast<float>(static_cast<int32_t>(width) - 1));
        ortho.single(0.0f).single(static_cast<float>(static_cast<int32_t>(height) - 1));
        slot_call(ortho, rdram, slot_words::float_matrices, fmtx_slot::ortho_2d);
    }
    fmtx(rdram, ctx, fmtx_slot::set_projection, {screen});

    stat(rdram, ctx, stat_slot::push);
    stat(rdram, ctx, stat_slot::set_flags, {mode_bits_set});
    stat(rdram, ctx, stat_slot::clear_flags, {mode_bits_cleared});
    fmtx(rdram, ctx, fmtx_slot::identity, {model});
    fmtx(rdram, ctx, fmtx_slot::set_view, {model});

    slot_call(rdram, ctx, slot_words::frame_vertices, dgeo_slot::mark_fan);
    add_vertex(rdram, ctx, x0, y0, first);
    add_vertex(rdram, ctx, x0, y1, second);
    add_vertex(rdram, ctx, x1, y1, second);
    add_vertex(rdram, ctx, x1, y0, first);
    slot_call(rdram, ctx, slot_words::frame_vertices, dgeo_slot::draw_fan);

    // QUIRK: the matrix stack is popped twice though the routine pushes nothing on it, as
    // the game does.
    fmtx(rdram, ctx, fmtx_slot::pop);
    stat(rdram, ctx, stat_slot::pop);
    fmtx(rdram, ctx, fmtx_slot::pop);
    fmtx(rdram, ctx, fmtx_slot::set_projection, {saved});
}

static_assert(chan_slot::get == 1 && chan_key::projection == 1 && chan_key::end == 0);
static_assert(gmgr_slot::get_screen_width == 34 && gmgr_slot::get_screen_height == 33 &&
              gmgr_slot::push_viewport == 22);
static_assert(fmtx_slot::ortho_2d == 22 && fmtx_slot::set_projection == 29 && fmtx_slot::pop == 28 &&
              fmtx_slot::set_view == 31 && fmtx_slot::identity == 7);
static_assert(dgeo_slot::mark_fan == 3 && dgeo_slot::draw_fan == 8 && dgeo_slot::add_vertex == 1);
static_assert(stat_slot::push == 20 && stat_slot::pop == 21 && stat_slot::set_flags == 3 && stat_slot::clear_flags == 4);

} // namespace selection_gradient_rect_cpp
