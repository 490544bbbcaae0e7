// The flags drawn: each view's callback list gets the module's draw, which (unless the
// hide word is set) draws every flag whose sphere the view shows as one grid mesh, scaled
// from grid units back to the world at the pole, its texture stepped across the cells and
// every point shaded by the curve of how its normal faces up, seen from the viewer's side.
#include <bit>

#include "game/engine/math/curves.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/vectors.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/flags.h"
#include "qev/translated_function.h"

namespace flags_drawing_cpp {

using namespace game::world::flags;
namespace kit = game::kit;
namespace chan_slot = game::engine::view_channels::slot;
namespace cbck_slot = game::engine::callback_lists::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace fvec_slot = game::engine::vectors::slot;
namespace dgeo_slot = game::engine::frame_vertices::slot;
namespace grph_slot = game::engine::curves::slot;
using game::engine::truncate_to_word;

// Hooks the flags into a view's callback list and draws them when that list runs. flag_attach
// registers flag_drawAll, which skips flags outside the view and hands the others to flag_drawFlag
// with the eye position. Drawing only reads the points and normals left by the cloth step and
// changes no flag. The render state is saved and restored around the whole list, the matrix around
// each flag.
constexpr uint32_t callback_list_key = 6;
constexpr uint32_t eye_key = 7;
constexpr uint32_t draw_set_bits = 0x00620000u;
constexpr uint32_t draw_clear_bits = 0xAF9C0000u;
constexpr uint32_t pushed_matrix = 3;
// Byte offset of the fourth row in a 4 by 4 float matrix: 3 rows of 16 bytes.
constexpr uint32_t translation = 48;
// Texture coordinates count 32 units to a texel, so a texture 64 texels wide spans 2048.
constexpr float texel_units = 32.0f;

uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

// Vertices take whole numbers. With points in grid units, about 100 to a cell's shorter side, the
// dropped fraction is at most about a hundredth of that side.
uint32_t integer(float value) {
    return static_cast<uint32_t>(truncate_to_word(value));
}

kit::CallResult slot_call(uint8_t* rdram, trelic_context* ctx, uint32_t word, uint32_t slot,
                          std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, word, slot, words);
}

// Needed once for each channel that should show flags, since the draw is added to that channel's
// own list.
TRELIC_FUNC void flag_attach(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = kit::Arguments(rdram, ctx).word(0);
    kit::GuestStackFrame frame(ctx, 4);
    const uint32_t list = frame.reserve(4);
    // Cleared first so that, if the query writes nothing, the next call gets 0 and not leftover
    // stack contents.
    kit::guest_word(rdram, list) = 0;
    slot_call(rdram, ctx, module_words::channels, chan_slot::get, {channel, callback_list_key, list, 0});
    slot_call(rdram, ctx, module_words::callback_lists, cbck_slot::add,
              {kit::guest_word(rdram, list), module.address_of(flag_drawAll_offset), 0, draw_order});
}

TRELIC_FUNC void flag_drawAll(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    // Other modules reach this word through its exported address, so it can change between any two
    // frames.
    if (s.s32(state::hidden) != 0) {
        return;
    }
    kit::GuestStackFrame frame(ctx, 16);
    const uint32_t eye = frame.reserve(16);
    slot_call(rdram, ctx, module_words::channels, chan_slot::get, {channel, eye_key, eye, 0});
    // Decided once, so the push and the pop always pair up, and an empty list leaves the render
    // state untouched.
    const bool any = s.u32(state::list) != 0;
    if (any) {
        slot_call(rdram, ctx, module_words::render_state, stat_slot::push);
        slot_call(rdram, ctx, module_words::render_state, stat_slot::set_flags, {draw_set_bits});
        slot_call(rdram, ctx, module_words::render_state, stat_slot::clear_flags, {draw_clear_bits});
    }
    for (uint32_t at = s.u32(state::list); at != 0; at = kit::GuestRecord(rdram, at).u32(flag::next)) {
        const kit::GuestRecord f(rdram, at);
        // The sphere is centred on the pole's top, relative to the eye. Height plus width is never
        // less than the diagonal to the far corner: for 30 by 40 the corner is 50 away and the
        // radius is 70, which leaves room for stretched cloth.
        const uint32_t visible = slot_call(rdram, ctx, module_words::channels, chan_slot::sphere_visible,
                                           {channel, bits(f.f32(flag::position) - kit::guest_f32(rdram, eye)),
                                            bits(f.f32(flag::position + 4) - kit::guest_f32(rdram, eye + 4)),
                                            bits(f.f32(flag::position + 8) - kit::guest_f32(rdram, eye + 8)),
                                            bits(f.f32(flag::height) + f.f32(flag::width))})
                                     .v0;
        if (visible != 0) {
            module.call(rdram, ctx, flag_drawFlag_offset, {eye, at});
        }
    }
    if (any) {
        slot_call(rdram, ctx, module_words::render_state, stat_slot::pop);
    }
}

// Relies on the caller having pushed the render state, because the flags and texture set here are
// not undone here.
TRELIC_FUNC void flag_drawFlag(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t eye = args.word(0);
    const kit::GuestRecord f(rdram, args.word(1));
    const int32_t columns = f.s32(flag::row_points) - 1;
    const int32_t rows = f.s32(flag::column_points) - 1;
    // These stay zero for an untextured flag, so all its vertices get texture coordinate 0.
    float s_step = 0.0f, t_step = 0.0f, t_start = 0.0f;
    const int32_t texture = f.s32(flag::texture);
    if (texture == drawn_untextured) {
        slot_call(rdram, ctx, module_words::render_state, stat_slot::set_flags, {no_texture_state});
    } else {
        slot_call(rdram, ctx, module_words::render_state, stat_slot::set_texture_index,
                  {static_cast<uint32_t>(texture)});
        const uint32_t asset = kit::engine_asset_get(rdram, ctx, texture_type, static_cast<uint32_t>(texture));
        // A texture that is not loaded draws as one of no texels: every coordinate 0.
        const kit::GuestRecord t(rdram, asset);
        const float w = asset != 0 ? static_cast<float>(t.u16(texture_width)) : 0.0f;
        const float h = asset != 0 ? static_cast<float>(t.u16(texture_height)) : 0.0f;
        // A texture 64 texels wide over 4 columns steps 512 per column and ends at 2048; doubled,
        // it steps 1024 and ends at 4096, two full widths.
        s_step = w * texel_units / static_cast<float>(columns);
        if (f.u8(flag::double_s) != 0) {
            s_step += s_step;
        }
        t_step = h * texel_units / static_cast<float>(rows);
        if (f.u8(flag::double_t) != 0) {
            t_step += t_step;
            // Starting one texture height below zero centres the doubled range: 32 texels run from
            // -1024 to 1024 instead of from 0 to 2048.
            t_start = -(h * texel_units);
        }
    }
    kit::GuestStackFrame frame(ctx, 2 * 64 + 12);
    const uint32_t m = frame.reserve(64);
    const uint32_t rebased = frame.reserve(64);
    const uint32_t view = frame.reserve(12);
    // One direction, from the pole's top to the eye, serves the whole flag; it is not recomputed
    // for each point.
    slot_call(rdram, ctx, module_words::vectors, fvec_slot::sub, {view, eye, f.field_address(flag::position)});
    slot_call(rdram, ctx, module_words::vectors, fvec_slot::normalize, {view, view});
    slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::identity, {m});
    const float to_world = 1.0f / f.f32(flag::scale);
    for (uint32_t d = 0; d < 3; ++d) {
        // A row is 16 bytes and an element 4, so the diagonal elements lie 20 bytes apart, at 0,
        // 20 and 40. Scaling them turns grid units back into world units, while the position is
        // already in world units and is copied unscaled.
        const uint32_t diagonal = m + 20 * d;
        kit::guest_put_f32(rdram, diagonal, kit::guest_f32(rdram, diagonal) * to_world);
        kit::guest_word(rdram, m + translation + 4 * d) = f.u32(flag::position + 4 * d);
    }
    // The grid is marked before its first vertex and drawn after its last, so no other vertices
    // may be added in between.
    slot_call(rdram, ctx, module_words::frame_vertices, dgeo_slot::mark_grid);
    slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::sub_origin, {rebased, m});
    slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::load, {rebased, pushed_matrix});
    const uint32_t points = f.u32(flag::points), normals = f.u32(flag::normals);
    const uint32_t up = f.field_address(flag::up);
    const uint32_t curve = module.address_of(state::shade_curve);
    float s_coordinate = 0.0f;
    // Vertices go out column by column although the points are stored row by row. With 2 columns,
    // the point in row 1 of column 0 is stored as point 3 but is the second vertex sent.
    for (int32_t i = 0; i <= columns; ++i, s_coordinate += s_step) {
        float t_coordinate = t_start;
        for (int32_t k = 0; k <= rows; ++k, t_coordinate += t_step) {
            const uint32_t at = static_cast<uint32_t>(k * (columns + 1) + i) * point_bytes;
            const uint32_t normal = normals + at;
            float a = slot_call(rdram, ctx, module_words::vectors, fvec_slot::dot, {normal, up}).f0;
            const float b = slot_call(rdram, ctx, module_words::vectors, fvec_slot::dot, {view, normal}).f0;
            // Makes the shade independent of which way the stored normal points. With a = 0.6 and
            // b = -0.3 the curve gets -0.6; the opposite normal has a = -0.6 and b = 0.3 and also
            // gives -0.6.
            if (b < 0.0f) {
                a = -a; // the side the viewer sees
            }
            const float shade = slot_call(rdram, ctx, module_words::curves, grph_slot::eval, {curve, bits(a)}).f0;
            const kit::GuestRecord p(rdram, points + at);
            // The curve's result is used directly as the level for red, green and blue, so its y
            // values are vertex colour levels and not fractions.
            const uint32_t level = integer(shade);
            slot_call(rdram, ctx, module_words::frame_vertices, dgeo_slot::add_vertex,
                      {integer(p.f32(0)), integer(p.f32(4)), integer(p.f32(8)), integer(s_coordinate),
                       integer(t_coordinate), level, level, level, 255});
        }
    }
    // The count of points in a column comes first, matching the order in which the loop sent them.
    slot_call(rdram, ctx, module_words::frame_vertices, dgeo_slot::draw_grid,
              {static_cast<uint32_t>(rows + 1), static_cast<uint32_t>(columns + 1), 0, 0});
    // Undoes the matrix load above; a return added between the two would leave the matrix stack
    // one deeper for each flag drawn.
    slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::pop);
}

} // namespace flags_drawing_cpp
