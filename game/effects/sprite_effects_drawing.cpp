// The sprites drawn: each channel's callback ages the sprites (once a frame whatever the
// number of channels), culls them against its view and files the visible ones with the
// terrain by distance; the terrain's callback then turns each towards the camera and
// draws it as a quad 200 units wide and high, its bottom edge centred on its position,
// building the quad's four vertices once a frame and reusing them for later channels.
#include <bit>

#include "game/effects/sprite_effects.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/terrain/terrain.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace sprite_effects_drawing_cpp {

using namespace game::effects::sprite_effects;
namespace kit = game::kit;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace dgeo_slot = game::engine::frame_vertices::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace chan_slot = game::engine::view_channels::slot;
namespace cbck_slot = game::engine::callback_lists::slot;
namespace terr_slot = game::engine::terrain::slot;
using game::engine::truncate_to_word;

// Attaching a channel puts qzFxfxChannelDraw on that channel's callback list, and the drawing work
// then arrives through callbacks. The channel callback hands the terrain a sprite's record
// address, which qzFxfxDrawQueued gets back as its second argument; it sets the render state and
// rotation, then calls qzFxfxDrawSprite by slot index. The steps share the sprite records, whose
// aged byte and vertex_base are valid for one frame, so qzFxfxFrameReset has to run before the
// first channel of a frame. The camera matrix is fetched again in both callbacks, since it depends
// on the channel.
constexpr uint32_t camera_key = 3;
constexpr uint32_t callback_list_key = 6;
constexpr uint32_t texture_type = game::kit::four_cc("QZTX");
constexpr uint16_t no_texture = 0xFFF;
constexpr uint32_t queue_flag = 1;

// The slot is not range-checked and must be 0 to 9. Slot 2 lies at 0x1110 + 2 * 148 = 0x1238; a
// slot of 10 would land on 0x16D8, the frozen flag.
kit::GuestRecord sprite_record(uint8_t* rdram, uint32_t slot) {
    return module.record(rdram, state::sprites + slot * sprite::bytes);
}

// Arguments in a word list are integers, so a float has to travel as its bit pattern: 1.0f goes as
// 0x3F800000, where a plain conversion would pass 1.
uint32_t f32_bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

/// The channel's camera matrix into `out`.
void camera_of(uint8_t* rdram, trelic_context* ctx, uint32_t channel, uint32_t out) {
    neighbours.call(rdram, ctx, state::channels, chan_slot::get, {channel, camera_key, out, 0});
}

// The channel writes its callback list into a word on the guest stack, and the list is then given
// the guest address of qzFxfxChannelDraw, not a host function pointer.
TRELIC_FUNC void qzFxfxAttach(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = kit::Arguments(rdram, ctx).word(0);
    kit::GuestStackFrame frame(ctx, 4);
    const uint32_t list = frame.reserve(4);
    kit::guest_word(rdram, list) = 0;
    neighbours.call(rdram, ctx, state::channels, chan_slot::get, {channel, callback_list_key, list, 0});
    neighbours.call(rdram, ctx, state::callbacks, cbck_slot::add,
                    {kit::guest_word(rdram, list), module.address_of(qzFxfxChannelDraw_offset), 0, draw_order});
}

// Clears both per-frame marks on all ten records, free or not. Without it a sprite would age in
// one frame only, and later frames would draw from vertex indices that belong to an earlier one.
TRELIC_FUNC void qzFxfxFrameReset(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (uint32_t i = 0; i < state::sprite_count; ++i) {
        const kit::GuestRecord s = sprite_record(rdram, i);
        s.set_u8(sprite::aged, 0);
        s.set_u16(sprite::vertex_base, 0);
    }
}

// Ageing comes before culling, so a sprite outside the view still grows older and frees its slot
// on time.
TRELIC_FUNC void qzFxfxChannelDraw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = kit::Arguments(rdram, ctx).word(0);
    kit::GuestStackFrame frame(ctx, 64);
    const uint32_t camera = frame.reserve(64);
    camera_of(rdram, ctx, channel, camera);
    const kit::GuestRecord k(rdram, camera);
    const bool frozen = module.cells(rdram).u8(state::frozen) != 0;
    for (uint32_t i = 0; i < state::sprite_count; ++i) {
        const kit::GuestRecord s = sprite_record(rdram, i);
        if (s.u8(sprite::active) == 0 || s.u8(sprite::type) == sprite::no_type) {
            continue;
        }
        // The first channel to reach the sprite sets aged, and later channels skip this block
        // until the frame reset. While frozen the mark stays clear and expiry is not tested
        // either, but the sprite is still culled and drawn.
        if (s.u8(sprite::aged) == 0 && !frozen) {
            const float dt = neighbours.call(rdram, ctx, state::graphics, gmgr_slot::get_frame_time).f0;
            s.set_u8(sprite::aged, 1);
            if (dt != 0.0f) {
                s.set_f32(sprite::age, s.f32(sprite::age) + dt);
            }
            // Expiry includes equality: with a lifetime of 1.0, an age of 0.75 and a step of 0.25
            // the sprite is freed at once and not drawn in this frame. Clearing active is all that
            // freeing takes.
            if (s.f32(sprite::age) >= s.f32(sprite::lifetime)) {
                s.set_u8(sprite::active, 0);
                continue;
            }
        }
        const float x = s.f32(sprite::matrix + 48), y = s.f32(sprite::matrix + 52), z = s.f32(sprite::matrix + 56);
        // Offsets 48, 52 and 56 are the translation row of a 4x4 matrix. The visibility test gets
        // the centre relative to the camera, and the same differences give the distance: 3, 4 and
        // 12 make 13.
        const float dx = x - k.f32(48), dy = y - k.f32(52), dz = z - k.f32(56);
        const uint32_t visible = neighbours
                                     .call(rdram, ctx, state::channels, chan_slot::sphere_visible,
                                           {channel, f32_bits(dx), f32_bits(dy), f32_bits(dz), s.u32(sprite::radius)})
                                     .v0;
        if (visible == 0) {
            continue;
        }
        const float distance = neighbours
                                   .call(kit::GuestCall(rdram, ctx).single(dx * dx + dy * dy + dz * dz),
                                         state::scalar_math, math_slot::sqrt)
                                   .f0;
        // The terrain gets the sprite's world x and y, not the camera-relative ones. The record's
        // address is passed instead of a copy, so the draw uses whatever the record holds when the
        // callback runs.
        neighbours.call(rdram, ctx, state::terrain, terr_slot::defer_draw,
                        {channel, queue_flag, f32_bits(x), f32_bits(y), module.address_of(qzFxfxDrawQueued_offset),
                         s.address(), f32_bits(distance)});
    }
}

TRELIC_FUNC void qzFxfxDrawQueued(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t channel = args.word(0);
    const kit::GuestRecord s(rdram, args.word(1));
    // This push is paired with the pop at the end, which is reached even when qzFxfxDrawSprite
    // returns early.
    neighbours.call(rdram, ctx, state::render_state, stat_slot::push);
    neighbours.call(rdram, ctx, state::render_state, stat_slot::set_flags, {draw_set_bits});
    neighbours.call(rdram, ctx, state::render_state, stat_slot::clear_flags, {draw_clear_bits});
    kit::GuestStackFrame frame(ctx, 64);
    const uint32_t camera = frame.reserve(64);
    camera_of(rdram, ctx, channel, camera);
    const kit::GuestRecord k(rdram, camera);
    const uint8_t mode = s.u8(sprite::draw_mode);
    if (mode == sprite::turn_about_z) {
        const float dx = s.f32(sprite::matrix + 48) - k.f32(48);
        const float dy = s.f32(sprite::matrix + 52) - k.f32(52);
        const float d =
            neighbours.call(kit::GuestCall(rdram, ctx).single(dx * dx + dy * dy), state::scalar_math, math_slot::sqrt)
                .f0;
        // The guard avoids a division by zero when the camera is directly above or below the
        // sprite. Otherwise the rows come out at unit length: dx 3 and dy 4 give d 5, row 0 (-0.8,
        // 0.6, 0) and row 1 (0.6, 0.8, 0).
        const float inverse = d != 0.0f ? 1.0f / d : 1.0f;
        // Row 1 points from the camera to the sprite in the level plane, z up.
        const float rows[3][3] = {{-dy * inverse, dx * inverse, 0.0f}, {dx * inverse, dy * inverse, 0.0f}, {0, 0, 1}};
        // Only the 3x3 part is replaced, so the position in row 3 survives while any rotation or
        // scale set through qzFxfxSetMatrix is lost.
        for (uint32_t r = 0; r < 3; ++r) {
            for (uint32_t c = 0; c < 3; ++c) {
                s.set_f32(sprite::matrix + 16 * r + 4 * c, rows[r][c]);
            }
        }
    } else if (mode == sprite::camera_rotation) {
        neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::copy_3x3,
                        {s.field_address(sprite::matrix), camera});
    }
    const uint8_t type = s.u8(sprite::type);
    if (type == sprite::upright_type || type == sprite::facing_type) {
        // Turns the record address back into a slot index: an offset of 296 bytes from the first
        // sprite is 296 / 148 = 2.
        const uint32_t index = (s.address() - module.address_of(state::sprites)) / sprite::bytes;
        module.call(rdram, ctx, qzFxfxDrawSprite_offset, {index});
    }
    neighbours.call(rdram, ctx, state::render_state, stat_slot::pop);
}

TRELIC_FUNC void qzFxfxDrawSprite(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = sprite_record(rdram, kit::Arguments(rdram, ctx).word(0));
    const uint16_t id = s.u16(sprite::texture);
    int32_t w = 0, h = 0;
    if (id == no_texture) {
        neighbours.call(rdram, ctx, state::render_state, stat_slot::set_flags, {no_texture});
    } else {
        const uint32_t asset = kit::engine_asset_get(rdram, ctx, texture_type, id);
        // Returning here is balanced, because no matrix has been loaded yet and the render state
        // is popped by the caller.
        if (asset == 0) {
            return;
        }
        neighbours.call(rdram, ctx, state::render_state, stat_slot::set_texture_index, {id});
        // Texture coordinates carry five fraction bits, so a size of 64 becomes 2048. An
        // untextured sprite keeps 0 for both.
        w = kit::GuestRecord(rdram, asset).u16(0x1C) * 32;
        h = kit::GuestRecord(rdram, asset).u16(0x1E) * 32;
    }
    kit::GuestStackFrame frame(ctx, 128);
    const uint32_t m = frame.reserve(64);
    const uint32_t moved = frame.reserve(64);
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::copy, {m, s.field_address(sprite::matrix)});
    const kit::GuestRecord mr(rdram, m);
    // The scale goes into a copy; applied to the record's own matrix it would build up with every
    // draw. Row 1 is left alone because the quad's vertices all have y = 0.
    for (uint32_t c = 0; c < 3; ++c) {
        mr.set_f32(4 * c, mr.f32(4 * c) * s.f32(sprite::scale));
        mr.set_f32(32 + 4 * c, mr.f32(32 + 4 * c) * s.f32(sprite::scale + 8));
    }
    // The fraction is dropped: 255 * 0.5 = 127.5 gives 127. The cast keeps the low eight bits, so
    // the factor has to stay within 0 to 1.
    const auto alpha = static_cast<uint8_t>(
        truncate_to_word(static_cast<float>(s.u8(sprite::colour + 3)) * s.f32(sprite::alpha_factor)));
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::sub_origin, {moved, m});
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::load, {moved, 1});
    neighbours.call(rdram, ctx, state::frame_vertices, dgeo_slot::mark_fan);
    const int16_t base = s.s16(sprite::vertex_base);
    // vertex_base is stored one too high so that 0 can mean not built: first vertex 12 is stored
    // as 13 and read back as 12. Reused vertices keep the colour and alpha they were built with.
    if (base != 0) {
        neighbours.call(rdram, ctx, state::frame_vertices, dgeo_slot::set_range, {static_cast<uint32_t>(base - 1), 4});
    } else {
        // Each row is x, z, s and t, in order around the quad so that the four vertices form a
        // fan. The base lies at z = 0, which makes the sprite stand on its position.
        const int32_t corners[4][4] = {{-100, 0, 0, 0}, {100, 0, w, 0}, {100, 200, w, h}, {-100, 200, 0, h}};
        for (uint32_t v = 0; v < 4; ++v) {
            const uint32_t added =
                neighbours
                    .call(rdram, ctx, state::frame_vertices, dgeo_slot::add_vertex,
                          {static_cast<uint32_t>(corners[v][0]), 0, static_cast<uint32_t>(corners[v][1]),
                           static_cast<uint32_t>(corners[v][2]), static_cast<uint32_t>(corners[v][3]),
                           s.u8(sprite::colour), s.u8(sprite::colour + 1), s.u8(sprite::colour + 2), alpha})
                    .v0;
            if (v == 0) {
                s.set_u16(sprite::vertex_base, static_cast<uint16_t>(added + 1));
            }
        }
    }
    neighbours.call(rdram, ctx, state::frame_vertices, dgeo_slot::draw_fan);
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::pop);
}

} // namespace sprite_effects_drawing_cpp
