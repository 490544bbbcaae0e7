// How an AI car chooses and reaches its speed. A car near the best human aims at its top
// speed, queues behind a slower car in its lane and eases off when it slides; its throttle
// accelerates by the engine force or brakes by the brake curve toward that target, with
// gravity along the slope, and works the brake lights. A car far from every human is paced
// against its neighbour in the race order so that the pack stays around the human, and is
// moved along the track data without the model.
#include <algorithm>
#include <bit>
#include <cmath>

#include "game/ai/drivers.h"
#include "game/ai/drivers_calls.h"
#include "game/car/car.h"
#include "game/engine/math/curves.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace drivers_speed_cpp {

using namespace game::ai::drivers;
namespace kit = game::kit;
namespace cara_slot = game::car::car::slot;
namespace grph_slot = game::engine::curves::slot;

namespace {

constexpr float same_lane = 2.0f;
constexpr float queue_spacing = 9.0f;
constexpr float brake_gain = 14.0f;
constexpr float stopping_speed = 1.0f;
constexpr float human_gap = 20.0f;

float segment_width(uint8_t* rdram, trelic_context* ctx, uint32_t pos) {
    const uint32_t segment = segment_of(rdram, ctx, kit::guest_word(rdram, pos + tdta::track_pos::key));
    // MENDED: a position off the track data read the width through a null segment; it
    // counts as a road of no width, so every car stands on its centre line.
    return segment == 0 ? 0.0f : kit::guest_f32(rdram, segment + tdta::segment::width);
}

float engine_force(uint8_t* rdram, trelic_context* ctx, uint32_t d, float speed) {
    return module.call(kit::GuestCall(rdram, ctx).word(d).single(speed), aimd_engineForce_offset).f0;
}

/// The full braking deceleration of the driver before the brake curve.
float brake_strength(uint8_t* rdram, const kit::GuestRecord& r) {
    return catch_up_field(rdram, tuning::brake) * r.f32(driver::brake_factor) * difficulty_field(rdram, tuning::brake);
}

/// Caps the target at the speed of the car ahead when the two are in one lane, closing,
/// and the gap would be gone before the brakes could match it.
float queue_behind(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& r, float target) {
    const uint32_t own_node = r.u32(driver::rank_node);
    if (own_node == 0) {
        return target;
    }
    const uint32_t ahead = kit::guest_word(rdram, own_node + rank_node::ahead);
    if (ahead == 0) {
        return target;
    }
    const uint32_t other_pos = kit::guest_word(rdram, ahead + rank_node::track_pos);
    const float own = 0.5f * segment_width(rdram, ctx, r.address() + driver::track_pos) * r.f32(driver::track_lateral);
    const float other = 0.5f * segment_width(rdram, ctx, other_pos) *
                        kit::guest_f32(rdram, other_pos + tdta::track_pos::lateral);
    const float ahead_speed = kit::guest_f32(rdram, ahead + rank_node::speed);
    const float closing = kit::guest_f32(rdram, own_node + rank_node::speed) - ahead_speed;
    if (!(std::fabs(own - other) < same_lane) || !(closing > 0.0f)) {
        return target;
    }
    const float gap = kit::guest_f32(rdram, other_pos + tdta::track_pos::distance) - r.f32(driver::track_distance) -
                      queue_spacing;
    const float brake = r.f32(driver::brake_factor) * brake_gain * catch_up_field(rdram, tuning::brake) *
                        difficulty_field(rdram, tuning::brake);
    const float dt = frame_time(rdram);
    if (gap < (dt + closing / brake) * closing * 0.5f && ahead_speed > module.cells(rdram).f32(state::least_queued_speed)) {
        return std::min(target, ahead_speed);
    }
    return target;
}

} // namespace

TRELIC_FUNC void aimd_chooseTargetSpeed(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    if (!track_data_loaded(rdram)) {
        return;
    }
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord r(rdram, d);
    float target = r.f32(driver::target_speed);
    if (r.s16(driver::outside_control) == 0) {
        target = r.f32(driver::top_speed) * r.f32(driver::top_speed_scale);
        if (r.f32(driver::grip_loss_timer) > 0.0f) {
            target = target * s.f32(state::sliding_target_factor);
        }
    }
    if (s.s32(state::behaviour_word) != 0) {
        target = s.f32(state::behaviour_target_speed);
    }
    target = queue_behind(rdram, ctx, r, target);
    const float speed = r.f32(driver::forward_speed);
    if (s.f32(state::slide_least_speed) < speed &&
        s.f32(state::slide_ratio_limit) < r.f32(driver::track_lateral) * (r.f32(driver::lateral_velocity) / speed)) {
        target = speed * 0.5f;
    }
    r.set_f32(driver::target_speed, target);
}

TRELIC_FUNC void aimd_updateThrottle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord r(rdram, d);
    const float dt = frame_time(rdram);
    const float speed = r.f32(driver::forward_speed);
    const float target = r.f32(driver::target_speed);
    const bool held = r.s16(driver::speed_hold) != 0;
    bool braking = !(speed < target && !held);
    float a;
    if (!braking) {
        a = engine_force(rdram, ctx, d, speed);
    } else {
        const float curve = slot_call(rdram, ctx, module_words::curves, grph_slot::eval,
                                      {module.address_of(state::brake_curve), bits(speed)})
                                .f0;
        a = -brake_strength(rdram, r) * curve;
    }
    if (braking && std::fabs(speed) < stopping_speed) {
        r.set_f32(driver::forward_speed, 0.0f);
    } else {
        r.set_f32(driver::lateral_velocity,
                  r.f32(driver::lateral_velocity) + dt * s.f32(state::sideways_gravity_gain) * r.f32(driver::right + 8));
        r.set_f32(driver::forward_speed,
                  speed + dt * (a - s.f32(state::slope_gravity_gain) * r.f32(driver::forward + 8)));
    }
    const float reached = r.f32(driver::forward_speed);
    if (braking) {
        if (target > reached && !held) {
            r.set_f32(driver::forward_speed, target);
            braking = false;
        }
    } else if (reached > target) {
        r.set_f32(driver::forward_speed, target);
    }
    if (braking || target == 0.0f) {
        r.set_f32(driver::brake_light_timer, s.f32(state::brake_light_hold));
    } else if (r.f32(driver::brake_light_timer) > 0.0f) {
        r.set_f32(driver::brake_light_timer, r.f32(driver::brake_light_timer) - dt);
    }
    const uint32_t lights = r.f32(driver::brake_light_timer) > 0.0f ? 1u : 0u;
    // The car module takes the speed before this step in f12 beside its two words.
    ctx->f12.fl = speed;
    neighbours.call(rdram, ctx, state::car_module, cara_slot::set_lights, {r.u32(driver::car), lights});
    r.set_f32(driver::longitudinal_acceleration, (r.f32(driver::forward_speed) - speed) / dt);
}

TRELIC_FUNC void aimd_paceFarDriver(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord r(rdram, d);
    if (!track_data_loaded(rdram) || r.s16(driver::outside_control) != 0) {
        return;
    }
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t best = s.u32(state::best_human);
    // MENDED: with no human in the race order (or a neighbour missing at an end of it)
    // the pace read through a null node; such a car keeps the target it has.
    if (best == 0) {
        return;
    }
    const float own = r.f32(driver::track_distance);
    const float human = kit::guest_f32(rdram, kit::guest_word(rdram, best + rank_node::track_pos) +
                                                  tdta::track_pos::distance);
    const uint32_t own_node = r.u32(driver::rank_node);
    if (own_node == 0) {
        return;
    }
    const bool leads = own > human;
    const uint32_t neighbour = kit::guest_word(rdram, own_node + (leads ? rank_node::behind : rank_node::ahead));
    if (neighbour == 0) {
        return;
    }
    const bool neighbour_is_human = kit::guest_word(rdram, neighbour + rank_node::driver) == 0;
    float gap = neighbour_is_human ? human_gap : s.f32(state::desired_gap);
    if (!leads && !neighbour_is_human) {
        gap = -gap;
    }
    const float neighbour_distance = kit::guest_f32(rdram, kit::guest_word(rdram, neighbour + rank_node::track_pos) +
                                                               tdta::track_pos::distance);
    const float top = r.f32(driver::top_speed) * r.f32(driver::top_speed_scale);
    const float target = kit::guest_f32(rdram, neighbour + rank_node::speed) + (gap - (own - neighbour_distance));
    r.set_f32(driver::target_speed, std::clamp(target, 0.5f * top, top));
}

TRELIC_FUNC void aimd_moveFarDriver(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord r(rdram, d);
    const float dt = frame_time(rdram);
    r.set_f32(driver::lateral_velocity, 0.0f);
    r.set_f32(driver::vertical_velocity, 0.0f);
    store_vec3(rdram, d + driver::angular_velocity, {0.0f, 0.0f, 0.0f});

    const float f = s.f32(state::race_progress) * catch_up_field(rdram, tuning::grip) * r.f32(driver::grip_factor) *
                    difficulty_field(rdram, tuning::grip);
    const float speed = r.f32(driver::forward_speed);
    const float a = engine_force(rdram, ctx, d, speed);
    const float target = r.f32(driver::target_speed);
    const float sign = target - speed >= 0.0f ? 1.0f : -1.0f;
    float next = speed + dt * sign * a * f;
    const float after = target - next >= 0.0f ? 1.0f : -1.0f;
    if (after != sign) {
        next = target;
    }
    r.set_f32(driver::forward_speed, next);

    const Vec3 old_forward = load_vec3(rdram, d + driver::forward);
    update_pos(rdram, ctx, d + driver::track_pos, next * dt, 0);
    track_frame(rdram, ctx, d + driver::track_pos, d);
    const Vec3 forward = load_vec3(rdram, d + driver::forward);
    const float kept = old_forward.x * forward.x + old_forward.y * forward.y + old_forward.z * forward.z;
    r.set_f32(driver::forward_speed, next * kept);
    mtx_rotate_vector(rdram, ctx, d, d + driver::world_velocity, d + driver::local_velocity);
}

} // namespace drivers_speed_cpp
