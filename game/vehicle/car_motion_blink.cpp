// The blink state: a pending launch speed applied at the start of the car's step, the timed
// blink told to the car object with a period of 0.16 s, and the car contact filter that drops
// contacts between cars while either of them blinks.
#include "game/engine/render_core/console_float.h"
#include "game/kit/guest_arguments.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"

namespace car_motion_blink_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {

constexpr uint8_t blink_off = 0;
constexpr uint8_t blink_running = 1;
constexpr uint8_t blink_requested = 2;
constexpr uint16_t in_water = 5;
constexpr uint16_t wrecked = 7;
constexpr uint32_t blink_key = 27;

/// An export of the module whose table the cell `handle_cell` keeps (cara, plyr).
kit::CallResult through_cell(uint8_t* rdram, trelic_context* ctx, uint32_t handle_cell, uint32_t slot,
                             std::initializer_list<uint32_t> words) {
    // The table handle is read from the cell again on each call, so no copy of it is held between
    // calls.
    const uint32_t handle = module.cells(rdram).u32(handle_cell);
    return kit::GuestCall::call_with_words(rdram, ctx, kit::export_slot(rdram, handle, slot), words);
}

void tell_ai_blink_ended(uint8_t* rdram, trelic_context* ctx) {
    // The driver module may be absent, in which case its word is zero and there is nobody to tell.
    if (kit::guest_word(rdram, neighbours::ai_drivers) != 0) {
        kit::call_module_slot(rdram, ctx, neighbours::ai_drivers, aimd_slot::suspend_body_callbacks, {0});
    }
}

} // namespace

// Runs the launch first and the blink after it, because the launch must also reach a car that is
// not blinking and would leave at the blink_off test.
TRELIC_FUNC void motn_blinkStep(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_record(rdram, r);
    if (c.f32(car::launch_speed) > 0.0f) {
        // The launch replaces the whole velocity: forward speed alone remains, and the spin is
        // cleared with it.
        c.set_f32(car::body_velocity, 0.0f);
        c.set_f32(car::body_velocity + 4, c.f32(car::launch_speed));
        c.set_f32(car::body_velocity + 8, 0.0f);
        for (uint32_t j = 0; j < 3; ++j) {
            c.set_f32(car::angular_velocity + 4 * j, 0.0f);
        }
        // A negative value marks the launch as spent; left positive, it would reset the car's
        // velocity on each later step.
        c.set_f32(car::launch_speed, -10.0f);
    }
    const uint8_t blink = c.u8(car::blink_state);
    if (blink == blink_off) {
        return;
    }
    const uint16_t motion_state = c.u16(car::state);
    // Water or a wreck ends the blink at once, whatever time is left.
    if (motion_state == in_water || motion_state == wrecked) {
        c.set_f32(car::blink_time, 0.0f);
        c.set_u8(car::blink_state, blink_off);
        tell_ai_blink_ended(rdram, ctx);
        return;
    }
    const uint32_t car_object = kit::guest_word(rdram, c.u32(car::owner) + owner::car_object);
    const float time = c.f32(car::blink_time);
    // A requested blink gets one running step even with no time set. From then on the remaining
    // time decides, and the step that finds it at or below zero goes on to the ending below.
    if (blink == blink_requested || time > 0.0f) {
        const uint32_t millis = static_cast<uint32_t>(game::engine::truncate_to_word(time * 1000.0f));
        // The phase comes from the time remaining, not the time elapsed. At 0.5 s, 500 % 160 is 20
        // and shown is 0; at 0.25 s, 250 % 160 is 90 and shown is 1. A remainder of exactly 80
        // still gives 0.
        const uint32_t shown = millis % 160u > 80u ? 1u : 0u;
        c.set_u8(car::blink_state, blink_running);
        // The time may drop below zero here; the next step's ending resets it.
        c.set_f32(car::blink_time, time - frame_step(rdram));
        through_cell(rdram, ctx, state::car_module, cara_slot::set, {car_object, blink_key, shown, 0});
        return;
    }
    c.set_f32(car::blink_time, 0.0f);
    c.set_u8(car::blink_state, blink_off);
    tell_ai_blink_ended(rdram, ctx);
    // The last value sent is 1, so the car object does not stay in the 0 phase in which the
    // countdown may have stopped.
    through_cell(rdram, ctx, state::car_module, cara_slot::set, {car_object, blink_key, 1, 0});
}

// Looks the other party up both as a player and as an AI driver, then checks this car's blink
// before the other's. A dropped contact stays in its record with a response of zero.
TRELIC_FUNC void motn_carContactFilter(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord m = car_record(rdram, args.word(0));
    const uint32_t contact_record = args.word(1);
    const uint32_t other = args.word(2);
    const int32_t player =
        static_cast<int32_t>(through_cell(rdram, ctx, state::player_module, plyr_slot::find_by_display_object, {other}).v0);
    // Without the driver module the answer is -1, the same as for an object that no driver owns.
    const int32_t driver =
        kit::guest_word(rdram, neighbours::ai_drivers) != 0
            ? static_cast<int32_t>(
                  kit::call_module_slot(rdram, ctx, neighbours::ai_drivers, aimd_slot::find_driver_by_object, {other}).v0)
            : -1;
    const auto drop = [&] { kit::guest_put_u16(rdram, contact_record + contact::response, 0); };
    if (m.u8(car::blink_state) != blink_off) {
        // The combined value is negative only when both indices are: -1 & 3 is 3, while -1 & -1 is
        // -1. The test therefore means that either lookup found a car, and contacts with anything
        // else are kept even while blinking.
        if ((player & driver) >= 0) {
            drop();
        }
        return;
    }
    // This car is not blinking here, so the other's state decides. It is reached from the player's
    // record through its car motion, which is why a valid player index is needed first.
    if (player >= 0) {
        const uint32_t record = through_cell(rdram, ctx, state::player_module, plyr_slot::player_of_channel,
                                             {static_cast<uint32_t>(player)})
                                    .v0;
        if (kit::guest_u8(rdram, kit::guest_word(rdram, record + owner::car_motion) + car::blink_state) != blink_off) {
            drop();
        }
    }
}

} // namespace car_motion_blink_cpp
