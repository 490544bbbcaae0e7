// The player control step: one player's pad turned into the car's controls once a frame.
// The buttons are read through the player's layout (a fixed one in the battles), the
// horn is started and stopped, the car is driven or held in neutral, the controls go to
// the car motion step and, with a dynamics world, the car's body there takes the car's
// pose, velocities and hold state.
#include <cstdint>

#include "game/kit/guest_arguments.h"
#include "game/vehicle/player_calls.h"
#include "qev/translated_function.h"

namespace player_control_cpp {

using namespace game::vehicle::player;
namespace kit = game::kit;
namespace motion = game::vehicle::car_motion::car;
namespace wheel = game::vehicle::car_motion::wheel;
namespace probe_point = game::vehicle::car_motion::probe_point;
namespace car_record = game::car::car::car_record;

/// The masks the step reads from a controller's layout, in the layout's order.
struct ButtonLayout {
    // The order of these fields is a contract: battle_layout and layout_of both fill them by
    // position, so moving one would silently give another control its mask.
    uint32_t throttle;
    uint32_t brake;
    uint32_t action_3;
    uint32_t shift_up;
    // Used two ways: a fresh press shifts down once, while the button's held state goes to the
    // motion step as its last argument.
    uint32_t shift_down;
    uint32_t horn;
};
/// The battles' layout: A, B, C-down, R, Z and C-right.
constexpr ButtonLayout battle_layout{0x8000, 0x4000, 0x0004, 0x0010, 0x2000, 0x0001};

constexpr int32_t stick_throttle_mode = 2;
// Inclusive on both sides: a stick at 0.25 already gives throttle and one at -0.25 already gives
// brake, while 0.1 gives neither.
constexpr float stick_threshold = 0.25f;
constexpr uint32_t stick_x = 0;
constexpr uint32_t stick_y = 1;
constexpr int32_t horn_signal_car_kind = 11;
constexpr uint32_t loud_horn_sound = 233;
constexpr uint32_t full_volume = 0x7FFF;
// Hides the helper function of the same name from the player namespace, so inside this namespace
// the plain name means the number 2. The horn compares just the game-mode word with it, and the
// flag byte plays no part there.
constexpr int32_t game_mode_2 = 2;
/// The replay's pad: the camera cycles to the next AI driver on this button held and that one pressed.
constexpr uint32_t cycle_hold_mask = 2;
constexpr uint32_t cycle_press_mask = 1;
/// The dynamics body's matrix and its two vectors by their keys.
constexpr uint32_t body_matrix_key = 6;
constexpr uint32_t body_velocity_key = 17;
constexpr uint32_t body_spin_key = 18;
constexpr uint16_t wheel_without_ground = 5;
constexpr uint32_t wheel_flags_on_ground = 0x1F;
constexpr uint32_t wheel_flags_without_ground = 1;

// Ports index a table of 36-byte entries, of which the first six words are read: port 2 starts 72
// bytes in and its horn mask sits at 72 + 0x14. In a battle the table is not read at all.
ButtonLayout layout_of(uint8_t* rdram, uint32_t port, bool battle) {
    if (battle) {
        return battle_layout;
    }
    const kit::GuestRecord l(rdram, globals::button_layouts + globals::button_layout_bytes * port);
    return {l.u32(0x00), l.u32(0x04), l.u32(0x08), l.u32(0x0C), l.u32(0x10), l.u32(0x14)};
}

bool controller_says(uint8_t* rdram, trelic_context* ctx, uint32_t slot, uint32_t port, uint32_t mask) {
    return slot_call(rdram, ctx, module_words::controller, slot, {port, mask}).v0 != 0;
}

float stick(uint8_t* rdram, trelic_context* ctx, uint32_t port, uint32_t axis) {
    return slot_call(rdram, ctx, module_words::controller, cont_slot::get_stick, {port, axis}).f0;
}

bool in_water_or_wrecked(uint16_t state) {
    return state == 5 || state == 7;
}

// Starting and stopping are separate tests. A knocked-out player or a battle blocks the start, but
// the release test at the end runs regardless, so a horn begun before the knock-out still stops
// when its button is let go. The handle is picked by port, which gives each player a separate one.
void horn(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& p, const ButtonLayout& layout, bool battle) {
    const uint32_t port = p.u32(record::index);
    const uint32_t handle = module.address_of(state::horn_sound_handles + state::sound_handle_bytes * port);
    if (p.u8(record::knocked_out) == 0 && !battle &&
        controller_says(rdram, ctx, cont_slot::is_pressed, port, layout.horn)) {
        const int32_t kind = kit::guest_s32(rdram, p.u32(record::car) + car_record::loaded_type);
        uint32_t sound = module.cells(rdram).u8(state::horn_sounds + static_cast<uint32_t>(kind));
        const uint8_t override_sound = kit::guest_u8(rdram, globals::horn_override);
        // The override is stored one higher than the sound it picks, since 0 means none: 1 picks
        // sound 0, and 234 picks 233, which then also gets the loud volume below. With the
        // game-mode word at 2 the car's own horn is kept.
        if (override_sound != 0 && kit::guest_s32(rdram, globals::game_mode) != game_mode_2) {
            sound = override_sound - 1u;
        }
        slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::init_handle, {handle});
        slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::set_handle_restart, {handle, 0});
        const uint32_t motion_state =
            neighbours.call(rdram, ctx, state::motion_module, motn_slot::motion_state, {p.u32(record::motion)}).v0;
        // In states 5 and 7 a press silences the handle instead of playing it. State 6 still
        // sounds, although drive treats it like the other two for the stuck watch.
        if (in_water_or_wrecked(static_cast<uint16_t>(motion_state))) {
            slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::stop_handle, {handle});
        } else {
            // Only the starting level differs by sound; the sound manager's scale applies to both.
            // With a scale of 0.5, sound 233 plays at 0.5 and any other at half the stored horn
            // volume.
            float volume = sound == loud_horn_sound ? 1.0f : module.cells(rdram).f32(state::horn_volume);
            volume = volume * slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::get_volume_scale_a).f0;
            slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::play_handle_persistent,
                      {handle, static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(sound))), full_volume,
                       float_bits(volume)});
        }
    }
    if (controller_says(rdram, ctx, cont_slot::is_released, port, layout.horn)) {
        slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::stop_handle, {handle});
    }
}

// Neutral here means brake on with everything else at zero. Only the player record is written; the
// car module is not told, so a caller that wants its state changed must call it too.
void hold_in_neutral(const kit::GuestRecord& p) {
    p.set_s32(record::throttle, 0);
    p.set_s32(record::brake, 1);
    p.set_s32(record::action_3, 0);
    p.set_s32(record::shift, 0);
    p.set_f32(record::steer, 0.0f);
}

/// Normal driving: the controls from the pad; answers whether an AI driver took them over.
bool drive(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& p, const ButtonLayout& layout, uint32_t buttons,
           bool battle) {
    const uint32_t port = p.u32(record::index);
    const uint32_t car = p.u32(record::car);
    if (kit::guest_s32(rdram, globals::throttle_modes + 4 * port) == stick_throttle_mode) {
        const float f = stick(rdram, ctx, port, stick_y);
        p.set_s32(record::throttle, f >= stick_threshold ? 1 : 0);
        p.set_s32(record::brake, f <= -stick_threshold ? 1 : 0);
        // In a battle the buttons add to the stick and never cancel it: a stick at 0.5 with the
        // brake button down sets both throttle and brake to 1.
        if (battle) {
            if ((buttons & layout.throttle) != 0) {
                p.set_s32(record::throttle, 1);
            }
            if ((buttons & layout.brake) != 0) {
                p.set_s32(record::brake, 1);
            }
        }
    } else {
        p.set_s32(record::throttle, (buttons & layout.throttle) != 0 ? 1 : 0);
        p.set_s32(record::brake, (buttons & layout.brake) != 0 ? 1 : 0);
    }
    // The lights follow the brake control, whereas the car module's set_brake below is given
    // action_3. The brake control itself reaches the motion step through the player record.
    neighbours.call(rdram, ctx, state::car_module, cara_slot::set_lights, {car, p.u32(record::brake)});
    p.set_s32(record::action_3, (buttons & layout.action_3) != 0 ? 1 : 0);
    neighbours.call(rdram, ctx, state::car_module, cara_slot::set_brake, {car, p.u32(record::action_3)});

    const uint16_t motion_state = kit::guest_u16(rdram, p.u32(record::motion) + motion::state);
    // The stuck watch is skipped in states 5, 6 and 7. The state is read straight from the motion
    // record here, not through the motion module's export as the horn does.
    if (motion_state != 5 && motion_state != 6 && motion_state != 7) {
        module.call(rdram, ctx, plyr_stuckCarWatch_offset, {p.address()});
    }
    p.set_f32(record::steer, stick(rdram, ctx, port, stick_x));
    // These are press tests, so holding the button does not repeat the shift. If both are pressed
    // in the same frame, shifting up wins.
    if (controller_says(rdram, ctx, cont_slot::is_pressed, port, layout.shift_up)) {
        p.set_s32(record::shift, 1);
    } else if (controller_says(rdram, ctx, cont_slot::is_pressed, port, layout.shift_down)) {
        p.set_s32(record::shift, -1);
    } else {
        p.set_s32(record::shift, 0);
    }

    // Takeover needs both the AI driver module and the debug flag. Without either, the pad's
    // controls just stored stand, and the AI module is not called from here.
    if (kit::guest_word(rdram, module_words::ai_drivers) == 0 || kit::guest_s32(rdram, globals::debug_flag) == 0) {
        return false;
    }
    if (slot_call(rdram, ctx, module_words::replay, rply_slot::button_held, {port, cycle_hold_mask}).v0 != 0 &&
        slot_call(rdram, ctx, module_words::replay, rply_slot::button_pressed, {port, cycle_press_mask}).v0 != 0) {
        slot_call(rdram, ctx, module_words::ai_drivers, aimd_slot::cycle_camera, {car, p.u32(record::camera)});
    }
    // The steer value travels as the raw bits of its float, and the shift-down argument is the
    // masked button word, not 0 or 1. A nonzero answer makes the control step drive this car in
    // neutral.
    return slot_call(rdram, ctx, module_words::ai_drivers, aimd_slot::drive_selected,
                     {p.u32(record::throttle), p.u32(record::brake), buttons & layout.shift_down, p.u32(record::steer)})
               .v0 != 0;
}

/// A body held by the dynamics world stays held while the car is pushed or touches another car.
bool stays_held(const kit::GuestRecord& m) {
    // Holding can only be prolonged here, never begun: a body not already in state 2 answers false
    // whatever it touches. State 2 is entered in update_dynamics_body with more than two wheels on
    // the ground.
    if (m.u16(motion::hold_state) != 2) {
        return false;
    }
    if (m.u16(motion::hold_request) != 0) {
        return true;
    }
    constexpr uint32_t player_car = 1;
    constexpr uint32_t ai_car = 2;
    // One contact with a player's or an AI driver's car is enough; contacts of other classes are
    // passed over, and an empty list ends the hold.
    for (int32_t i = 0; i < m.s16(motion::body_contact_count); ++i) {
        const uint16_t other = m.u16(motion_entries::body_contact_car_class(static_cast<uint32_t>(i)));
        if (other == ai_car || other == player_car) {
            return true;
        }
    }
    return false;
}

// Copies the motion record into the dynamics body, then settles the hold state that stays_held
// reads on the next step. The matrix is passed by address, the two vectors as three raw float
// words each.
void update_dynamics_body(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& m, bool held) {
    const uint32_t body = m.u32(motion::dynamics_body);
    slot_call(rdram, ctx, module_words::dynamics, udyn_slot::set_body_matrix,
              {body, body_matrix_key, m.field_address(motion::transform)});
    slot_call(rdram, ctx, module_words::dynamics, udyn_slot::set_body_vector,
              {body, body_velocity_key, m.u32(motion::body_velocity), m.u32(motion::body_velocity + 4),
               m.u32(motion::body_velocity + 8)});
    slot_call(rdram, ctx, module_words::dynamics, udyn_slot::set_body_vector,
              {body, body_spin_key, m.u32(motion::angular_velocity), m.u32(motion::angular_velocity + 4),
               m.u32(motion::angular_velocity + 8)});
    const uint16_t ground_wheels = m.u16(motion::ground_wheel_count);
    // Three or more grounded wheels set the plane constraint, as does a prolonged hold with fewer.
    // For example, two wheels with held true keep state 2; two wheels without it clear the
    // constraint and give state 1, and no wheels give 0. From 1 or 0, only a third grounded wheel
    // brings back 2.
    if (ground_wheels > 2 || held) {
        slot_call(rdram, ctx, module_words::dynamics, udyn_slot::set_body_plane_constraint,
                  {body, m.field_address(motion::ground_normal), m.u32(motion::wall_cos_limit),
                   m.u32(motion::steep_cos_limit)});
        m.set_u16(motion::hold_state, 2);
    } else {
        slot_call(rdram, ctx, module_words::dynamics, udyn_slot::clear_body_plane_constraint, {body});
        m.set_u16(motion::hold_state, ground_wheels != 0 ? 1 : 0);
    }
    // Each wheel's probe point is rewritten every time, so the flags follow the current contact
    // state and nothing lingers from an earlier step.
    for (uint32_t i = 0; i < motion::wheel_count; ++i) {
        const uint16_t contact = m.u16(motion::wheels + wheel::size * i + wheel::contact_state);
        m.set_u32(motion::probe_points + probe_point::size * i + probe_point::flags,
                  contact == wheel_without_ground ? wheel_flags_without_ground : wheel_flags_on_ground);
    }
}

// Order matters throughout: the buttons are sampled once, the knocked-out step, the AI signal and
// the horn come next, then the controls are settled, the motion step runs with them, and the
// dynamics body is updated last.
TRELIC_FUNC void plyr_controlStep(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord p(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord m(rdram, p.u32(record::motion));
    const uint32_t port = p.u32(record::index);
    const bool battle = kit::guest_s32(rdram, globals::game_state) == globals::battle_state;

    uint32_t buttons = slot_call(rdram, ctx, module_words::controller, cont_slot::get_buttons, {port}).v0;
    const ButtonLayout layout = layout_of(rdram, port, battle);
    if (p.u8(record::knocked_out) != 0) {
        module.call(rdram, ctx, plyr_knockedOutStep_offset, {p.address()});
    }
    if (kit::guest_word(rdram, module_words::ai_drivers) != 0) {
        // Uses the buttons before they can be zeroed below, so the signal still works for a player
        // who has finished or is being held. Without the horn button or with another car type, 0
        // is written, which clears an earlier signal.
        const bool signal = (buttons & layout.horn) != 0 &&
                            kit::guest_s32(rdram, p.u32(record::car) + car_record::loaded_type) == horn_signal_car_kind;
        slot_call(rdram, ctx, module_words::ai_drivers, aimd_slot::set_behaviour_word, {signal ? 1u : 0u});
    }
    horn(rdram, ctx, p, layout, battle);

    bool taken_over = false;
    // A finish or a one-step hold takes precedence over a knock-out. Both branches zero the
    // buttons so that a held shift-down cannot reach the motion step, but only this one also
    // passes 0 to the car module's set_brake.
    if (p.s32(record::finish_position) != 0 || p.u8(record::hold_once) != 0) {
        hold_in_neutral(p);
        buttons = 0;
        neighbours.call(rdram, ctx, state::car_module, cara_slot::set_brake, {p.u32(record::car), 0});
    } else if (p.u8(record::knocked_out) != 0) {
        hold_in_neutral(p);
        buttons = 0;
    } else {
        taken_over = drive(rdram, ctx, p, layout, buttons, battle);
    }

    // Must be worked out before the motion step, so that it judges the hold state and contacts as
    // they stood on entry.
    const bool held = stays_held(m);
    if (taken_over) {
        // Passes neutral with the brake on directly, without changing the player record, which
        // keeps the controls that drive read from the pad.
        neighbours.call(rdram, ctx, state::motion_module, motn_slot::step_car, {m.address(), 0, 1, 0, float_bits(0.0f), 0, 0});
    } else {
        neighbours.call(rdram, ctx, state::motion_module, motn_slot::step_car,
                        {m.address(), p.u32(record::throttle), p.u32(record::brake), p.u32(record::action_3),
                         p.u32(record::steer), p.u32(record::shift), buttons & layout.shift_down});
    }
    // Comes after the motion step so that the body receives the pose and velocities that step
    // leaves. Without a dynamics world the hold state is not updated here either.
    if (kit::guest_word(rdram, globals::dynamics_world) != 0) {
        update_dynamics_body(rdram, ctx, m, held);
    }
    // Cleared on every pass, even when a finish had already caused the hold, so whoever wants the
    // car held longer must set it again before each step.
    p.set_u8(record::hold_once, 0);
}

} // namespace player_control_cpp
