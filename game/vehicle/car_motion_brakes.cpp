// The brake force: the brake step ramps it up to its limit while the brake is held (ten
// times faster and to twice the limit for a held car) and otherwise leaves the rolling
// resistance of the surface; the handbrake turn sets it itself while the third action is
// held and builds a yaw term taken off the yaw rate, kicked at once by a full steering lock.
#include <cmath>

#include "game/kit/guest_arguments.h"
#include "game/vehicle/car_motion_vector_calls.h"
#include "qev/translated_function.h"

namespace car_motion_brakes_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {
constexpr uint32_t rear_wheel = 2;
constexpr uint16_t airborne = 2;
constexpr int32_t kicked = 100;
constexpr int32_t battle_state = 6;
constexpr uint32_t surface_rolling = 0x4; // f32 of a surface record
// The third component of the angular velocity vector, 8 bytes past its first float.
constexpr uint32_t yaw_rate = car::angular_velocity + 8;
} // namespace

// The force lives in the car's record between calls, so a held brake accumulates from the stored
// value. The release branch overwrites it instead, so the next press ramps up from the rolling
// resistance, not from zero.
TRELIC_FUNC void motn_brakeStep(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    const bool brake = args.word(1) != 0;
    const float dt = std::bit_cast<float>(args.word(2));
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord p = params_of(rdram, r);
    const kit::GuestRecord o = owner_of(rdram, r);
    const bool strong = o.u32(owner::hold_car) != 0 || o.u8(owner::knocked_out) != 0;
    if (brake && !strong) {
        c.set_f32(car::brake_force, c.f32(car::brake_force) + dt * p.f32(params::brake_rise));
        // The upper bound comes before the lower one. With a rise of 30, a step of 0.1 and a
        // strength of 5, a stored force of 3 becomes 6 and is cut to 5.
        c.set_f32(car::brake_force, clamp_by_misc(rdram, ctx, c.f32(car::brake_force), p.f32(params::brake_strength), 0.0f));
        return;
    }
    if (brake) {
        c.set_f32(car::brake_force, c.f32(car::brake_force) + dt * (p.f32(params::brake_rise) * 10.0f));
        const float limit = p.f32(params::brake_strength) + p.f32(params::brake_strength);
        c.set_f32(car::brake_force, clamp_by_misc(rdram, ctx, c.f32(car::brake_force), limit, 0.0f));
        return;
    }
    // The sum reduces to rolling_base + rolling_surface * (1 - surface value). With base 2,
    // surface 4 and a value of 0.5, q is 0.5 and the force is 4 * (1.5 - 0.5) = 4. The division
    // needs a nonzero rolling_surface.
    const float q = p.f32(params::rolling_base) / p.f32(params::rolling_surface);
    const uint32_t surface = kit::call_module_slot(rdram, ctx, module.address_of(state::car_module), cara_slot::get_surface,
                                                   {kit::guest_u16(rdram, wheel_address(r, rear_wheel) + wheel::surface_kind)})
                                 .v0;
    c.set_f32(car::brake_force,
              p.f32(params::rolling_surface) * ((q + 1.0f) - kit::guest_f32(rdram, surface + surface_rolling)));
}

// The count selects the phase while the action is held: 100 after a kick, counting down once
// released, and 0 when a new turn needs full lock to start.
TRELIC_FUNC void motn_handbrakeTurn(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    const bool action3 = args.word(1) != 0;
    const bool throttle = args.word(2) != 0;
    const float s = std::bit_cast<float>(args.word(3));
    const bool shift_down = args.word(4) != 0;
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord p = params_of(rdram, r);
    const float strength = p.f32(params::brake_strength);
    const float plain_brake = throttle ? 0.0f : strength;

    // Release clears the yaw term and takes one off the count per call, but in the airborne state
    // both are kept. The brake force is not touched here.
    if (!action3) {
        if (c.u16(car::state) != airborne) {
            c.set_f32(car::handbrake_yaw, 0.0f);
            if (c.s32(car::handbrake_count) >= 1) {
                c.set_s32(car::handbrake_count, c.s32(car::handbrake_count) - 1);
            }
        }
        return;
    }
    if (c.s32(car::handbrake_count) < kicked) {
        // The comparison is exact, so a steering value of 0.99 does not kick. A kick stores the
        // term and returns; the yaw rate first changes on a later call.
        if (std::fabs(s) == 1.0f) {
            c.set_s32(car::handbrake_count, kicked);
            c.set_f32(car::handbrake_yaw, s * constant(rdram, state::handbrake_kick));
            c.set_f32(car::brake_force, static_cast<float>(static_cast<double>(strength) * 0.25));
            return;
        }
        // A count from 1 to 99 falls through: pressing again soon after release resumes the turn
        // without full lock.
        if (c.s32(car::handbrake_count) == 0) {
            c.set_f32(car::brake_force, plain_brake);
            return;
        }
    }
    if (c.f32(car::speed) <= 3.0f || shift_down) {
        c.set_f32(car::brake_force, plain_brake);
        return;
    }
    // The turn grows with speed from 3 up to 28: a speed of 10 gives 7, and 40 gives 25.
    const float reach = clamp_by_misc(rdram, ctx, c.f32(car::speed) - 3.0f, 25.0f, 0.0f);
    const float k = (p.f32(params::handbrake_turn) * s) * reach;
    const float y = c.f32(car::handbrake_yaw);
    const float g = y >= 0.0f ? 1.0f : -1.0f;
    const float d = c.f32(car::forward_velocity) >= 0.0f ? 1.0f : -1.0f;
    // The term moves a fraction of the way to its target. With a follow factor of 0.1, a term of 2
    // and a target of 5, it becomes 2.3.
    const float followed = constant(rdram, state::handbrake_follow) * (k * d - y) + y;
    c.set_f32(car::handbrake_yaw, followed);
    const float limit = constant(rdram, state::handbrake_limit) * g;
    // QUIRK: the limit is a least size: a smaller yaw term of either sign is raised to it.
    if (limit < 0.0f && followed > limit) {
        c.set_f32(car::handbrake_yaw, limit);
    } else if (g > 0.0f && followed < limit) {
        c.set_f32(car::handbrake_yaw, limit);
    }
    // In battle a term whose old sign opposes the steering jumps to the limit's size on the
    // steering's side. A limit of -1 with steering 0.5 gives 1.
    if (kit::guest_s32(rdram, globals::current_game_state) == battle_state && g != (s < 0.0f ? -1.0f : 1.0f)) {
        c.set_f32(car::handbrake_yaw, -limit);
    }
    c.set_f32(yaw_rate, c.f32(yaw_rate) - c.f32(car::handbrake_yaw));
    const float drift = kit::guest_f32(rdram, wheel_address(r, rear_wheel) + wheel::drift_angle);
    // A drift of 15 or more to either side cuts the brake to a quarter, so strength 8 gives 2.
    c.set_f32(car::brake_force, std::fabs(drift) < 15.0f ? strength : static_cast<float>(static_cast<double>(strength) * 0.25));
}

} // namespace car_motion_brakes_cpp
