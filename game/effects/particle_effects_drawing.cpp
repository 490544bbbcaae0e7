// What trail and path drawing do alike: the camera of the channel (the emitter's view of
// it in 3D, the projection and viewport on the screen), the distance cull and fade, the
// texture choice, and a sprite drawn as a textured screen rectangle.
#include <algorithm>
#include <bit>
#include <cmath>

#include "game/effects/particle_effects_calls.h"
#include "game/engine/render_core/console_float.h"
#include "game/kit/guest_memory.h"

namespace game::effects::particle_effects {

using engine::truncate_to_word;

namespace {

// Prepares what a trail or path draw needs before its first sprite, then places sprites on the
// screen. The effect's presentation decides which members of DrawCamera are filled: zero gives the
// relative matrix, anything else the viewport, projection and view size that draw_screen_sprite
// reads. distance_fade works from the same camera, leaves the direction to the emitter in guest
// memory and says whether to draw at all. The depth source set to 1 on the screen route has to go
// back to 0 at the end, by distance_fade when it culls and otherwise by the caller.
constexpr float quarter_turn = 1.5707963f;

void depth_source(uint8_t* rdram, trelic_context* ctx, uint32_t primitive) {
    neighbours.call(rdram, ctx, state::graphics, gmgr_slot::set_depth_source, {primitive});
}

} // namespace

// The matrices lie in the caller's stack frame and DrawCamera holds their guest addresses, so it
// is good only as long as that frame. The caller must leave room: 128 bytes without presentation,
// 64 + 16 + 3 * 64 = 272 bytes for the screen route.
DrawCamera set_up_camera(uint8_t* rdram, trelic_context* ctx, kit::GuestStackFrame& frame, uint32_t channel,
                         const kit::GuestRecord& effect, const kit::GuestRecord& emitter) {
    DrawCamera c;
    c.camera = frame.reserve(64);
    channel_get(rdram, ctx, channel, channel_key::camera, c.camera);
    if (effect.s16(effect::presentation) == 0) {
        c.relative = frame.reserve(64);
        // A rigid inverse holds for rotation and translation only, so the emitter's world matrix
        // must carry no scale; the scale is a field of its own.
        neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::invert_rigid,
                        {c.relative, emitter.field_address(emitter::world)});
        neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::mul, {c.relative, c.relative, c.camera});
        return c;
    }
    depth_source(rdram, ctx, 1);
    c.viewport = frame.reserve(16);
    channel_get(rdram, ctx, channel, channel_key::viewport, c.viewport);
    const uint32_t projection = frame.reserve(64);
    const uint32_t view = frame.reserve(64);
    channel_get(rdram, ctx, channel, channel_key::projection, projection);
    channel_get(rdram, ctx, channel, channel_key::view, view);
    // The projection is turned in place before the view is multiplied in. After the product the
    // same turn would act about a different axis.
    neighbours.call(kit::GuestCall(rdram, ctx).word(projection).single(-quarter_turn).word('x'), state::float_matrices,
                    fmtx_slot::rotate);
    c.projection = frame.reserve(64);
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::mul, {c.projection, projection, view});
    const kit::GuestRecord v(rdram, c.viewport);
    // The viewport's words run x_min, x_max, y_min, y_max, so 0, 320, 0, 240 gives a view of 320
    // by 240.
    c.view_width = static_cast<float>(v.s32(4) - v.s32(0));
    c.view_height = static_cast<float>(v.s32(12) - v.s32(8));
    return c;
}

// Measures from the camera's position to the emitter's and gives a fade from 1 down to 0 at the
// far distance. `view` needs 12 bytes; it ends as a unit vector when the draw goes on and keeps
// the raw difference when it is culled. `near` should be above zero, which also keeps a zero
// length out of the division by d.
DistanceFade distance_fade(uint8_t* rdram, trelic_context* ctx, const DrawCamera& camera,
                           const kit::GuestRecord& effect, const kit::GuestRecord& emitter, float near,
                           float fade_start, uint32_t view) {
    const kit::GuestRecord k(rdram, camera.camera);
    for (uint32_t c = 0; c < 3; ++c) {
        kit::guest_put_f32(rdram, view + 4 * c, emitter.f32(emitter::position + 4 * c) - k.f32(48 + 4 * c));
    }
    const float d = neighbours.call(rdram, ctx, state::vectors, fvec_slot::length, {view}).f0;
    const float far = emitter.f32(emitter::far_distance);
    if (d < near || d > far) {
        // The caller returns at once on a cull, so the screen route's depth source is put back
        // here.
        if (effect.s16(effect::presentation) != 0) {
            depth_source(rdram, ctx, 0);
        }
        return {false, 0.0f};
    }
    float fade = 1.0f;
    // With far 1000 and fade_start 0.75 the fade starts past 750, and 900 gives 100 / 250 = 0.4.
    // The divisor cannot be zero here, since d lies above fade_start * far and not above far.
    if (d > fade_start * far) {
        fade = (far - d) / (far - fade_start * far);
    }
    for (uint32_t c = 0; c < 3; ++c) {
        kit::guest_put_f32(rdram, view + 4 * c, kit::guest_f32(rdram, view + 4 * c) / d);
    }
    return {true, fade};
}

// The order is the rule: a fixed texture wins over a player, and without either there is no
// texture. Only a player without the shared-frame option leaves the choice to each sprite.
TextureChoice choose_texture(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& emitter) {
    const int16_t fixed = emitter.s16(emitter::texture);
    if (fixed != no_texture) {
        // Widened through 16 unsigned bits, so an id stored as -2 comes out as 65534 and not with
        // its upper half set.
        return {false, static_cast<uint16_t>(fixed)};
    }
    const int16_t player = emitter.s16(emitter::sequence_player);
    if (player == no_player) {
        return {false, static_cast<uint32_t>(no_texture)};
    }
    const uint16_t options = emitter.u16(emitter::sequence_options);
    // Sets the environment colour once for the whole draw, with the frame's progress in the fourth
    // component. It does not exclude the shared-frame option tested next.
    if ((options & sequence_option::progress_as_alpha) != 0) {
        const float progress =
            neighbours
                .call(rdram, ctx, state::sequences, tseq_slot::get_frame_fraction, {static_cast<uint32_t>(player)})
                .f0;
        neighbours.call(kit::GuestCall(rdram, ctx).single(0.0f).single(0.0f).single(0.0f).single(progress),
                        state::graphics, gmgr_slot::set_env_color_f);
    }
    if ((options & sequence_option::current_frame_for_all) != 0) {
        const uint32_t texture =
            neighbours.call(rdram, ctx, state::sequences, tseq_slot::get_texture, {static_cast<uint32_t>(player)}).v0;
        return {false, texture & 0xFFFFu};
    }
    return {true, static_cast<uint32_t>(no_texture)};
}

uint32_t sprite_texture(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& emitter,
                        const TextureChoice& choice, uint32_t k) {
    if (!choice.per_sprite) {
        return choice.texture;
    }
    return neighbours
        .call(rdram, ctx, state::sequences, tseq_slot::get_texture_at,
              {static_cast<uint32_t>(emitter.s16(emitter::sequence_player)), k})
        .v0;
}

// Projects one world point and draws a rectangle around it. `scratch` takes the projected point
// and can be reused for the next sprite.
void draw_screen_sprite(uint8_t* rdram, trelic_context* ctx, const DrawCamera& camera, const kit::GuestRecord& effect,
                        const kit::GuestRecord& emitter, const ScreenSprite& sprite, uint32_t scratch) {
    const uint32_t projected = scratch;
    const float w = neighbours
                        .call(rdram, ctx, state::float_matrices, fmtx_slot::transform_point_w,
                              {camera.projection, projected, sprite.world_point})
                        .f0;
    const kit::GuestRecord p(rdram, projected);
    const float z = std::max(p.f32(8), 0.0f);
    float inverse_w = w != 0.0f ? 1.0f / w : 1.0f;
    // The limits are doubles kept as two words, high word first. A w strictly between them counts
    // as 1; this replaces the zero test above, so the band has to enclose zero.
    if (sprite.inverse_w_band) {
        const kit::GuestRecord s = module.cells(rdram);
        const double upper =
            std::bit_cast<double>((uint64_t{s.u32(state::path_w_upper)} << 32) | s.u32(state::path_w_upper + 4));
        const double lower =
            std::bit_cast<double>((uint64_t{s.u32(state::path_w_lower)} << 32) | s.u32(state::path_w_lower + 4));
        inverse_w = (w > lower && w < upper) ? 1.0f : 1.0f / w;
    }
    // Half the side in pixels before the emitter's scale: size 10 at w 100 in a view 320 wide
    // gives 10 * 0.5 * 0.01 * 320 = 16. The width serves both directions, so equal scales give a
    // square.
    const float size = sprite.size * 0.5f * inverse_w * camera.view_width;
    const kit::GuestRecord v(rdram, camera.viewport);
    const int32_t x_min = v.s32(0), x_max = v.s32(4), y_min = v.s32(8), y_max = v.s32(12);
    // Maps -1..1 to pixels: 0.5 in a view 320 wide from x 0 gives 1.5 * 320 * 0.5 + 0.5 = 240.5,
    // cut to 240. The added half makes the cut round to nearest for positive values.
    const float cx = static_cast<float>(
        truncate_to_word((p.f32(0) * inverse_w + 1.0f) * camera.view_width * 0.5f + static_cast<float>(x_min) + 0.5f));
    const float cy = static_cast<float>(
        truncate_to_word((p.f32(4) * inverse_w + 1.0f) * camera.view_height * 0.5f + static_cast<float>(y_min) + 0.5f));
    // The height takes the third scale component, not the second.
    const float extent_x = emitter.f32(emitter::scale) * size;
    const float extent_y = emitter.f32(emitter::scale + 8) * size;
    const int32_t x0 = truncate_to_word(cx - extent_x), x1 = truncate_to_word(cx + extent_x);
    const int32_t y0 = truncate_to_word(cy - extent_y), y1 = truncate_to_word(cy + extent_y);
    // Drops only rectangles wholly outside the viewport; one that overlaps or touches an edge is
    // passed on unclipped.
    if (x1 < x_min || x0 > x_max || y1 < y_min || y0 > y_max) {
        return;
    }
    neighbours.call(rdram, ctx, state::render_state, stat_slot::set_texture_index, {sprite.texture});
    neighbours.call(rdram, ctx, state::graphics, gmgr_slot::set_prim_fill_color,
                    {static_cast<uint32_t>(sprite.colour[0]), static_cast<uint32_t>(sprite.colour[1]),
                     static_cast<uint32_t>(sprite.colour[2]), static_cast<uint32_t>(sprite.colour[3])});
    if ((effect.u32(effect::mode_set) & primitive_depth_bit) != 0) {
        // The nearest integer, halves to even, as the console's conversion rounds by default.
        const int32_t depth = truncate_to_word(std::nearbyint(sprite.depth_scale * z * inverse_w));
        neighbours.call(rdram, ctx, state::graphics, gmgr_slot::set_prim_depth, {static_cast<uint32_t>(depth)});
    }
    // The edges go in as x pair, then y pair. The texture always spans 0 to 1, so the emitter's
    // texture-coordinate sets have no effect on screen sprites.
    neighbours.call(kit::GuestCall(rdram, ctx)
                        .signed_word(x0)
                        .signed_word(x1)
                        .signed_word(y0)
                        .signed_word(y1)
                        .single(0.0f)
                        .single(1.0f)
                        .single(0.0f)
                        .single(1.0f),
                    state::render_state, stat_slot::draw_rect);
}

} // namespace game::effects::particle_effects
