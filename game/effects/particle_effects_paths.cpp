// Path effects drawn: a baked animation whose key table holds, per key frame and particle,
// a position, colour, alpha and size. Every particle looks up the two key frames around its
// time in the cycle (staggered through it, or all in step), blends them, and is drawn as a
// sprite triangle in the emitter's space (turned along its motion for type 9, which keeps
// each particle's last position) or as a screen rectangle.
#include <algorithm>
#include <bit>

#include "game/effects/particle_effects_calls.h"
#include "game/engine/render_core/console_float.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace particle_effects_paths_cpp {

using namespace game::effects::particle_effects;
namespace kit = game::kit;
using game::engine::truncate_to_word;

// Draws every particle of a path effect for one channel in a single call. qzUpfxDrawPath runs the
// emitter's hook, sets up the camera and culls by distance, then prepares axes, matrices, texture
// choice and render flags, and only after that walks the particles. The effect's presentation
// splits the work: sprites go to qzUpfxDrawSprite under a pushed matrix, or to draw_screen_sprite
// with the depth source switched. Whichever was opened is closed after the loop, so nothing in
// between may return. Two things outlive the call: each particle's last position for type 9 and
// alphas zeroed in the key table.
struct Vec3 {
    float x, y, z;
};

Vec3 vec_at(uint8_t* rdram, uint32_t address) {
    return {kit::guest_f32(rdram, address), kit::guest_f32(rdram, address + 4), kit::guest_f32(rdram, address + 8)};
}
void put_vec(uint8_t* rdram, uint32_t address, Vec3 v) {
    kit::guest_put_f32(rdram, address, v.x);
    kit::guest_put_f32(rdram, address + 4, v.y);
    kit::guest_put_f32(rdram, address + 8, v.z);
}

/// The axis `direction` turned by R (not normalized).
void turned_axis(uint8_t* rdram, trelic_context* ctx, uint32_t relative, Vec3 direction, uint32_t out) {
    // `out` serves as both input and output of the transform, so the direction is written there
    // first.
    put_vec(rdram, out, direction);
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::transform_vector, {relative, out, out});
}

/// The push of step 4: the world matrix at the origin, then the scale over g.
void push_path_space(uint8_t* rdram, trelic_context* ctx, kit::GuestStackFrame& frame, const kit::GuestRecord& m,
                     float g) {
    // Both matrices come out of the caller's frame, so its size has to include these 128 bytes.
    const uint32_t moved = frame.reserve(64);
    const uint32_t scaling = frame.reserve(64);
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::sub_origin, {moved, m.field_address(emitter::world)});
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::load, {moved, 1});
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::identity, {scaling});
    // Positions and axes are multiplied by g before they are drawn, and this division takes it out
    // again. With g 16 and scale 2, a coordinate of 1.5 becomes 24, and 24 * 2 / 16 = 3, the same
    // as 1.5 * 2.
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::scale,
                    {scaling, std::bit_cast<uint32_t>(m.f32(emitter::scale) / g),
                     std::bit_cast<uint32_t>(m.f32(emitter::scale + 4) / g),
                     std::bit_cast<uint32_t>(m.f32(emitter::scale + 8) / g)});
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::load, {scaling, 0});
}

/// A key record's blend of two s16 fields.
float blend(const kit::GuestRecord& current, const kit::GuestRecord& next, uint32_t field, float wc, float wn) {
    // The weights need not add up to 1: the caller also puts the scaling of the stored whole
    // numbers into them.
    return static_cast<float>(current.s16(field)) * wc + static_cast<float>(next.s16(field)) * wn;
}

TRELIC_FUNC void qzUpfxDrawPath(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int32_t index = args.signed_word(0);
    const uint32_t channel = args.word(1);
    const EntryRecords r = records_of(rdram, index);
    const kit::GuestRecord& e = r.effect;
    const kit::GuestRecord& m = r.emitter;
    const kit::GuestRecord cells = module.cells(rdram);
    const uint32_t hook = m.u32(emitter::draw_hook);
    // Runs before the distance cull, so the hook is called even when nothing is drawn. Fields read
    // from here on show what it changed.
    if (hook != 0) {
        kit::GuestCall::call_with_words(rdram, ctx, hook, {m.u32(emitter::draw_hook_argument)});
    }
    const kit::GuestRecord p_data(rdram, e.u32(effect::path));
    const bool screen = e.s16(effect::presentation) != 0;
    // 848 bytes for all guest scratch of the draw, including what set_up_camera and
    // push_path_space reserve. The screen route takes 272 bytes for the camera and 80 for the
    // vectors below. A new reserve in a helper counts against this total.
    kit::GuestStackFrame frame(ctx, 10 * 64 + 16 * 12 + 16);
    const DrawCamera camera = set_up_camera(rdram, ctx, frame, channel, e, m);
    const uint32_t view = frame.reserve(12);
    const DistanceFade cull =
        distance_fade(rdram, ctx, camera, e, m, cells.f32(state::path_near), cells.f32(state::path_fade_start), view);
    // Leaving here needs no cleanup: no matrix is pushed yet, and distance_fade has already put
    // the depth source back.
    if (!cull.drawn) {
        return;
    }
    const float g = static_cast<float>(e.s16(effect::geometry_scale));
    const bool along_motion = p_data.s16(path::type) == path::along_motion;
    const bool fixed_up = e.u16(effect::orientation) == 1;
    const uint32_t u_axis = frame.reserve(12);
    const uint32_t w_axis = frame.reserve(12);
    const uint32_t position = frame.reserve(12);
    const uint32_t colour = frame.reserve(8);
    const uint32_t projected = frame.reserve(12);
    const uint32_t reference = frame.reserve(12);
    if (!screen) {
        // Types other than 9 take the fixed axes of type 8.
        if (!along_motion && fixed_up) {
            // Both axes lie in the emitter's xy plane, so these sprites do not turn with the
            // camera.
            put_vec(rdram, u_axis, {0.0f, g, 0.0f});
            put_vec(rdram, w_axis, {g, 0.0f, 0.0f});
        } else if (!along_motion) {
            // The camera's z and x axes, brought into the emitter's space, make the sprite face
            // the viewer. Their length g matches the positions, which are multiplied by g too.
            turned_axis(rdram, ctx, camera.relative, {0.0f, 0.0f, g}, u_axis);
            turned_axis(rdram, ctx, camera.relative, {g, 0.0f, 0.0f}, w_axis);
        }
        push_path_space(rdram, ctx, frame, m, g);
    }
    // Crossed with the motion to give a type 9 sprite its side. The view direction keeps the
    // sprite's flat face towards the camera. It must be copied after distance_fade, which fills
    // `view`.
    put_vec(rdram, reference, fixed_up ? Vec3{0.0f, 0.0f, 1.0f} : vec_at(rdram, view));
    const TextureChoice texture = choose_texture(rdram, ctx, m);
    neighbours.call(rdram, ctx, state::render_state, stat_slot::set_flags, {e.u32(effect::mode_set)});
    neighbours.call(rdram, ctx, state::render_state, stat_slot::clear_flags, {e.u32(effect::mode_clear)});

    const int32_t particles = e.s16(effect::particle_count);
    const int16_t type = p_data.s16(path::type);
    const float rate = p_data.f32(path::key_rate);
    const float period = p_data.f32(path::period);
    const bool staggered = p_data.s16(path::mode) == 0;
    const bool last_cycle = m.s16(emitter::count2) != 0;
    const float phase = m.f32(emitter::phase);
    const uint32_t keys = e.u32(effect::keys);
    const uint32_t points = r.entry.u32(entry::points);
    const Vec3 offset = vec_at(rdram, m.field_address(emitter::offset));
    const Vec3 emitter_at = vec_at(rdram, m.field_address(emitter::position));
    const Vec3 scale = vec_at(rdram, m.field_address(emitter::scale));
    const int16_t colour_mode = e.s16(effect::colour_mode);
    const float blend_factor = e.f32(effect::blend);
    const auto effect_alpha = static_cast<float>(e.s16(effect::colour + 6));
    const float alpha_factor = m.f32(emitter::alpha_factor);
    const int32_t fade_alpha = m.s16(emitter::fade_alpha);
    const auto record = [&](int32_t frame_number, int32_t particle) {
        // The type is also the number of 16-bit fields in a record. For type 9 with 20 particles,
        // frame 2 and particle 3 start at (2 * 20 + 3) * 9 = 387 fields, or 774 bytes.
        const int32_t at = (frame_number * particles + particle) * type;
        return kit::GuestRecord(rdram, keys + 2u * static_cast<uint32_t>(at));
    };
    for (int32_t j = 0; j < particles; ++j) {
        float x;
        if (!staggered) {
            x = phase * rate;
        } else {
            // Spreads the particles evenly over the cycle. With rate 10, period 2, phase 1 and 4
            // particles, particle 3 gets 10 * (1 + 1.5) = 25, past the cycle's 20, and wraps to 5.
            // One subtraction is enough while the phase stays within the period.
            x = rate * (phase + static_cast<float>(j) * period / static_cast<float>(particles));
            if (x > rate * period) {
                x -= rate * period;
                // In the last cycle a particle that would wrap has finished its run and is not
                // started again.
                if (last_cycle) {
                    continue;
                }
            }
        }
        // MENDED: never past the cycle's last key frame, which the loader holds the table to
        // (the game read whatever lay beyond when a phase ran over).
        x = std::clamp(x, 0.0f, rate * period);
        const int32_t f = truncate_to_word(x);
        const float a = x - static_cast<float>(f);
        const kit::GuestRecord current = record(f, j);
        const kit::GuestRecord next = record(f + 1, j);
        // x 5.25 lies between frames 5 and 6 with a = 0.25, so the current key counts 0.75 and the
        // next 0.25, each times its cell. Colour and alpha below use the plain fractions without
        // the cells.
        float wc = cells.f32(state::path_current_weight) * (1.0f - a);
        float wn = cells.f32(state::path_next_weight) * a;
        // Size and streak are blended before the weights can be replaced below, so a vanishing
        // particle still shrinks towards zero.
        const float size = blend(current, next, path_key::size, wc, wn);
        const float streak = along_motion ? blend(current, next, path_key::streak, wc, wn) : 0.0f;
        // A next size of zero means the particle is gone by then. Its alpha is zeroed in the key
        // table itself and stays so for later draws, which makes the particle fade out: 200 at a =
        // 0.25 gives 150. The position is held at the current key, as the next one no longer
        // counts. This must come before alpha and position are computed.
        if (next.s16(path_key::size) == 0) {
            next.set_u16(path_key::alpha, 0);
            wc = cells.f32(state::path_absent_weight);
            wn = 0.0f;
        }
        const int32_t alpha = truncate_to_word(static_cast<float>(next.s16(path_key::alpha)) * a +
                                               static_cast<float>(current.s16(path_key::alpha)) * (1.0f - a));
        int32_t shade[4];
        for (uint32_t ch = 0; ch < 3; ++ch) {
            const int32_t key_colour =
                truncate_to_word(static_cast<float>(next.s16(path_key::colour + 2 * ch)) * a +
                                 static_cast<float>(current.s16(path_key::colour + 2 * ch)) * (1.0f - a));
            const int32_t effect_colour = e.s16(effect::colour + 2 * ch);
            // Mode 3 multiplies: key 200 with effect 128 gives 25600 / 255 = 100. Mode 4 mixes:
            // effect 200 and key 100 with a factor of 0.25 give 50 + 75 = 125. Modes without a
            // case use the effect's colour alone.
            switch (colour_mode) {
            case 0: shade[ch] = key_colour; break;
            case 3: shade[ch] = key_colour * effect_colour / 255; break;
            case 4:
                shade[ch] = truncate_to_word(static_cast<float>(effect_colour) * blend_factor +
                                             static_cast<float>(key_colour) * (1.0f - blend_factor));
                break;
            default: shade[ch] = effect_colour; break;
            }
        }
        const float v =
            cull.fade * alpha_factor * (static_cast<float>(alpha) * effect_alpha) * cells.f32(state::path_alpha_scale);
        // The emitter's fade alpha is a ceiling and not a factor: with a limit of 100, a value of
        // 180 is drawn as 100 and one of 60 stays 60.
        shade[3] = v > static_cast<float>(fade_alpha) ? fade_alpha : truncate_to_word(v);
        for (uint32_t ch = 0; ch < 4; ++ch) {
            kit::guest_put_u16(rdram, colour + 2 * ch, static_cast<uint16_t>(shade[ch]));
        }
        const Vec3 p = {offset.x + blend(current, next, path_key::position, wc, wn),
                        offset.y + blend(current, next, path_key::position + 2, wc, wn),
                        offset.z + blend(current, next, path_key::position + 4, wc, wn)};
        const uint32_t sprite_texture_id = sprite_texture(rdram, ctx, m, texture, static_cast<uint32_t>(j));
        if (screen) {
            // No matrix is pushed on this route, so scale and emitter position are applied by
            // hand. The emitter's rotation plays no part here.
            put_vec(rdram, position,
                    {emitter_at.x + scale.x * p.x, emitter_at.y + scale.y * p.y, emitter_at.z + scale.z * p.z});
            draw_screen_sprite(rdram, ctx, camera, e, m,
                               {position,
                                size,
                                sprite_texture_id,
                                {shade[0], shade[1], shade[2], shade[3]},
                                cells.f32(state::path_depth_scale),
                                true},
                               projected);
            continue;
        }
        if (along_motion) {
            // One 12-byte position per particle, in the emitter's space and without g. A particle
            // skipped above keeps its old one.
            const uint32_t last = points + 12u * static_cast<uint32_t>(j);
            const Vec3 before = vec_at(rdram, last);
            put_vec(rdram, u_axis, {p.x - before.x, p.y - before.y, p.z - before.z});
            neighbours.call(rdram, ctx, state::vectors, fvec_slot::normalize, {u_axis, u_axis});
            // The cross product needs the bare direction, so g and the streak are applied only
            // afterwards. The streak stretches the sprite along its motion and leaves the width
            // alone.
            neighbours.call(rdram, ctx, state::vectors, fvec_slot::cross, {w_axis, u_axis, reference});
            neighbours.call(rdram, ctx, state::vectors, fvec_slot::normalize, {w_axis, w_axis});
            const Vec3 dir = vec_at(rdram, u_axis), side = vec_at(rdram, w_axis);
            put_vec(rdram, u_axis, {dir.x * g * streak, dir.y * g * streak, dir.z * g * streak});
            put_vec(rdram, w_axis, {side.x * g, side.y * g, side.z * g});
            // Stored only after the old position has been used, as the starting point of the next
            // draw's direction.
            put_vec(rdram, last, p);
        }
        put_vec(rdram, position, {p.x * g, p.y * g, p.z * g});
        neighbours.call(rdram, ctx, state::render_state, stat_slot::set_texture_index, {sprite_texture_id});
        // A negative length flips the sprite along its first axis, while the size across stays
        // positive.
        const float length = m.s16(emitter::mirror) != 0 ? -size : size;
        // The four coordinate sets are used in turn, so particle 5 takes set 1. The position, axis
        // and colour buffers are shared by the particles, so the call must be done with them when
        // it returns.
        module.call(kit::GuestCall(rdram, ctx)
                        .word(position)
                        .word(u_axis)
                        .word(w_axis)
                        .single(length)
                        .single(size)
                        .word(m.field_address(emitter::tex_coord_set(static_cast<uint32_t>(j) % 4)))
                        .word(colour),
                    qzUpfxDrawSprite_offset);
    }
    // Closes what the chosen route opened. The single pop answers both loads of push_path_space,
    // the first made with 1 and the second with 0.
    if (screen) {
        neighbours.call(rdram, ctx, state::graphics, gmgr_slot::set_depth_source, {0});
    } else {
        neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::pop);
    }
}

} // namespace particle_effects_paths_cpp
