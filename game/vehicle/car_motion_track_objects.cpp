// A car meeting one of the track's movable objects (the terrain keeps them by a 24-bit key,
// with a frame per sub-index and a flag word). A touched object goes into the toppling list
// once, with an angular speed from the car's velocity along the object's forward axis; a hit
// object is moved at once: re-aimed at the ground a vertical probe finds, or turned towards
// the push. Each plays its own sound, louder the faster the car came.
#include <cmath>

#include "game/engine/audio/sound_manager.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_vector_calls.h"
#include "qev/translated_function.h"

namespace car_motion_track_objects_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;
namespace sndm_slot = game::engine::sound_manager::slot;

namespace {

constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t row_bytes = 16;
constexpr uint32_t vec_bytes = 12;
constexpr uint32_t key_bits = 0xFFFFFF;
constexpr uint32_t collidable_bit = 1;
constexpr uint32_t touch_sound_id = 61;
constexpr uint32_t hit_sound_id = 45;
constexpr uint32_t priority = 0x7FFF;
constexpr uint32_t set_flag_command = 3; // TERR's placement command that sets a flag bit
constexpr uint32_t ground_probe_kinds = 2;

// The contact record the dynamics hand the car's collision callbacks.
namespace contact_record {
constexpr uint32_t object = 0x0C;    // u32: low 24 bits the key, high 8 the sub-index
constexpr uint32_t point = 0x14;     // f32[3]
constexpr uint32_t car_point = 0x20; // f32[3]: the point relative to the car, body axes
constexpr uint32_t response = 0x2C;  // f32
constexpr uint32_t reach = 0x30;     // f32: set to the push's reach
constexpr uint32_t push = 0x34;      // f32[3]
constexpr uint32_t normal = 0x40;    // f32[3]: body axes
} // namespace contact_record
constexpr float push_reach = 3.0f;

uint32_t terr(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, neighbours::terrain, slot, words).v0;
}
kit::CallResult fmtx(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, neighbours::float_matrices, slot, words);
}

/// Lets cars drive through the object from now on: bit 0 of its flag word cleared.
void clear_collidable(uint8_t* rdram, trelic_context* ctx, uint32_t key) {
    const uint32_t flags = terr(rdram, ctx, terr_slot::get_collidable, {key});
    terr(rdram, ctx, terr_slot::set_collidable, {key, flags & ~collidable_bit});
}

/// The volume of an impact: `factor` times the speed, held to [0.5, 1.0].
float impact_volume(float factor, float speed) {
    float v = factor * std::fabs(speed);
    if (v < 0.5f) {
        v = 0.5f;
    }
    if (v > 1.0f) {
        v = 1.0f;
    }
    return v;
}
void play(uint8_t* rdram, trelic_context* ctx, uint32_t handle_cell, uint32_t sound, float volume) {
    const float scale = kit::call_module_slot(rdram, ctx, neighbours::sound_manager, sndm_slot::get_volume_scale_a).f0;
    kit::call_module_slot(rdram, ctx, neighbours::sound_manager, sndm_slot::play_handle,
                          {module.address_of(handle_cell), sound, priority, bits(volume * scale), bits(1.0f)});
}
void reset_handle(uint8_t* rdram, trelic_context* ctx, uint32_t handle_cell) {
    kit::call_module_slot(rdram, ctx, neighbours::sound_manager, sndm_slot::init_handle,
                          {module.address_of(handle_cell)});
}
uint32_t entry(uint32_t list, uint32_t i) {
    return list + 4 * i;
}

} // namespace

TRELIC_FUNC void motn_touchTrackObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    const uint32_t ref = args.word(1);
    const kit::GuestRecord s = module.cells(rdram);
    reset_handle(rdram, ctx, state::touch_sound);
    const uint16_t listed = s.u16(state::topple_count);
    for (uint32_t i = 0; i < listed && i < state::topple_capacity; ++i) {
        if (s.u32(entry(state::topple_keys, i)) == ref) {
            return;
        }
    }
    const uint32_t key = ref & key_bits;
    const uint32_t sub = ref >> 24;
    kit::GuestStackFrame frame(ctx, matrix_bytes + vec_bytes);
    const uint32_t f = frame.reserve(matrix_bytes, 8);
    const uint32_t w = frame.reserve(vec_bytes);
    terr(rdram, ctx, terr_slot::get_part_matrix, {key, sub, f});
    rotate(rdram, ctx, r + car::transform, w, r + car::body_velocity);
    const float d = dot(rdram, ctx, w, f + row_bytes);

    const uint16_t n = s.u16(state::topple_count);
    if (n < state::topple_capacity) {
        s.set_u32(entry(state::topple_keys, n), ref);
        s.set_f32(entry(state::topple_speeds, n), d * -0.5f);
        s.set_f32(entry(state::topple_angles, n), 0.0f);
        s.set_u16(state::topple_count, static_cast<uint16_t>(n + 1));
    } else {
        // QUIRK: a full list gives its first entry to the new object, whatever that one's turn.
        s.set_u32(entry(state::topple_keys, 0), ref);
        s.set_f32(entry(state::topple_speeds, 0), (-d) * 0.5f);
        s.set_f32(entry(state::topple_angles, 0), 0.0f);
    }
    clear_collidable(rdram, ctx, key);
    play(rdram, ctx, state::touch_sound, touch_sound_id, impact_volume(constant(rdram, state::touch_volume), -d));
}

TRELIC_FUNC void motn_hitTrackObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    const uint32_t hit = args.word(1);
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord h(rdram, hit);
    reset_handle(rdram, ctx, state::hit_sound);
    const uint32_t key = h.u32(contact_record::object) & key_bits;
    const uint32_t sub = h.u32(contact_record::object) >> 24;

    kit::GuestStackFrame frame(ctx, 4 * matrix_bytes + 6 * vec_bytes + 8);
    const uint32_t f = frame.reserve(matrix_bytes, 8);
    const uint32_t m = frame.reserve(matrix_bytes, 8);
    const uint32_t t = frame.reserve(matrix_bytes, 8);
    const uint32_t t2 = frame.reserve(matrix_bytes, 8);
    const uint32_t v = frame.reserve(vec_bytes);
    const uint32_t p0 = frame.reserve(vec_bytes);
    const uint32_t u = frame.reserve(vec_bytes);
    const uint32_t q = frame.reserve(vec_bytes);
    const uint32_t ground_normal = frame.reserve(vec_bytes);
    const uint32_t axis = frame.reserve(vec_bytes);
    const uint32_t probe_a = frame.reserve(4);
    const uint32_t probe_height = frame.reserve(4);
    const uint32_t r0 = f, r1 = f + row_bytes, r2 = f + 2 * row_bytes, r3 = f + 3 * row_bytes;

    terr(rdram, ctx, terr_slot::get_part_matrix, {key, sub, f});
    fmtx(rdram, ctx, fmtx_slot::invert_rigid, {m, f});
    cross(rdram, ctx, v, r + car::angular_velocity, hit + contact_record::car_point);
    add_vectors(rdram, ctx, v, v, r + car::body_velocity);
    const float d = dot(rdram, ctx, v, hit + contact_record::normal);
    const float a = -d;
    rotate(rdram, ctx, r + car::transform, v, v);
    const float push = (1.0f - h.f32(contact_record::response)) * (frame_step(rdram) * a);

    fmtx(rdram, ctx, fmtx_slot::transform_point, {m, p0, hit + contact_record::point});
    rotate(rdram, ctx, m, u, hit + contact_record::push);
    scale_vector(rdram, ctx, u, u, -push);
    add_vectors(rdram, ctx, u, u, p0);

    h.set_f32(contact_record::reach, push_reach);
    scale_vector(rdram, ctx, q, r2, 3.0f);
    add_vectors(rdram, ctx, q, q, r3);
    kit::call_module_slot(rdram, ctx, neighbours::collision_queries, isct_slot::terrain_height,
                          {probe_a, probe_height, ground_normal, ground_probe_kinds, q,
                           kit::guest_word(rdram, c.u32(car::owner) + owner::collision_number)});
    const float ground = kit::guest_f32(rdram, probe_height);
    const float clearance = c.f32(car::ride_height) + params_of(rdram, r).f32(params::rest_offset);

    if (a < 0.0f || vector_length(rdram, ctx, u) > h.f32(contact_record::reach) ||
        kit::guest_f32(rdram, q + 8) - ground < clearance) {
        // Re-aimed: the third axis at the ground point, the first across it and the ground's normal.
        kit::guest_put_f32(rdram, q + 8, constant(rdram, state::object_lift) + ground);
        subtract_vectors(rdram, ctx, q, q, r3);
        kit::call_module_slot(rdram, ctx, neighbours::vectors, fvec_slot::normalize, {r2, q});
        if (dot(rdram, ctx, v, r1) < 0.0f) {
            cross(rdram, ctx, r0, ground_normal, r2);
        } else {
            cross(rdram, ctx, r0, r2, ground_normal);
        }
        normalise(rdram, ctx, r0);
        cross(rdram, ctx, r1, r2, r0);
        normalise(rdram, ctx, r1);
        clear_collidable(rdram, ctx, key);
    } else {
        normalise(rdram, ctx, u);
        const float ux = kit::guest_f32(rdram, u);
        const float uy = kit::guest_f32(rdram, u + 4);
        const float cosine = kit::guest_f32(rdram, u + 8);
        const float sine = math_of(rdram, ctx, math_slot::sqrt, 1.0f - cosine * cosine);
        const float g = math_of(rdram, ctx, math_slot::sqrt, uy * uy + ux * ux);
        // A push straight along the third axis names no axis to turn about: the frame stays.
        if (g != 0.0f) {
            kit::guest_put_f32(rdram, axis, -uy / g);
            kit::guest_put_f32(rdram, axis + 4, ux / g);
            kit::guest_put_f32(rdram, axis + 8, 0.0f);
            fmtx(rdram, ctx, fmtx_slot::from_axis_sin_cos, {t, axis, bits(sine), bits(cosine)});
            fmtx(rdram, ctx, fmtx_slot::transpose_3x3, {t2, t});
            fmtx(rdram, ctx, fmtx_slot::mul_3x3, {t2, f, t2});
            fmtx(rdram, ctx, fmtx_slot::copy_3x3, {f, t2});
        }
    }
    terr(rdram, ctx, terr_slot::set_part_matrix, {key, sub, f});
    terr(rdram, ctx, terr_slot::set_placement_props, {key, set_flag_command, 0, 0});
    play(rdram, ctx, state::hit_sound, hit_sound_id, impact_volume(constant(rdram, state::hit_volume), a));
}

} // namespace car_motion_track_objects_cpp
