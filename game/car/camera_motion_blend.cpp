// Refinements of the chase step: the wanted direction swung toward the space behind the
// car's travel, the explosion look-out that pushes the camera out and shakes it, and the
// shake itself, an alternating roll for a fixed number of frames.
#include "game/car/camera.h"
#include "game/car/camera_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/explosions.h"
#include "qev/translated_function.h"

namespace camera_motion_blend_cpp {

using namespace game::car::camera;
namespace kit = game::kit;

float clamp_unit(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

/// The motion-state gate: open from the fourth frame in state 2 or 3 until three frames after.
float motion_gate(const kit::GuestRecord& cam, uint16_t state) {
    // One counter serves both delays. Entering, it runs 0, 1, 2, 3 with the gate shut, and the
    // fourth frame sets 6 and opens it. Leaving, it runs 6, 5, 4, 3 with the gate open for those
    // three steps, then falls to 0.
    const uint8_t count = cam.u8(record::air_count);
    if (state == 2 || state == 3) {
        if (count < 3) {
            cam.set_u8(record::air_count, static_cast<uint8_t>(count + 1));
            return 0.0f;
        }
        cam.set_u8(record::air_count, 6);
        return 1.0f;
    }
    // Counts below 4 mean the gate was never open or has just closed, so a short visit to state 2
    // or 3 starts again from zero.
    if (count < 4) {
        cam.set_u8(record::air_count, 0);
        return 0.0f;
    }
    cam.set_u8(record::air_count, static_cast<uint8_t>(count - 1));
    return 1.0f;
}

TRELIC_FUNC void camm_blendTowardMotion(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t car = args.word(1);
    const kit::GuestRecord p(rdram, args.word(2));
    const kit::GuestRecord cam(rdram, address);
    // A preset with no forward blend turns the whole swing off, the velocity part included.
    // Clearing the state lets a later preset start from rest.
    if (p.f32(preset::fwd_blend_max) == 0.0f) {
        cam.set_f32(record::fwd_blend, 0.0f);
        cam.set_f32(record::vel_blend, 0.0f);
        cam.set_u8(record::air_count, 0);
        return;
    }
    // The gate runs even when blend_ungated makes its result unused, so its counter stays in step
    // with the car.
    const float gate = motion_gate(cam, kit::guest_u16(rdram, car + car_visual::motion_state));
    const uint32_t velocity = car + car_visual::world_velocity;
    const uint32_t forward = car + car_visual::body_forward;
    // The weight grows with speed and is full at 7: a speed of 3.5 gives 0.5.
    float w = clamp_unit(call_word(rdram, ctx, neighbour_words::vectors, fvec_slot::length, {velocity}).f0 / 7.0f);
    if (kit::guest_s32(rdram, main_data::blend_ungated) == 0) {
        w *= gate;
    }
    const float rate = cam.f32(record::blend_rate);
    // A blend rate of zero means no smoothing, so the weight is taken at once.
    cam.set_f32(record::vel_blend, rate == 0.0f ? w : approach(rdram, ctx, w, cam.f32(record::vel_blend), rate));
    // Only travel along the car's forward axis counts: 25 gives 0.5, and reversing gives a
    // negative value that is clamped to 0.
    const float f = clamp_unit(vector_dot(rdram, ctx, velocity, forward) / 50.0f);
    const float vel_blend = cam.f32(record::vel_blend);
    // The forward blend yields as the velocity blend grows. With a maximum of 0.8, f at 0.5 and
    // vel_blend at 0.25, it aims for 0.8 * 0.5 * 0.75 = 0.3.
    const float wanted = p.f32(preset::fwd_blend_max) * f * (1.0f - vel_blend);
    cam.set_f32(record::fwd_blend, rate == 0.0f ? wanted : approach(rdram, ctx, wanted, cam.f32(record::fwd_blend), rate));
    const float fwd_blend = cam.f32(record::fwd_blend);
    if (fwd_blend == 0.0f && vel_blend == 0.0f) {
        return;
    }
    const kit::GuestRecord s = camera_cells(rdram);
    kit::GuestStackFrame frame(ctx, 48);
    const uint32_t v = frame.reserve(12);
    const uint32_t back = frame.reserve(12);
    const uint32_t polar = frame.reserve(12);
    from_spherical(rdram, ctx, cam.f32(record::target_dist), cam.f32(record::target_yaw) - s.f32(state::blend_yaw_before),
                   cam.f32(record::target_pitch), v);
    // The source is negated because the camera belongs behind the motion. The result goes back
    // into v, so the velocity step works on what the forward step left.
    const auto lerp_toward_reverse = [&](uint32_t source, float t) {
        for (uint32_t k = 0; k < 12; k += 4) {
            kit::guest_put_f32(rdram, back + k, -kit::guest_f32(rdram, source + k));
        }
        call_word(rdram, ctx, neighbour_words::utility, misc_slot::vec3_lerp, {v, v, back, bits(t)});
    };
    if (fwd_blend != 0.0f) {
        lerp_toward_reverse(forward, fwd_blend);
    }
    if (vel_blend != 0.0f) {
        lerp_toward_reverse(velocity, vel_blend);
    }
    // Only yaw and pitch are taken back. The mixing also changes the length of v, but that is
    // dropped and target_dist keeps its value.
    to_spherical(rdram, ctx, v, polar, polar + 4, polar + 8);
    cam.set_f32(record::target_yaw, s.f32(state::blend_yaw_after) + kit::guest_f32(rdram, polar + 4));
    cam.set_f32(record::target_pitch, kit::guest_f32(rdram, polar + 8));
    cam.set_f32(record::target_roll, cam.f32(record::target_roll) * (1.0f - vel_blend));
}

TRELIC_FUNC void camm_checkExplosions(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t car = args.word(1);
    const kit::GuestRecord p(rdram, args.word(2));
    const kit::GuestRecord cam(rdram, address);
    const float speed = kit::guest_f32(rdram, car + car_visual::forward_speed);
    // Speed counts by its size, so reversing moves the distance as much as driving forward, while
    // acceleration keeps its sign. At 0.1 per unit of speed, -20 adds 2.
    cam.set_f32(record::target_dist, cam.f32(record::target_dist) + p.f32(preset::dist_per_speed) * (speed < 0.0f ? -speed : speed) +
                                         p.f32(preset::dist_per_accel) * kit::guest_f32(rdram, car + car_visual::forward_accel));
    kit::GuestStackFrame frame(ctx, 16);
    const uint32_t position = frame.reserve(12);
    const uint32_t strength = frame.reserve(4);
    // Turns the wanted distance, yaw and pitch into an offset, then adds the target's position.
    // Explosions are thus looked up around the place the camera is heading for, with the distance
    // already adjusted above.
    from_spherical(rdram, ctx, cam.f32(record::target_dist),
                   cam.f32(record::target_yaw) - camera_cells(rdram).f32(state::explosion_yaw),
                   cam.f32(record::target_pitch), position);
    vector_op(rdram, ctx, fvec_slot::add, position, position, address + record::target_pos);
    if (call_word(rdram, ctx, neighbour_words::explosions, game::world::explosions::slot::nearest_distance, {position, strength}).v0 !=
        0) {
        // The strength found by the search goes in as a double, as variadic calls require, and the
        // zero word ends the attribute list.
        kit::GuestCall shake(rdram, ctx, kit::GuestCall::Prototype::variadic);
        shake.word(address).word(attribute::shake).word(3).double_precision(kit::guest_f32(rdram, strength)).word(0);
        module.call(shake, camm_setAttributes_offset);
    }
}

TRELIC_FUNC void camm_updateShake(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord cam(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = camera_cells(rdram);
    const int32_t n = cam.s32(record::shake_frames);
    // The parity of the remaining frames picks the side, so the roll alternates. Starting from 3,
    // the values are odd, even, odd, and each is added to the roll; the call that finds 0 only
    // cleans up.
    cam.set_f32(record::shake_value, s.f32(n % 2 == 0 ? state::shake_even : state::shake_odd));
    cam.set_s32(record::shake_frames, n - 1);
    if (n - 1 >= 0) {
        cam.set_f32(record::target_roll, cam.f32(record::target_roll) + cam.f32(record::shake_amount) * cam.f32(record::shake_value));
        return;
    }
    cam.set_u8(record::shake_kind, 0);
    // Set back to 0 because the count has just reached -1.
    cam.set_s32(record::shake_frames, 0);
    cam.set_f32(record::shake_value, 0.0f);
    cam.set_f32(record::shake_amount, 0.0f);
}

} // namespace camera_motion_blend_cpp
