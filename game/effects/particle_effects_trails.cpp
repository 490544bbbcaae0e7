// Trails drawn, and the sprite triangle both kinds draw with. A trail's sprites slide
// along its chain with the phase, spread out along random directions towards the tail,
// shade from the head colour to the tail colour and fade with age and distance; each is
// one textured triangle in the emitter's space (scaled into the vertices' s16 range, the
// pushed matrix scaling back), or a screen rectangle at its projected place.
#include <algorithm>
#include <bit>

#include "game/effects/particle_effects_calls.h"
#include "game/engine/render_core/console_float.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace particle_effects_trails_cpp {

using namespace game::effects::particle_effects;
namespace kit = game::kit;
using game::engine::truncate_to_word;

// A host-side copy of three floats, so arithmetic on it leaves guest memory untouched until
// put_vec stores a result.
struct Vec3 {
    float x, y, z;
};

// Reads x, y and z from three consecutive words, which is why the point and direction tables are
// stepped in strides of 12 bytes.
Vec3 vec_at(uint8_t* rdram, uint32_t address) {
    return {kit::guest_f32(rdram, address), kit::guest_f32(rdram, address + 4), kit::guest_f32(rdram, address + 8)};
}
void put_vec(uint8_t* rdram, uint32_t address, Vec3 v) {
    kit::guest_put_f32(rdram, address, v.x);
    kit::guest_put_f32(rdram, address + 4, v.y);
    kit::guest_put_f32(rdram, address + 8, v.z);
}
// Drops the fraction and keeps the low 16 bits, so 2.75 becomes 2. A value must already lie within
// -32768 to 32767: 40000 would wrap to -25536.
int16_t to_s16(float value) {
    return static_cast<int16_t>(truncate_to_word(value));
}

// Draws one triangle centred on its position. The axes carry the direction and the scale, while
// length and width are plain factors on them. A negative length puts the apex on the opposite
// side, which is how qzUpfxDrawTrail mirrors a sprite.
TRELIC_FUNC void qzUpfxDrawSprite(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    // The arguments are taken in sequence, so these reads must keep the order in which
    // qzUpfxDrawTrail pushes them.
    const uint32_t position = args.word();
    const uint32_t u_axis = args.word();
    const uint32_t w_axis = args.word();
    const float length = args.single();
    const float width = args.single();
    const uint32_t set = args.word();
    const uint32_t colour = args.word();
    const Vec3 p = vec_at(rdram, position), u = vec_at(rdram, u_axis), w = vec_at(rdram, w_axis);
    const float half_base = width * module.cells(rdram).f32(state::triangle_base);
    const Vec3 apex = {p.x + u.x * length, p.y + u.y * length, p.z + u.z * length};
    // The base lies half a length behind the position and the apex a full length ahead, which
    // makes the position the centroid. With length 10 the apex is at +10 and both base corners at
    // -5, and these sum to zero.
    const float back = length * 0.5f;
    const Vec3 base = {p.x - u.x * back, p.y - u.y * back, p.z - u.z * back};
    const Vec3 half = {w.x * half_base, w.y * half_base, w.z * half_base};
    const Vec3 corners[3] = {
        apex, {base.x + half.x, base.y + half.y, base.z + half.z}, {base.x - half.x, base.y - half.y, base.z - half.z}};
    const kit::GuestRecord c(rdram, colour);
    uint32_t bytes[4];
    for (uint32_t k = 0; k < 4; ++k) {
        // Each component is a signed halfword widened with its sign, so a stored -1 is passed on
        // as 0xFFFFFFFF.
        bytes[k] = static_cast<uint32_t>(int32_t{c.s16(2 * k)});
    }
    neighbours.call(rdram, ctx, state::graphics, gmgr_slot::set_prim_fill_color,
                    {bytes[0], bytes[1], bytes[2], bytes[3]});
    neighbours.call(rdram, ctx, state::frame_vertices, dgeo_slot::mark_fan);
    const kit::GuestRecord st(rdram, set);
    for (uint32_t k = 0; k < 3; ++k) {
        const Vec3& v = corners[k];
        neighbours.call(rdram, ctx, state::frame_vertices, dgeo_slot::add_vertex,
                        {static_cast<uint32_t>(to_s16(v.x)), static_cast<uint32_t>(to_s16(v.y)),
                         static_cast<uint32_t>(to_s16(v.z)), static_cast<uint32_t>(int32_t{st.s16(4 * k)}),
                         static_cast<uint32_t>(int32_t{st.s16(4 * k + 2)}), bytes[0], bytes[1], bytes[2], bytes[3]});
    }
    neighbours.call(rdram, ctx, state::frame_vertices, dgeo_slot::draw_fan);
}

/// The push of step 4: rows scaled by 1 / g, the emitter's position, moved to the origin.
void push_trail_space(uint8_t* rdram, trelic_context* ctx, kit::GuestStackFrame& frame, const kit::GuestRecord& m,
                      float g) {
    const uint32_t t = frame.reserve(64);
    const uint32_t moved = frame.reserve(64);
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::identity, {t});
    // Vertices hold whole numbers, so positions are multiplied by g before truncation and this
    // matrix divides it out again. With g = 10, a coordinate of 2.5 is stored as 25 and drawn at
    // 2.5; unscaled it would have become 2.
    const uint32_t inverse = std::bit_cast<uint32_t>(1.0f / g);
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::scale, {t, inverse, inverse, inverse});
    // Byte 48 starts the fourth row of the 4x4 float matrix, its translation. It is written after
    // the scale call, so the position goes in undivided by g.
    put_vec(rdram, t + 48, vec_at(rdram, m.field_address(emitter::position)));
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::sub_origin, {moved, t});
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::load, {moved, 1});
}

/// `direction` turned by R, normalized, then scaled per component.
void camera_axis(uint8_t* rdram, trelic_context* ctx, uint32_t relative, Vec3 direction, Vec3 scale, uint32_t out) {
    put_vec(rdram, out, direction);
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::transform_vector, {relative, out, out});
    // Normalizing comes between the turn and the scaling, so that the axis length depends on the
    // scale alone and not on the matrix.
    neighbours.call(rdram, ctx, state::vectors, fvec_slot::normalize, {out, out});
    const Vec3 v = vec_at(rdram, out);
    put_vec(rdram, out, {v.x * scale.x, v.y * scale.y, v.z * scale.z});
}

TRELIC_FUNC void qzUpfxDrawTrail(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int32_t index = args.signed_word(0);
    const uint32_t channel = args.word(1);
    const EntryRecords r = records_of(rdram, index);
    const kit::GuestRecord& e = r.effect;
    const kit::GuestRecord& m = r.emitter;
    const kit::GuestRecord s(rdram, e.u32(effect::spawn));
    const kit::GuestRecord cells = module.cells(rdram);
    const int32_t live = m.s16(emitter::count2);
    // A sprite sits between two neighbouring points, so a chain of fewer than two has nothing to
    // draw. This also catches the -1 that qzUpfxResetTrail leaves in the count.
    if (live < 2) {
        return;
    }
    const bool screen = e.s16(effect::presentation) != 0;
    kit::GuestStackFrame frame(ctx, 10 * 64 + 16 * 12 + 16);
    const DrawCamera camera = set_up_camera(rdram, ctx, frame, channel, e, m);
    const uint32_t view = frame.reserve(12);
    const DistanceFade cull =
        distance_fade(rdram, ctx, camera, e, m, cells.f32(state::trail_near), cells.f32(state::trail_fade_start), view);
    // Leaving here is balanced because the trail's matrix has not been pushed yet; a return placed
    // after push_trail_space would also have to pop.
    if (!cull.drawn) {
        return;
    }
    const float g = static_cast<float>(e.s16(effect::geometry_scale));
    const Vec3 scale = vec_at(rdram, m.field_address(emitter::scale));
    const Vec3 scaled = {scale.x * g, scale.y * g, scale.z * g};
    const uint16_t orientation = e.u16(effect::orientation);
    const uint32_t u_axis = frame.reserve(12);
    const uint32_t w_axis = frame.reserve(12);
    const uint32_t position = frame.reserve(12);
    const uint32_t colour = frame.reserve(8);
    const uint32_t projected = frame.reserve(12);
    // Orientation 0 turns the axes with the camera, and the others start from fixed axes. For
    // orientation 2 these are only placeholders, since the loop rewrites both for each sprite.
    if (!screen) {
        if (orientation == 0) {
            camera_axis(rdram, ctx, camera.relative, {0.0f, 0.0f, 1.0f}, scaled, u_axis);
            camera_axis(rdram, ctx, camera.relative, {1.0f, 0.0f, 0.0f}, scaled, w_axis);
        } else {
            // Orientations past 2 are read as the fixed world axes of 1.
            put_vec(rdram, u_axis, {0.0f, scaled.y, 0.0f});
            put_vec(rdram, w_axis, {scaled.x, 0.0f, 0.0f});
        }
        push_trail_space(rdram, ctx, frame, m, g);
    }
    const TextureChoice texture = choose_texture(rdram, ctx, m);
    neighbours.call(rdram, ctx, state::render_state, stat_slot::set_flags, {e.u32(effect::mode_set)});
    neighbours.call(rdram, ctx, state::render_state, stat_slot::clear_flags, {e.u32(effect::mode_clear)});

    const int32_t n = s.s16(spawn::point_count);
    const int32_t sprites = e.s16(effect::particle_count);
    const auto span = static_cast<float>(n - 1);
    // Sprites are spread evenly over the n - 1 gaps of the full chain: 9 points and 16 sprites
    // give a step of 0.5. The zero test avoids a division by zero, and the loop then does not run.
    const float step = sprites != 0 ? span / static_cast<float>(sprites) : 0.0f;
    const uint32_t points = r.entry.u32(entry::points);
    const uint32_t widths = s.u32(spawn::widths);
    const int32_t widths_in_use = s.s16(spawn::widths_in_use);
    const auto width_factor = static_cast<float>(s.s16(spawn::width_factor));
    const auto length_factor = static_cast<float>(s.s16(spawn::length_factor));
    const float spread = s.f32(spawn::spread);
    const Vec3 offset = vec_at(rdram, m.field_address(emitter::offset));
    const Vec3 emitter_at = vec_at(rdram, m.field_address(emitter::position));
    const float alpha_factor = m.f32(emitter::alpha_factor);
    const int32_t fade_alpha = m.s16(emitter::fade_alpha);
    for (int32_t k = 0; k < sprites; ++k) {
        float p = m.f32(emitter::phase) + step * static_cast<float>(k);
        // With the phase below span, the sum stays below twice span, so one subtraction wraps it.
        // For span 8, a sum of 8.25 becomes 0.25.
        if (p >= span) {
            p -= span;
        }
        const int32_t i = truncate_to_word(p);
        // p splits into a point index and a fraction towards the next point, while t is the age
        // along the live chain. For p = 2.25 and 9 live points, i is 2, a is 0.25 and t is 0.25.
        const float a = p - static_cast<float>(i);
        const float t = p / static_cast<float>(live);
        // MENDED: a phase outside the chain (a negative one, as a key can make) indexed
        // before the point buffer; such sprites are left out like those past the chain.
        if (i >= live - 1 || i < 0 || i >= n - 1) {
            // Point i + 1 is read below, so i must stop one short of both counts. While the chain
            // is still growing, sprites beyond its live points are skipped.
            continue;
        }
        float width;
        // Blending needs entry i + 1 as well, so the last table entry only serves as an end value.
        // Entries 2 and 4 with a = 0.25 give 2.5 before the factors. Sprites further along, or all
        // of them when the table is empty, take the plain width.
        if (i < widths_in_use - 1) {
            const float here = kit::guest_f32(rdram, widths + 4u * static_cast<uint32_t>(i));
            const float next = kit::guest_f32(rdram, widths + 4u * static_cast<uint32_t>(i + 1));
            width = cells.f32(state::trail_table_width) * width_factor * (here * (1.0f - a) + next * a);
        } else {
            width = cells.f32(state::trail_plain_width) * width_factor;
        }
        // Higher indices are older, because qzUpfxUpdateTrail shifts points upwards and sets point
        // 0 to zero. The points are therefore relative to the emitter.
        const Vec3 older = vec_at(rdram, points + 12u * static_cast<uint32_t>(i + 1));
        const Vec3 newer = vec_at(rdram, points + 12u * static_cast<uint32_t>(i));
        // Sprites past the direction table's 256 entries take them again from the first.
        const Vec3 random = vec_at(rdram, module.address_of(state::directions) +
                                              12u * (static_cast<uint32_t>(k) % state::direction_count));
        // The scatter is zero at the head and grows with age. The direction is picked by k, so a
        // sprite keeps its own until the table is refilled.
        const float scatter = spread * t;
        Vec3 at = {offset.x + newer.x * (1.0f - a) + older.x * a, offset.y + newer.y * (1.0f - a) + older.y * a,
                   offset.z + newer.z * (1.0f - a) + older.z * a};
        at = {at.x + random.x * scatter, at.y + random.y * scatter, at.z + random.z * scatter};
        if (!screen && orientation == 2) {
            // The direction is left unnormalized, so sprites stretch with the gap between the two
            // points. The width axis is made perpendicular to it and to view, which distance_fade
            // must have filled beforehand, and is normalized so that the gap does not widen the
            // sprite.
            const Vec3 dir = {newer.x - older.x, newer.y - older.y, newer.z - older.z};
            put_vec(rdram, u_axis, {dir.x * scaled.x, dir.y * scaled.y, dir.z * scaled.z});
            put_vec(rdram, w_axis, dir);
            neighbours.call(rdram, ctx, state::vectors, fvec_slot::cross, {w_axis, w_axis, view});
            neighbours.call(rdram, ctx, state::vectors, fvec_slot::normalize, {w_axis, w_axis});
            const Vec3 wn = vec_at(rdram, w_axis);
            put_vec(rdram, w_axis, {wn.x * scaled.x, wn.y * scaled.y, wn.z * scaled.z});
        }
        // The colour reaches the tail value a third of the way along. At t = 0.25, c is 0.75, so a
        // head of 200 and a tail of 100 mix to 125.
        const float c = std::min(3.0f * t, 1.0f);
        int32_t shade[4];
        for (uint32_t ch = 0; ch < 3; ++ch) {
            const auto head = static_cast<float>(s.s16(spawn::head_colour + 2 * ch));
            const auto tail = static_cast<float>(e.s16(effect::colour + 2 * ch));
            shade[ch] = truncate_to_word(head * (1.0f - c) + tail * c);
        }
        const auto head_alpha = static_cast<float>(s.s16(spawn::head_colour + 6));
        const auto tail_alpha = static_cast<float>(e.s16(effect::colour + 6));
        // The cap is applied after the fades, so it trims bright sprites without dimming the faint
        // ones. Alpha 200 at t = 0.25 with the other factors at 1 gives 150, which a fade_alpha of
        // 100 cuts to 100.
        shade[3] = std::min(
            truncate_to_word(cull.fade * alpha_factor * (head_alpha * (1.0f - c) + tail_alpha * c) * (1.0f - t)),
            fade_alpha);
        for (uint32_t ch = 0; ch < 4; ++ch) {
            kit::guest_put_u16(rdram, colour + 2 * ch, static_cast<uint16_t>(shade[ch]));
        }
        const uint32_t sprite_texture_id = sprite_texture(rdram, ctx, m, texture, static_cast<uint32_t>(k));
        if (screen) {
            // No matrix is pushed for screen sprites, so the emitter's position is added here and
            // g is left out.
            put_vec(rdram, position, {emitter_at.x + at.x, emitter_at.y + at.y, emitter_at.z + at.z});
            draw_screen_sprite(rdram, ctx, camera, e, m,
                               {position,
                                width,
                                sprite_texture_id,
                                {shade[0], shade[1], shade[2], shade[3]},
                                cells.f32(state::trail_depth_scale),
                                false},
                               projected);
            continue;
        }
        float length = cells.f32(state::trail_length) * length_factor * width;
        if (m.s16(emitter::mirror) != 0) {
            length = -length;
        }
        // The axes already contain g through `scaled`, so the position needs it too before the
        // pushed matrix divides both.
        put_vec(rdram, position, {at.x * g, at.y * g, at.z * g});
        neighbours.call(rdram, ctx, state::render_state, stat_slot::set_texture_index, {sprite_texture_id});
        // The texture index must be set before this call, since qzUpfxDrawSprite only sets the
        // colour and vertices. Sprites cycle through sets 0 to 3, so sprite 5 uses set 1.
        module.call(kit::GuestCall(rdram, ctx)
                        .word(position)
                        .word(u_axis)
                        .word(w_axis)
                        .single(length)
                        .single(width)
                        .word(m.field_address(emitter::tex_coord_set(static_cast<uint32_t>(k) % 4)))
                        .word(colour),
                    qzUpfxDrawSprite_offset);
    }
    if (screen) {
        neighbours.call(rdram, ctx, state::graphics, gmgr_slot::set_depth_source, {0});
    } else {
        // Undoes the load in push_trail_space under the same condition. The loop skips sprites
        // with continue and never returns, so each push is matched.
        neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::pop);
    }
}

} // namespace particle_effects_trails_cpp
