// The contact velocity guard, run early in the dynamics step: the flags of human players'
// cars touching another car, taken from their point contacts, then a limit on how far the
// step may change the car's spin (or two components held while the stuck-car watch rights
// it), and the yaw rate held while a wall timer runs. Only the dynamics get the new spin.
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"

namespace car_motion_velocity_guard_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {

constexpr uint16_t leaving_rest = 1;
constexpr uint16_t human_car = 1;
constexpr uint16_t ai_car = 2;
constexpr uint16_t righting_frames = 3;
constexpr uint32_t linear_velocity = 17;
constexpr uint32_t spin = 18;


/// Every human player's car flag cleared, then set again on the cars whose point contacts
/// touch another car (and on the human car a single one touches).
void flag_touching_cars(uint8_t* rdram, trelic_context* ctx) {
    module.cells(rdram).set_u16(state::guard_contact_pass, 0);
    for (int32_t i = 0; i < kit::guest_s32(rdram, globals::human_players); ++i) {
        kit::guest_put_u16(rdram, car_of_player(rdram, ctx, static_cast<uint32_t>(i)) + car::car_contact_flag, 0);
    }
    if (kit::guest_s32(rdram, globals::human_players) >= 1) {
        for (int32_t i = 0; i < kit::guest_s32(rdram, globals::human_players); ++i) {
            const kit::GuestRecord m(rdram, car_of_player(rdram, ctx, static_cast<uint32_t>(i)));
            const int16_t count = m.s16(car::point_contact_count);
            if (m.u16(car::state) != leaving_rest || count == 0) {
                continue;
            }
            if (count != 1) {
                m.set_u16(car::car_contact_flag, 1);
                continue;
            }
            const uint16_t touched = m.u16(car::point_contacts + link_copy::party_class);
            if (touched == human_car || touched == ai_car) {
                m.set_u16(car::car_contact_flag, 1);
            }
            if (touched == human_car) {
                const auto other = static_cast<uint32_t>(int32_t{m.s16(car::point_contacts + link_copy::party_index)});
                const kit::GuestRecord d(rdram, car_of_player(rdram, ctx, other));
                if (d.u16(car::state) == leaving_rest) {
                    d.set_u16(car::car_contact_flag, 1);
                }
            }
        }
    }
    if (kit::guest_word(rdram, neighbours::ai_drivers) != 0) {
        kit::call_module_slot(rdram, ctx, neighbours::ai_drivers, aimd_slot::bump_humans, {});
    }
}

} // namespace

TRELIC_FUNC void motn_guardContactVelocity(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_record(rdram, r);
    if (module.cells(rdram).u16(state::guard_contact_pass) != 0) {
        flag_touching_cars(rdram, ctx);
    }
    const uint32_t body = c.u32(car::dynamics_body);
    kit::GuestStackFrame frame(ctx, 40);
    const uint32_t w = frame.reserve(12);
    const uint32_t v = frame.reserve(12);
    const uint32_t d = frame.reserve(12);
    kit::call_module_slot(rdram, ctx, neighbours::dynamics, udyn_slot::get_body_vector, {body, spin, w});
    kit::call_module_slot(rdram, ctx, neighbours::dynamics, udyn_slot::get_body_vector, {body, linear_velocity, v});

    if (kit::guest_u16(rdram, c.u32(car::owner) + owner::side_frames) >= righting_frames) {
        kit::guest_word(rdram, w + 4) = c.u32(car::angular_velocity + 4);
        kit::guest_word(rdram, v + 8) = c.u32(car::body_velocity + 8);
        c.set_u32(car::body_velocity, kit::guest_word(rdram, v));
        c.set_u32(car::body_velocity + 4, kit::guest_word(rdram, v + 4));
        c.set_u32(car::angular_velocity, kit::guest_word(rdram, w));
        c.set_u32(car::angular_velocity + 8, kit::guest_word(rdram, w + 8));
        set_body_vector(rdram, ctx, body, linear_velocity, v);
        set_body_vector(rdram, ctx, body, spin, w);
        return;
    }
    kit::call_module_slot(rdram, ctx, neighbours::vectors, fvec_slot::sub, {d, w, r + car::angular_velocity});
    bool limited = true;
    if (c.u16(car::car_contact_flag) != 0) {
        for (uint32_t a = 0; a < 3; ++a) {
            kit::guest_put_f32(rdram, d + 4 * a, 0.0f);
        }
    } else {
        limited = module
                      .call(rdram, ctx, motn_clampVelocityChange_offset,
                            {d, r + car::angular_velocity, bits(1.0f), bits(4.0f)})
                      .v0 != 0;
    }
    if (limited) {
        kit::call_module_slot(rdram, ctx, neighbours::vectors, fvec_slot::add, {w, d, r + car::angular_velocity});
        set_body_vector(rdram, ctx, body, spin, w);
    }
    if (c.f32(car::wall_timer_front) > 0.0f || c.f32(car::wall_timer_rear) > 0.0f) {
        kit::guest_word(rdram, w + 8) = c.u32(car::angular_velocity + 8);
        set_body_vector(rdram, ctx, body, spin, w);
    }
}

} // namespace car_motion_velocity_guard_cpp
