// The steering spin state: driven by the steering input, decaying when the input is small or
// the car slow, damped when it runs with the input or against the rear wheel's slip; past a
// magnitude of 1 it turns the car about its yaw axis.
#include <bit>
#include <cmath>

#include "game/kit/guest_arguments.h"
#include "game/vehicle/car_motion_vector_calls.h"
#include "qev/translated_function.h"

namespace car_motion_steer_spin_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {

constexpr float slow_speed = 20.0f;
constexpr float least_spin = -1.1f; // the float of bits 0xBF8CCCCD
constexpr uint32_t rear_wheel_slip = car::wheels + 2 * wheel::size + wheel::drift_angle;
constexpr uint32_t yaw_rate = car::angular_velocity + 8;

/// K1..K8 of the module's constants.
float k(uint8_t* rdram, uint32_t n) {
    return constant(rdram, state::steer_spin_constants + 4 * (n - 1));
}
float sign(float x) {
    return x >= 0.0f ? 1.0f : -1.0f;
}

float next_spin(uint8_t* rdram, const kit::GuestRecord& c, bool flag_a, bool flag_b, float s) {
    float v = c.f32(car::side_force_angle);
    const float speed = c.f32(car::speed);
    if (speed < slow_speed) {
        return v * (speed * k(rdram, 1));
    }
    if (c.s16(car::body_contact_count) != 0) {
        return 0.0f;
    }
    const float dead_zone = k(rdram, 2);
    if (std::fabs(s) < dead_zone) {
        return v * k(rdram, 3);
    }
    const bool beyond = std::fabs(v) > dead_zone;
    if (sign(v) == sign(s) && beyond) {
        return 0.75f * v;
    }
    if (sign(v) != sign(c.f32(rear_wheel_slip)) && beyond) {
        return 0.75f * v;
    }
    if (std::fabs(s) > k(rdram, 4) && flag_b) {
        return v - k(rdram, 5) * (s - 0.5f * sign(s));
    }
    if (beyond && flag_a) {
        return v - dead_zone * (s - 0.5f * sign(s));
    }
    if (std::fabs(v) < dead_zone) {
        return 0.0f;
    }
    return v * k(rdram, 6);
}

} // namespace

TRELIC_FUNC void motn_updateSteerSpin(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord c = car_record(rdram, args.word(0));
    const float s = std::bit_cast<float>(args.word(3));
    const float v = clamp_by_misc(rdram, ctx, next_spin(rdram, c, args.word(1) != 0, args.word(2) != 0, s), k(rdram, 7), least_spin);
    c.set_f32(car::side_force_angle, v);
    if (std::fabs(v) > 1.0f) {
        c.set_f32(yaw_rate, c.f32(yaw_rate) + v * k(rdram, 8));
    }
}

} // namespace car_motion_steer_spin_cpp
