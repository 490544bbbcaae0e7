// The stuck-car watch: once a frame for a car driven normally it times how long the car
// lies upside down or is stuck on ground that does not carry it, rights a car that lies
// still on its side, and puts the car back on the track when an environment volume, the
// reset button or one of its timers asks for it.
#include <cmath>
#include <cstdint>

#include "game/kit/guest_arguments.h"
#include "game/vehicle/player_calls.h"
#include "qev/translated_function.h"

namespace player_stuck_watch_cpp {

using namespace game::vehicle::player;
namespace kit = game::kit;
namespace motion = game::vehicle::car_motion::car;
namespace wheel = game::vehicle::car_motion::wheel;
namespace wheel_entry = game::vehicle::car_motion::wheel_entry;
namespace params = game::vehicle::car_motion::params;

constexpr uint32_t battle_reset_mask = 0x0020;    // L
constexpr uint32_t reset_mask_in_layout = 0x18;
constexpr uint32_t tilt = motion::transform + 0x28; // row 2's z: 1.0 upright, below 0.0 upside down
constexpr uint32_t body_side_axis = motion::transform;        // row 0
constexpr uint32_t body_up_axis = motion::transform + 0x20;   // row 2
// The tilt is the cosine of the angle from upright, so -0.5 is 120 degrees: a car on its side,
// near 0.0, does not count as upside down.
constexpr float inverted_tilt = -0.5f;
constexpr int16_t roof_first_kind = 8;
constexpr int16_t roof_last_kind = 11;
constexpr int32_t scenery_party = 4;
constexpr uint16_t side_frames_to_push = 3;
constexpr float push_limit = 1.5f;
constexpr float slow_speed = 5.0f;
constexpr int32_t facing_contact_kind = 4;
constexpr uint32_t surface_carries = 0x15; // u8 of the car module's surface record: 0 does not carry
constexpr uint32_t car_position_handle = 0x0C; // u32 of the car object
constexpr int32_t volume_puts_back = 1;
constexpr int32_t volume_wrecks = 2;
constexpr int16_t race_phase_over = 3;
constexpr uint16_t state_put_back = 6;
constexpr uint16_t state_wrecked = 7;
constexpr float flip_limit = 1.0f;
constexpr float reset_limit = 1.0f;
constexpr float stuck_limit = 3.0f;

// Zero gives 0.0 and not a direction, so a product with it cancels the push.
float sign_of(float value) {
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

// Both operands are guest addresses of vectors, not values; the result comes back in f0.
float dot(uint8_t* rdram, trelic_context* ctx, uint32_t a, uint32_t b) {
    return slot_call(rdram, ctx, module_words::vectors, fvec_slot::dot, {a, b}).f0;
}

// Kinds 8 to 11, both ends included, count as the roof, and one such contact with a party other
// than scenery is enough. With no body contacts the answer is false.
bool roof_contact(const kit::GuestRecord& m) {
    for (int32_t i = 0; i < m.s16(motion::body_contact_count); ++i) {
        const auto entry = static_cast<uint32_t>(i);
        const int16_t kind = m.s16(motion_entries::body_contact_kind(entry));
        if (kind >= roof_first_kind && kind <= roof_last_kind &&
            m.s32(motion_entries::body_contact_party(entry)) != scenery_party) {
            return true;
        }
    }
    return false;
}

// A flip_time of 0.0 means the timer is not running. It starts on a roof contact with no wheel
// touching, then runs until the car tilts back to -0.5 or more. With a frame step of 0.03 the 33rd
// counted frame holds 0.99 and the 34th 1.02, which passes flip_limit.
void time_the_flip(const kit::GuestRecord& p, const kit::GuestRecord& m, float frame_step) {
    if (m.f32(tilt) >= inverted_tilt) {
        p.set_f32(record::flip_time, 0.0f);
        return;
    }
    const float flip = p.f32(record::flip_time);
    if (flip > 0.0f) {
        // A running timer no longer looks at the contacts, so a car that bounces or rocks on its
        // roof does not start again from zero.
        p.set_f32(record::flip_time, flip + frame_step);
    } else if (m.u16(motion::wheel_contact_count) == 0 && m.s16(motion::body_contact_count) != 0) {
        // Only a roof resting on something other than scenery starts the timer.
        if (roof_contact(m)) {
            // The first frame counts in full. Storing 0.0 here would leave the timer looking
            // stopped on the next frame.
            p.set_f32(record::flip_time, frame_step);
        }
    } else {
        p.set_f32(record::flip_time, 0.0f);
    }
}

// Counts consecutive steady frames on the side and, from the third on, adds a small push to the
// roll and the lift each frame. The limits and the divisor come from the module's cells.
void right_a_car_on_its_side(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& p, const kit::GuestRecord& m,
                             float frame_step) {
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t normal = m.field_address(motion::ground_normal);
    const float d1 = dot(rdram, ctx, normal, m.field_address(body_up_axis));
    const float d2 = dot(rdram, ctx, normal, m.field_address(body_side_axis));
    // Against the ground normal, an up axis near 0 and a side axis near 1 or -1 mean a car on its
    // side. The third test compares with the last judged frame, so a car still rolling through
    // this pose is left alone.
    if (std::fabs(d1) < s.f32(state::side_first_limit) && std::fabs(d2) > s.f32(state::side_second_limit) &&
        std::fabs(d1 - p.f32(record::last_tilt)) < s.f32(state::side_steadiness)) {
        p.set_u16(record::side_frames, static_cast<uint16_t>(p.u16(record::side_frames) + 1));
    } else {
        // One frame that fails a test discards the count, so the three frames have to be
        // consecutive.
        p.set_u16(record::side_frames, 0);
    }
    if (p.u16(record::side_frames) >= side_frames_to_push) {
        const float s2 = sign_of(d2);
        const float s1 = sign_of(m.f32(tilt));
        // The side the car lies on and whether it leans above or below level choose the direction.
        // With both signs 1.0 and a frame step of 0.03 the push is 0.045 over the divisor.
        const float push = frame_step * (s1 * s2 * 1.5f) / s.f32(state::righting_divisor);
        const uint32_t roll = motion::angular_velocity + 4;
        const uint32_t lift = motion::body_velocity + 8;
        m.set_f32(roll, m.f32(roll) + push);
        const float scale = kit::guest_f32(rdram, m.u32(motion::params) + params::corner_front);
        // The side's sign is in push already, so multiplying by it again cancels it: the lift's
        // direction follows the tilt alone, whichever side the car lies on.
        m.set_f32(lift, scale * (-s2 * push) + m.f32(lift));
        // Once the roll is this fast in either direction the count restarts, and three more steady
        // frames are needed before the next push.
        if (std::fabs(m.f32(roll)) >= push_limit) {
            p.set_u16(record::side_frames, 0);
        }
    }
    // Stored whether or not the car was pushed, since the next call's steadiness test needs this
    // frame's value.
    p.set_f32(record::last_tilt, d1);
}

/// Wheel contacts on steep ground of a surface that does not carry the car.
int32_t wheels_on_steep_ground(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& m) {
    const float limit = module.cells(rdram).f32(state::wheel_normal_limit);
    int32_t count = 0;
    for (uint32_t i = 0; i < m.u16(motion::wheel_contact_count); ++i) {
        const uint32_t entry = motion_entries::wheel_contact(i);
        // The third component of a contact normal shrinks as the ground gets steeper; at the limit
        // or above it the contact is not counted.
        if (!(m.f32(entry + wheel_entry::normal + 8) < limit)) {
            continue;
        }
        // The contact names its wheel by index, and that wheel's record holds the surface kind to
        // look up.
        const auto w = static_cast<uint32_t>(m.s32(entry + wheel_entry::wheel));
        const uint32_t surface = neighbours
                                     .call(rdram, ctx, state::car_module, cara_slot::get_surface,
                                           {m.u16(motion::wheels + wheel::size * w + wheel::surface_kind)})
                                     .v0;
        // MENDED: a surface the car module does not answer is 0, which the game read at address 0x15;
        // it counts as carrying the car.
        if (surface != 0 && kit::guest_u8(rdram, surface + surface_carries) == 0) {
            ++count;
        }
    }
    return count;
}

/// The first point contact of a kind from 4 up decides whether the car faces into it.
bool faces_a_point_contact(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& m) {
    const float limit = module.cells(rdram).f32(state::facing_limit);
    for (int32_t i = 0; i < m.s16(motion::point_contact_count); ++i) {
        const auto entry = static_cast<uint32_t>(i);
        if (m.s32(motion_entries::point_contact_kind(entry)) >= facing_contact_kind) {
            // Returns for the first matching contact even when the answer is false; later contacts
            // are not consulted.
            return dot(rdram, ctx, m.field_address(motion_entries::point_contact_direction(entry)),
                       m.field_address(motion::ground_normal)) < limit;
        }
    }
    return false;
}

// The timer has three outcomes: it resets when two or fewer wheels are on steep ground that does
// not carry, grows when the car is also slow or faces a contact, and otherwise keeps its value. A
// short burst of speed therefore pauses the time without clearing it.
void time_the_stuck_car(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& p, const kit::GuestRecord& m,
                        float frame_step) {
    // Starting takes three wheel contacts. A running timer passes on to the next test, which
    // clears it when fewer than three wheels touch, as the count cannot exceed the contacts.
    if (m.u16(motion::wheel_contact_count) < 3 && !(p.f32(record::stuck_time) > 0.0f)) {
        return;
    }
    if (wheels_on_steep_ground(rdram, ctx, m) <= 2) {
        p.set_f32(record::stuck_time, 0.0f);
        return;
    }
    if (m.f32(motion::speed) < slow_speed || faces_a_point_contact(rdram, ctx, m)) {
        p.set_f32(record::stuck_time, p.f32(record::stuck_time) + frame_step);
    }
}

void wreck(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& m) {
    neighbours.call(rdram, ctx, state::motion_module, motn_slot::wreck_car,
                    {m.address(), m.field_address(motion::position), 0});
}

/// The recovery the watch asks for; answers whether the battles hear of it.
bool recover(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& p, const kit::GuestRecord& m) {
    // The checks below run in order of priority and the first that applies ends the call, so a
    // frame brings at most one recovery. A volume comes before the button and the timers and
    // leaves the timers as they are.
    const int32_t volume =
        static_cast<int32_t>(slot_call(rdram, ctx, module_words::environment_zones, envm_slot::find_volume_kind,
                                       {kit::guest_word(rdram, p.u32(record::car) + car_position_handle)})
                                 .v0);
    if (volume == volume_puts_back) {
        m.set_u16(motion::state, state_put_back);
        return true;
    }
    if (volume == volume_wrecks) {
        wreck(rdram, ctx, m);
        return true;
    }
    const bool battle = kit::guest_s32(rdram, globals::game_state) == globals::battle_state;
    // Outside a battle the mask comes from the player's own button layout, found by the player
    // index.
    const uint32_t reset_mask =
        battle ? battle_reset_mask
               : kit::guest_word(rdram, globals::button_layouts + globals::button_layout_bytes * p.u32(record::index) +
                                            reset_mask_in_layout);
    // The button acts outside battles, before the race is over and while the car is not wrecked.
    // The controller is asked first, so that call is made in battles too, where its answer has no
    // effect.
    if (slot_call(rdram, ctx, module_words::controller, cont_slot::is_pressed, {p.u32(record::index), reset_mask}).v0 !=
            0 &&
        !battle && kit::guest_s16(rdram, globals::race_phase) != race_phase_over &&
        m.u16(motion::state) != state_wrecked) {
        m.set_u16(motion::state, state_put_back);
        return false;
    }
    if (p.f32(record::flip_time) > flip_limit) {
        // Cleared with the wreck, so the same flip does not ask for another one on the next frame;
        // a car still on its roof has to be timed afresh.
        p.set_f32(record::flip_time, 0.0f);
        wreck(rdram, ctx, m);
        return true;
    }
    // The watch tests and clears this time but does not advance it.
    if (p.f32(record::blocked_time) > reset_limit) {
        p.set_f32(record::blocked_time, 0.0f);
        m.set_u16(motion::state, state_put_back);
        return true;
    }
    if (p.f32(record::stuck_time) > stuck_limit) {
        p.set_f32(record::stuck_time, 0.0f);
        m.set_u16(motion::state, state_put_back);
        return true;
    }
    return false;
}

// The timers are brought up to date before the recovery is decided, so a limit passed in this
// frame acts in this frame.
TRELIC_FUNC void plyr_stuckCarWatch(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord p(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord m(rdram, p.u32(record::motion));
    const float frame_step = kit::guest_f32(rdram, globals::frame_time);

    time_the_flip(p, m, frame_step);
    // A count already begun keeps the check going after the body contact ends, so it is either
    // continued or reset and not left standing.
    if (m.s16(motion::body_contact_count) != 0 || p.u16(record::side_frames) != 0) {
        right_a_car_on_its_side(rdram, ctx, p, m, frame_step);
    }
    time_the_stuck_car(rdram, ctx, p, m, frame_step);
    // The recovery has to be the left operand: it does the work, while the game state merely
    // decides whether the battle module is told. Swapped, no car would be recovered outside
    // battles.
    if (recover(rdram, ctx, p, m) && kit::guest_s32(rdram, globals::game_state) == globals::battle_state) {
        slot_call(rdram, ctx, module_words::battle, batl_slot::player_was_reset, {p.address()});
    }
}

} // namespace player_stuck_watch_cpp
