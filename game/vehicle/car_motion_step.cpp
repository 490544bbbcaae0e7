// The car motion step, once per frame and car: the inputs and timers, the rest test and the
// rest state, the frame's motion state from the wheels on the ground, the handlers of that
// state summing the frame's accelerations, then the integration (its own file) and the
// end-of-step bookkeeping. A car at rest is not integrated at all.
#include <cmath>

#include "game/engine/audio/sound_manager.h"
#include "game/kit/engine_services.h"
#include "game/main_segment/module_directory.h"
#include "game/tracks/track_modules/track_module.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_step.h"
#include "game/vehicle/car_motion_vector_calls.h"
#include "qev/translated_function.h"

namespace car_motion_step_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;
namespace sndm_slot = game::engine::sound_manager::slot;

namespace {

// Stored as a 16-bit word in car::state. classify picks among 1 to 4 from the wheel counts and
// leaves 5 to 7 alone, so those last until other code changes them.
enum MotionState : uint16_t { at_rest = 0, on_ground = 1, airborne = 2, partly_down = 3, leaving_ground = 4, in_water = 5,
                              re_placing = 6, wrecked = 7 };
constexpr uint32_t engine_sound_cue = 70;
// Room for the probe handed to motn_enterWater: its last field used here is the word at 0x50,
// which ends at 0x54.
constexpr uint32_t water_probe_bytes = 0x54;
constexpr uint32_t water_probe_point = 0x14;
constexpr uint32_t water_probe_flags = 0x50;
// The third component of the angular velocity, two floats in.
constexpr uint32_t yaw_rate = car::angular_velocity + 8;

/// The wheels-on-ground handlers (states 0, 1, 3 and any value the jump table leaves out).
void ground_handlers(uint8_t* rdram, trelic_context* ctx, uint32_t r, const StepInputs& in) {
    const float dt = frame_step(rdram);
    module.call(rdram, ctx, motn_applyForwardAssist_offset, {r});
    module.call(rdram, ctx, motn_springStep_offset, {r});
    module.call(rdram, ctx, motn_addGravity_offset, {r});
    // The speed as a double against 3.0, as the game's own compare has it.
    if (static_cast<double>(kit::guest_f32(rdram, r + car::speed)) > 3.0) {
        // The strict compare leaves out a speed of exactly 3.0. The airborne and water handlers
        // make this call at any speed.
        module.call(rdram, ctx, motn_applyAeroForces_offset, {r});
    }
    // Steering comes before the wheel, tyre and contact handlers because it stores this frame's
    // wheel grips and the steering cosine and sine; run later, it would leave them last frame's
    // values. Floats travel as their bit patterns, since the call takes words.
    module.call(rdram, ctx, motn_steerStep_offset, {r, bits(in.steer), in.throttle, bits(frame_step(rdram))});
    module.call(rdram, ctx, motn_updateSteerSpin_offset, {r, in.throttle, in.brake, bits(in.steer)});
    module.call(rdram, ctx, motn_brakeStep_offset, {r, in.brake, bits(dt)});
    module.call(rdram, ctx, motn_handbrakeTurn_offset, {r, in.action3, in.throttle, bits(in.steer), in.shift_down});
    module.call(rdram, ctx, motn_updateWheels_offset, {r});
    module.call(rdram, ctx, motn_engineStep_offset,
                {r, in.throttle, in.brake, in.action3, static_cast<uint32_t>(in.shift), in.shift_down});
    module.call(rdram, ctx, motn_tyreCoefficients_offset, {r, in.action3});
    module.call(rdram, ctx, motn_resolveContacts_offset, {r, bits(in.steer)});
    module.call(rdram, ctx, motn_lowSpeedTurn_offset, {r, in.throttle, bits(in.steer)});
}

// Springs, brakes, tyres and contacts are left out, as no wheel is in contact in these states.
// Steering still runs, so the angle is up to date when the car lands.
void airborne_handlers(uint8_t* rdram, trelic_context* ctx, uint32_t r, const StepInputs& in) {
    module.call(rdram, ctx, motn_applyForwardAssist_offset, {r});
    module.call(rdram, ctx, motn_addGravity_offset, {r});
    module.call(rdram, ctx, motn_applyAeroForces_offset, {r});
    module.call(rdram, ctx, motn_steerStep_offset, {r, bits(in.steer), in.throttle, bits(frame_step(rdram))});
    module.call(rdram, ctx, motn_engineStep_offset,
                {r, in.throttle, in.brake, in.action3, static_cast<uint32_t>(in.shift), in.shift_down});
}

void water_handlers(uint8_t* rdram, trelic_context* ctx, uint32_t r, const StepInputs& in) {
    module.call(rdram, ctx, motn_waterStep_offset, {r});
    module.call(rdram, ctx, motn_applyForwardAssist_offset, {r});
    module.call(rdram, ctx, motn_addGravity_offset, {r});
    module.call(rdram, ctx, motn_applyAeroForces_offset, {r});
    // The engine is given the brake as held and action3 as released, whatever the driver does.
    // Steering is not stepped here, so the steering angle keeps its value in the water.
    module.call(rdram, ctx, motn_engineStep_offset, {r, in.throttle, 1, 0, static_cast<uint32_t>(in.shift), in.shift_down});
}

/// The wreck's sub-states; the step ends after them.
void wreck_stage(uint8_t* rdram, trelic_context* ctx, uint32_t r) {
    const kit::GuestRecord c = car_record(rdram, r);
    // Stage 1 lasts one step and fires the effects once; stage 2 repeats motn_wreckCar each step
    // until the stage changes elsewhere; stage 3 ends the wreck and returns to 0. Other values do
    // nothing.
    switch (c.u16(car::wreck_stage)) {
    case 1:
        module.call(rdram, ctx, motn_fireWreckEffects_offset, {r});
        // Written before the call, so that a stage set inside motn_wreckCar is not overwritten.
        c.set_u16(car::wreck_stage, 2);
        module.call(rdram, ctx, motn_wreckCar_offset, {r, 0, 0});
        break;
    case 2:
        module.call(rdram, ctx, motn_wreckCar_offset, {r, 0, 0});
        break;
    case 3:
        module.call(rdram, ctx, motn_endWreck_offset, {r});
        module.call(rdram, ctx, motn_respawnCar_offset, {r});
        c.set_u16(car::wreck_stage, 0);
        break;
    default:
        break;
    }
}

/// The owner's throttle timer: reset by speed, grown by throttle once the race is under way.
void throttle_timer(uint8_t* rdram, const kit::GuestRecord& c, const kit::GuestRecord& o, bool throttle, bool may_grow) {
    // Above the threshold speed the timer restarts. Below it, the timer grows under throttle and
    // otherwise holds its value, so letting go of the throttle does not reset it.
    if (constant(rdram, state::throttle_timer_speed) < c.f32(car::speed)) {
        o.set_f32(owner::throttle_timer, 0.0f);
    } else if (kit::guest_f32(rdram, globals::race_clock) > 10.0f && throttle && may_grow) {
        o.set_f32(owner::throttle_timer, o.f32(owner::throttle_timer) + frame_step(rdram));
    }
}

// True when a slow car may be brought to rest: no throttle, at least two wheels and the body in
// contact, nearly level, not flipping or on its side, and not in water, being re-placed or
// wrecked. The impact read is that of the first body contact, and the count is tested before it so
// that the entry exists.
bool stop_test(uint8_t* rdram, const kit::GuestRecord& c, const kit::GuestRecord& o, bool throttle) {
    const float level = constant(rdram, state::level_threshold);
    const uint16_t s = c.u16(car::state);
    return c.f32(car::speed) < 2.0f && !throttle && c.u16(car::wheel_contact_count) >= 2 &&
           c.s16(car::body_contact_count) != 0 && c.f32(car::body_contacts + body_contact::impact) < 10.0f &&
           std::fabs(c.f32(car::second_angle)) < level && level > std::fabs(c.f32(car::third_angle)) &&
           o.u16(owner::side_frames) < 3 && o.f32(owner::flip_time) == 0.0f && s != in_water && s != re_placing &&
           s != wrecked && kit::guest_s16(rdram, globals::race_phase) == 0;
}

/// The frame's motion state from the wheels and the ground list, with the landing and
/// partial-contact counters.
void classify(uint8_t* rdram, const kit::GuestRecord& c) {
    const kit::GuestRecord p = params_of(rdram, c.address());
    const uint16_t s = c.u16(car::state);
    // These states are not decided by the wheels. Their counters are cleared so that none carries
    // over into the next ordinary frame.
    if (s == in_water || s == re_placing || s == wrecked) {
        c.set_u16(car::rebound_state, 0);
        c.set_u16(car::landing_counter, 0);
        c.set_u16(car::partial_contact_frames, 0);
        return;
    }
    const uint16_t n = c.u16(car::wheel_contact_count);
    const uint16_t ground = c.u16(car::ground_wheel_count);
    // Three or four wheels in contact give on_ground and one or two give partly_down. With none, a
    // ground list still filled from before gives leaving_ground and an empty one gives airborne.
    if (n > 2) {
        c.set_u16(car::state, on_ground);
    } else if (n != 0) {
        c.set_u16(car::state, partly_down);
    } else if (ground != 0) {
        c.set_u16(car::state, leaving_ground);
        c.set_u16(car::landing_counter, 0);
    } else {
        c.set_u16(car::state, airborne);
        // Being more than 8 above the ground arms the landing counter at 1. A lower hop leaves it
        // as it was, so it does not count as a landing by itself.
        if (c.f32(car::ground_height) > 8.0f) {
            c.set_u16(car::landing_counter, 1);
        }
    }
    if (n != 0) {
        const uint16_t landing = c.u16(car::landing_counter);
        // Once armed, the counter climbs with each frame in contact: 1, 2, 3, 4, 5, and then back
        // to 0, since 5 is past the range. An unarmed 0 stays 0, so a non-zero value marks the
        // first frames after a landing.
        c.set_u16(car::landing_counter, landing >= 1 && landing <= 4 ? static_cast<uint16_t>(landing + 1) : 0);
    }
    const uint16_t now = c.u16(car::state);
    if (now == on_ground) {
        c.set_u16(car::partial_contact_frames, 0);
        return;
    }
    if (c.f32(car::ground_height) > (c.f32(car::ride_height) + p.f32(params::rest_offset)) + 0.75f) {
        c.set_u16(car::rebound_state, 0);
    }
    const uint16_t frames = c.u16(car::partial_contact_frames);
    if (now == partly_down && ground != 0) {
        // Counts up to 8 and stops there, and waits while the landing counter is still running.
        if (frames < 8 && c.u16(car::landing_counter) == 0) {
            c.set_u16(car::partial_contact_frames, static_cast<uint16_t>(frames + 1));
        }
    } else if (now == partly_down) {
        // 0xFFFF fails the test for less than 8 above, so counting stays blocked through later
        // partly_down frames until the car is fully on the ground or has no wheel in contact.
        c.set_u16(car::partial_contact_frames, 0xFFFF);
    } else {
        c.set_u16(car::partial_contact_frames, 0);
    }
}

// Must run after classify, which still needs the old count to tell leaving_ground from airborne.
// Each wheel index is narrowed from a 32-bit word to 16 bits.
void remember_ground_list(const kit::GuestRecord& c) {
    const uint16_t count = c.u16(car::ground_wheel_count);
    c.set_u16(car::previous_ground_wheel_count, count);
    // MENDED: a count above four wrote past the four remembered indexes into the list itself.
    for (uint32_t i = 0; i < count && i < car::wheel_count; ++i) {
        c.set_u16(car::previous_ground_wheels + 2 * i,
                  static_cast<uint16_t>(c.u32(car::ground_wheels + wheel_entry::size * i + wheel_entry::wheel)));
    }
    // Emptied here so that a non-zero count at the integration can come only from this step's
    // handlers.
    c.set_u16(car::ground_wheel_count, 0);
}

// Turns the leaving_ground state into airborne and stops the first component of the spin. The yaw
// is changed only with action3 held.
void yaw_boost(uint8_t* rdram, const kit::GuestRecord& c, bool action3) {
    c.set_u16(car::state, airborne);
    c.set_f32(car::angular_velocity, 0.0f);
    if (!action3) {
        return;
    }
    float yaw = params_of(rdram, c.address()).f32(params::air_yaw_boost) * c.f32(yaw_rate);
    // The limit of 10 applies before the multipliers, so the result can exceed it. With a boost of
    // 2 and a rate of 3, yaw is 6; game state 2 or 6 makes it 12, and setting 2 makes that 36.
    yaw = yaw < -10.0f ? -10.0f : (yaw > 10.0f ? 10.0f : yaw);
    const int32_t game_state = kit::guest_s32(rdram, globals::current_game_state);
    if (game_state == 2 || game_state == 6) {
        yaw = yaw + yaw;
    }
    if (kit::guest_s32(rdram, game::tracks::track_module::race_kind) != 2) {
        const uint8_t setting = kit::guest_u8(rdram, globals::yaw_boost_setting);
        if (setting == 1) {
            yaw = yaw * 1.5f;
        } else if (setting == 2) {
            yaw = yaw * 3.0f;
        }
    }
    c.set_f32(yaw_rate, yaw);
}

} // namespace

// Control leaves early in three cases: a car that stays at rest, one being re-placed and a wrecked
// one. Otherwise the order is classify, handlers, integration, clearing. The handlers add to
// accelerations zeroed just before, and the integration consumes them.
TRELIC_FUNC void motn_stepCar(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    StepInputs in{args.word(1), args.word(2), args.word(3), std::bit_cast<float>(args.word(4)), args.signed_word(5),
                  args.word(6)};
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord o = owner_of(rdram, r);
    const kit::GuestRecord s = module.cells(rdram);

    // A lagging engine holds the brake on, except in the air.
    if (c.u8(car::engine_lagging) != 0 && c.u16(car::state) != airborne) {
        in.brake = 1;
    }
    // action3 cancels the throttle for the whole step, so throttle cannot wake a resting car while
    // action3 is held.
    if (in.action3 != 0) {
        in.throttle = 0;
    }
    // Looked up afresh, no reference taken: the handlers test the words before they call.
    s.set_u32(state::player_module,
              kit::GuestCall(rdram, ctx).word(kit::four_cc("plyr")).call(game::main_segment::qzModuleGet_address).v0);
    s.set_u32(state::car_module,
              kit::GuestCall(rdram, ctx).word(kit::four_cc("cara")).call(game::main_segment::qzModuleGet_address).v0);
    module.call(rdram, ctx, motn_blinkStep_offset, {r});

    if (c.f32(car::countdown) > 0.0f) {
        c.set_f32(car::countdown, c.f32(car::countdown) - frame_step(rdram));
    }
    // Kept within 0 to 1 after the subtraction: 0.01 less a frame of 0.03 ends at 0, and a value
    // of 5 is cut to 1 in its first frame.
    c.set_f32(car::countdown, c.f32(car::countdown) < 0.0f ? 0.0f : (c.f32(car::countdown) > 1.0f ? 1.0f : c.f32(car::countdown)));
    c.set_u32(car::last_smash_id, 0);

    // Room for five vectors of three floats and the water probe, which is reserved further down
    // only if needed. The frame must outlive the integration, which is handed these addresses
    // through f.
    kit::GuestStackFrame frame(ctx, 5 * 12 + water_probe_bytes);
    const StepVectors f{frame.reserve(12), frame.reserve(12), frame.reserve(12), frame.reserve(12), frame.reserve(12)};
    // The velocities at the start of the step, copied before the state handlers can change them;
    // the matching copies after the handlers are taken below.
    copy_vector(rdram, ctx, f.s0, r + car::body_velocity);
    copy_vector(rdram, ctx, f.w0, r + car::angular_velocity);
    if (s.u8(state::crash_sound_hold) != 0) {
        s.set_u8(state::crash_sound_hold, static_cast<uint8_t>(s.u8(state::crash_sound_hold) - 1));
    }
    // Still the state the last step left, because the rest test and classify come later.
    const uint16_t entry_state = c.u16(car::state);
    if ((entry_state == on_ground || entry_state == partly_down || entry_state == leaving_ground) &&
        c.s16(car::body_contact_count) == 0) {
        kit::call_module_slot(rdram, ctx, neighbours::sound_manager, sndm_slot::fade_out_sound, {engine_sound_cue});
    }
    // Contacts of a kind above 3 count as walls. The count is cleared at the end of a moving step
    // but not on the resting return, so it carries over between frames at rest.
    for (int32_t i = 0; i < c.s16(car::body_contact_count); ++i) {
        if (c.s16(car::body_contacts + body_contact::size * static_cast<uint32_t>(i) + body_contact::kind) > 3) {
            c.set_u16(car::wall_contact_count, static_cast<uint16_t>(c.s16(car::wall_contact_count) + 1));
        }
    }
    // Comes before the at_rest test so that a state changed by this call is acted on in the same
    // step.
    if (stop_test(rdram, c, o, in.throttle != 0)) {
        module.call(rdram, ctx, motn_bringToRest_offset, {r});
    }

    bool tilted_start = false;
    if (c.u16(car::state) == at_rest) {
        const float tilt = constant(rdram, state::tilt_threshold);
        const bool no_wall = c.s16(car::wall_contact_count) == 0;
        // Any one of these wakes the car: throttle, boost, fewer than two wheels in contact, a
        // flip, more than two frames on its side, or a tilt in the first of the two directions
        // tested with no wall touched.
        const bool starts = in.throttle != 0 || c.f32(car::boost_time) > 0.0f || c.u16(car::wheel_contact_count) < 2 ||
                            o.f32(owner::flip_time) > 0.0f || o.u16(owner::side_frames) > 2 ||
                            (std::fabs(c.f32(car::transform + 8)) > tilt && no_wall);
        // A tilt in the other direction wakes the car only when nothing else did, and is
        // remembered because it also earns a push in speed before the integration.
        tilted_start = !starts && std::fabs(c.f32(car::transform + 24)) > tilt && no_wall;
        if (starts || tilted_start) {
            // A provisional state, which takes the car out of rest; classify replaces it from the
            // wheel counts below.
            c.set_u16(car::state, on_ground);
            c.set_u16(car::held_at_rest, 0);
        } else {
            // Once set, the flag stays until the car starts again, and it keeps the throttle timer
            // from growing in the call below.
            if (o.u8(owner::step_hold) != 0) {
                c.set_u16(car::held_at_rest, 1);
            }
            // Engine and steering still answer the driver while the car rests.
            module.call(rdram, ctx, motn_engineStep_offset,
                        {r, in.throttle, in.brake, in.action3, static_cast<uint32_t>(in.shift), in.shift_down});
            module.call(rdram, ctx, motn_steerStep_offset, {r, bits(in.steer), in.throttle, bits(frame_step(rdram))});
            throttle_timer(rdram, c, o, in.throttle != 0, c.u16(car::held_at_rest) == 0);
            // This return skips the end-of-step clearing, so the contact reports and flags of the
            // frame are cleared here; left set, they would be taken for new ones next frame.
            c.set_u16(car::body_contact_count, 0);
            c.set_u16(car::point_contact_count, 0xFFFF);
            c.set_u16(car::crash_arm, 0);
            c.set_u16(car::hold_request, 0);
            c.set_u16(car::car_contact_flag, 0);
            c.set_u16(car::pushed_flag, 0);
            c.set_u16(car::landing_counter, 0);
            return;
        }
    }

    // Saved before the loop below zeroes the accelerations for the handlers to sum into.
    c.set_f32(car::previous_accel_y, c.f32(car::linear_accel + 4));
    for (uint32_t j = 0; j < 3; ++j) {
        c.set_f32(car::linear_accel + 4 * j, 0.0f);
        c.set_f32(car::angular_accel + 4 * j, 0.0f);
    }
    c.set_u16(car::ground_wheel_flag, 0);
    classify(rdram, c);
    remember_ground_list(c);
    // The transpose stands in for the inverse, which holds only while the 3x3 part is a pure
    // rotation.
    kit::call_module_slot(rdram, ctx, neighbours::float_matrices, fmtx_slot::transpose_3x3,
                          {r + car::inverse_transform, r + car::transform});
    // The probe takes the car's position with its third coordinate set to -1. It runs before the
    // switch, so a car whose state becomes in_water gets the water handlers in this same step.
    if (c.f32(car::height) < -1.0f) {
        const uint32_t probe = frame.reserve(water_probe_bytes);
        copy_vector(rdram, ctx, probe + water_probe_point, r + car::position);
        kit::guest_put_f32(rdram, probe + water_probe_point + 8, -1.0f);
        kit::guest_word(rdram, probe + water_probe_flags) = 0;
        module.call(rdram, ctx, motn_enterWater_offset, {r, probe});
    }

    switch (c.u16(car::state)) {
    case airborne:
    case leaving_ground:
        airborne_handlers(rdram, ctx, r, in);
        break;
    case in_water:
        water_handlers(rdram, ctx, r, in);
        break;
    // This case and the wrecked one return at once, so neither the integration nor the clearing at
    // the end runs for them.
    case re_placing:
        module.call(rdram, ctx, motn_respawnCar_offset, {r});
        return;
    case wrecked:
        wreck_stage(rdram, ctx, r);
        return;
    default:
        ground_handlers(rdram, ctx, r, in);
        break;
    }
    // The state is read again because a handler may have changed it. The boost must come before
    // the copies below, so that the copied angular velocity includes it.
    if (c.u16(car::state) == leaving_ground) {
        yaw_boost(rdram, c, in.action3 != 0);
    }
    copy_vector(rdram, ctx, f.s1, r + car::body_velocity);
    copy_vector(rdram, ctx, f.v1, r + car::world_velocity);
    copy_vector(rdram, ctx, f.w1, r + car::angular_velocity);
    copy_vector(rdram, ctx, r + car::step_position, r + car::position);
    if (tilted_start) {
        // The push is against the sign of the tilt: a value of 0.2 takes 0.2 off the forward
        // velocity.
        c.set_f32(car::forward_velocity, c.f32(car::forward_velocity) - c.f32(car::transform + 24));
    }
    // The count was zeroed before the handlers, so the choice rests on the wheels listed during
    // this step and not on the motion state.
    if (c.u16(car::ground_wheel_count) != 0) {
        integrate_on_ground(rdram, ctx, r, in, f);
    } else {
        integrate_in_air(rdram, ctx, r, f);
    }

    // This step has used the contact reports, so they are reset for the next one; body contacts
    // left in the list would be counted as walls again.
    c.set_u16(car::body_contact_count, 0);
    c.set_u16(car::wall_contact_count, 0);
    c.set_u16(car::point_contact_count, 0xFFFF);
    c.set_u16(car::crash_arm, 0);
    c.set_u16(car::hold_request, 0);
    s.set_u16(state::guard_contact_pass, 1);
    s.set_u16(state::human_contact_pass, 1);
    c.set_u16(car::car_contact_flag, 0);
    c.set_u16(car::pushed_flag, 0);
    // Inverted in place: source and destination are the same matrix.
    kit::call_module_slot(rdram, ctx, neighbours::float_matrices, fmtx_slot::invert_rigid,
                          {r + car::levelling_matrix, r + car::levelling_matrix});
    // Growth is allowed outright here, because held_at_rest was cleared when the car started.
    throttle_timer(rdram, c, o, in.throttle != 0, true);
    if (kit::guest_s32(rdram, globals::placement_mode) < 2) {
        module.call(rdram, ctx, motn_recordHistory_offset, {r});
    }
}

} // namespace car_motion_step_cpp
