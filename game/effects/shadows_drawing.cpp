// A shadow drawn in one view: each projection bright enough after the fade with height
// becomes a textured quad in the shadow's frame, scaled by the image's size factor,
// pulled part of the way towards the view's camera, offset and stretched by the
// projection and tinted by it.
#include <bit>

#include "game/effects/shadows.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace shadows_drawing_cpp {

using namespace game::effects::shadows;
namespace kit = game::kit;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace dgeo_slot = game::engine::frame_vertices::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace chan_slot = game::engine::view_channels::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
using game::engine::truncate_to_word;

constexpr uint32_t eye_key = 7;
constexpr uint32_t draw_set_bits = 0xA00000u;
constexpr uint32_t draw_clear_bits = 0xBF5E0000u;
constexpr uint32_t matrix_flags = 3;
// The fade is 1 - height / 20, so a shadow 5 units up keeps 0.75 of its opacity and one at 20 or
// higher keeps none.
constexpr float fade_height = 20.0f;

// Slot calls carry plain words, so a float travels as its bit pattern: 1.0f goes over as
// 0x3F800000, where a numeric cast would hand over 1.
uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

void stat(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    kit::call_module_slot(rdram, ctx, module_words::render_state, slot, words);
}

void fmtx(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, slot, words);
}

/// Draws projection `p` of shadow `s` with its faded alpha.
void draw_projection(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& s, const kit::GuestRecord& p,
                     uint32_t channel, float alpha) {
    const kit::GuestRecord c = module.cells(rdram);
    // The three blocks below take 64 + 64 + 12 = 140 of these 144 bytes.
    kit::GuestStackFrame frame(ctx, 144);
    const uint32_t m = frame.reserve(64);
    const uint32_t moved = frame.reserve(64);
    const uint32_t eye = frame.reserve(12);
    // The scale and the pull work on this copy because the shadow's own frame serves its next
    // projection and the next view; changed in place, both effects would build up.
    fmtx(rdram, ctx, fmtx_slot::copy, {m, s.field_address(shadow::frame)});
    const float size = c.f32(state::quad_size);
    fmtx(rdram, ctx, fmtx_slot::scale, {m, bits(size), bits(size), bits(size)});
    kit::call_module_slot(rdram, ctx, module_words::channels, chan_slot::get, {channel, eye_key, eye, 0});
    const float pull = c.f32(state::camera_pull);
    // The position is the matrix's fourth row, at byte 48. Each component covers the fraction
    // `pull` of its distance to the eye: 0 leaves it in place and 1 puts it at the eye. With a
    // pull of 0.1, a position of 10 and an eye at 110 give 10 - 0.1 * (10 - 110) = 20.
    for (uint32_t k = 0; k < 3; ++k) {
        const float position = kit::guest_f32(rdram, m + 48 + 4 * k);
        kit::guest_put_f32(rdram, m + 48 + 4 * k, position - pull * (position - kit::guest_f32(rdram, eye + 4 * k)));
    }
    stat(rdram, ctx, stat_slot::set_texture_index, {texture_id});
    stat(rdram, ctx, stat_slot::set_flags, {draw_set_bits});
    stat(rdram, ctx, stat_slot::clear_flags, {draw_clear_bits});
    fmtx(rdram, ctx, fmtx_slot::sub_origin, {moved, m});
    // This load is paired with the pop that ends the function, and the matrix has to stay loaded
    // until the fan is drawn.
    fmtx(rdram, ctx, fmtx_slot::load, {moved, matrix_flags});
    // One tint and alpha serve the whole quad, so the vertices below leave their last four words,
    // the colour ones, at 0.
    kit::GuestCall(rdram, ctx)
        .single(p.f32(projection::tint))
        .single(p.f32(projection::tint + 4))
        .single(p.f32(projection::tint + 8))
        .single(alpha)
        .call_export(kit::guest_word(rdram, module_words::graphics_manager), gmgr_slot::set_prim_fill_color_f);
    kit::call_module_slot(rdram, ctx, module_words::frame_vertices, dgeo_slot::mark_fan);
    const float scale_1 = s.f32(shadow::scale), scale_2 = s.f32(shadow::scale + 4);
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t corner = state::corners + 12 * k;
        const uint32_t tex = state::tex_coords + 8 * k;
        // The offset is stretched together with the corner: offset 1000, stretch 1.5 and scale 1
        // take a corner at 200 to 1800. Float rounding depends on the order of the factors, so
        // regrouping either product can shift a truncated coordinate by one.
        const int32_t x = truncate_to_word(p.f32(projection::stretch) *
                                           (scale_1 * (p.f32(projection::offset) + c.f32(corner))));
        const int32_t y = truncate_to_word(scale_2 * (p.f32(projection::offset + 4) + c.f32(corner + 4)) *
                                           p.f32(projection::stretch + 4));
        kit::call_module_slot(rdram, ctx, module_words::frame_vertices, dgeo_slot::add_vertex,
                              {static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                               static_cast<uint32_t>(truncate_to_word(c.f32(corner + 8))),
                               static_cast<uint32_t>(truncate_to_word(c.f32(tex))),
                               static_cast<uint32_t>(truncate_to_word(c.f32(tex + 4))), 0, 0, 0, 0});
    }
    kit::call_module_slot(rdram, ctx, module_words::frame_vertices, dgeo_slot::draw_fan);
    fmtx(rdram, ctx, fmtx_slot::pop);
}

TRELIC_FUNC void shad_draw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    // Leaving before the push keeps the render state's push and pop in balance.
    if (kit::guest_word(rdram, shadows_enabled) == 0) {
        return;
    }
    const kit::GuestRecord s(rdram, args.word(0));
    const uint32_t channel = args.word(1);
    stat(rdram, ctx, stat_slot::push);
    // The count is read again after every projection.
    for (int32_t i = 0; i < s.s32(shadow::count); ++i) {
        const kit::GuestRecord p(rdram, s.field_address(shadow::projections + static_cast<uint32_t>(i) * projection::bytes));
        // The clamp matters on both sides: a height of 30 would give -0.5, and a height below 0
        // would brighten the projection past its own opacity. At height 5 an opacity of 0.8
        // becomes 0.6.
        float fade = 1.0f - s.f32(shadow::height) / fade_height;
        fade = fade < 0.0f ? 0.0f : (fade > 1.0f ? 1.0f : fade);
        const float alpha = p.f32(projection::opacity) * fade;
        // An alpha equal to the floor is still drawn. The skip stays inside the loop, so the pop
        // after it is reached either way.
        if (module.cells(rdram).f32(state::least_alpha) > alpha) {
            continue;
        }
        draw_projection(rdram, ctx, s, p, channel, alpha);
    }
    stat(rdram, ctx, stat_slot::pop);
}

} // namespace shadows_drawing_cpp
