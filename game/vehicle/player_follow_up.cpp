// A player's follow-up after its car's motion step: the body's velocities read back from
// the dynamics, the height above the ground, speed, odometer and direction; the car
// object's properties and update; the car audio; and the race progress up to the
// finish, where the race time and position freeze.
#include <cstdint>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/profiling.h"
#include "game/vehicle/player_calls.h"
#include "qev/translated_function.h"

namespace player_follow_up_cpp {

using namespace game::vehicle::player;
namespace kit = game::kit;
namespace motion = game::vehicle::car_motion::car;
namespace motion_params = game::vehicle::car_motion::params;
namespace cara_record = game::car::car::car_record;
namespace caud_object = game::car::car_audio::object;
namespace tracker_record = game::ai::drivers::rank_node;
namespace track_pos = game::tracks::track_data::track_pos;
namespace main_segment = game::main_segment;

// The same numbers as car_key_velocity and car_key_angular_velocity, but these choose a vector of
// the dynamics body, so the two sets must not be merged.
constexpr uint32_t body_linear_velocity = 17;
constexpr uint32_t body_angular_velocity = 18;
/// The car-object keys the follow-up sets.
constexpr uint32_t car_key_speed = 14, car_key_velocity = 17, car_key_angular_velocity = 18,
                   car_key_world_velocity = 23, car_key_clearance = 29;
/// Motion states in which a car over no ground counts as on it.
constexpr uint16_t state_1 = 1, state_3 = 3;

// The cell holds the value that names the profiling slot, so start and stop must be given the same
// cell to form a pair.
void profile_start(uint8_t* rdram, trelic_context* ctx, uint32_t slot_cell) {
    kit::GuestCall(rdram, ctx).word(module.cells(rdram).u32(slot_cell)).call(main_segment::qzProfStart_address);
}
void profile_stop(uint8_t* rdram, trelic_context* ctx, uint32_t slot_cell) {
    kit::GuestCall(rdram, ctx).word(module.cells(rdram).u32(slot_cell)).call(main_segment::qzProfStop_address);
}

/// Reads the car's motion back from its body and measures it; gives the clearance.
float follow_body(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& r, uint32_t car) {
    const kit::GuestRecord c(rdram, car);
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t body = c.u32(motion::dynamics_body);
    slot_call(rdram, ctx, module_words::dynamics, udyn_slot::get_body_vector,
              {body, body_linear_velocity, car + motion::body_velocity});
    slot_call(rdram, ctx, module_words::dynamics, udyn_slot::get_body_vector,
              {body, body_angular_velocity, car + motion::angular_velocity});
    // Turns the body_velocity just read into world_velocity through the car's matrix, so it has to
    // follow that read.
    slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::transform_vector,
              {car + motion::transform, car + motion::world_velocity, car + motion::body_velocity});

    kit::GuestStackFrame frame(ctx, 24);
    const uint32_t key = frame.reserve(4);
    const uint32_t ground = frame.reserve(4);
    const uint32_t normal = frame.reserve(12);
    const bool found = slot_call(rdram, ctx, module_words::collision, isct_slot::terrain_height,
                                 {key, ground, normal, 0, car + motion::position, r.u32(record::terrain_set)})
                           .v0 != 0;
    const float z = c.f32(motion::height);
    if (found) {
        // Despite its name this field is the height above the ground: z = 12 over ground at 10
        // gives 2.
        c.set_f32(motion::ground_height, z - kit::guest_f32(rdram, ground));
    } else {
        kit::guest_put_f32(rdram, normal, 0.0f);
        kit::guest_put_f32(rdram, normal + 4, 0.0f);
        kit::guest_put_f32(rdram, normal + 8, 1.0f);
        const uint16_t motion_state = c.u16(motion::state);
        // In the two listed states the car counts as standing on the ground; in any other the
        // height is measured from zero.
        c.set_f32(motion::ground_height, motion_state == state_1 || motion_state == state_3 ? 0.0f : z);
    }
    // With a wheel in contact the record keeps the normal it has; the one found here is used only
    // when no wheel touches.
    if (c.u16(motion::wheel_contact_count) == 0) {
        slot_call(rdram, ctx, module_words::vectors, fvec_slot::copy, {car + motion::ground_normal, normal});
    }

    const float ride_height = kit::guest_f32(rdram, c.u32(motion::params) + motion_params::rest_offset);
    // With a ground height of 2, a rest offset of 0.5 and a module offset of 0 the clearance is
    // 1.5; a ground height of 0.3 would give -0.2, which is raised to 0.
    float clearance = c.f32(motion::ground_height) - ride_height + s.f32(state::clearance_offset);
    if (clearance < 0.0f) {
        clearance = 0.0f;
    }
    const float speed = slot_call(rdram, ctx, module_words::vectors, fvec_slot::length, {car + motion::body_velocity}).f0;
    c.set_f32(motion::speed, speed);
    // Adds this frame's distance: a frame time of 0.05 at speed 40 with a scale of 1 adds 2. The
    // speed is a vector's length, so driving backwards adds distance too.
    c.set_f32(motion::odometer, c.f32(motion::odometer) +
                                    kit::guest_f32(rdram, globals::frame_time) * speed * s.f32(state::odometer_scale));
    const float forward = c.f32(motion::forward_velocity);
    // Exactly 0 gives 0, so a standing car has no direction. forward_velocity isn't computed here;
    // it is the value already in the record.
    c.set_f32(motion::direction_sign, forward > 0.0f ? 1.0f : (forward < 0.0f ? -1.0f : 0.0f));
    return clearance;
}

// Passes key and value pairs ended by a 0 key. Floats go as doubles, as a variadic call requires,
// and vectors as addresses in the motion record. The set call comes before animate, so that the
// animation runs with this frame's values.
void hand_to_car_object(uint8_t* rdram, trelic_context* ctx, uint32_t car_object, uint32_t car, float clearance) {
    kit::GuestCall properties(rdram, ctx, kit::GuestCall::Prototype::variadic);
    properties.word(car_object)
        .word(car_key_speed)
        .double_precision(kit::guest_f32(rdram, car + motion::speed))
        .word(car_key_velocity)
        .word(car + motion::body_velocity)
        .word(car_key_angular_velocity)
        .word(car + motion::angular_velocity)
        .word(car_key_world_velocity)
        .word(car + motion::world_velocity)
        .word(car_key_clearance)
        .double_precision(clearance)
        .word(0);
    neighbours.call(properties, state::car_module, cara_slot::set);
    profile_start(rdram, ctx, state::profile_slot_0);
    neighbours.call(rdram, ctx, state::car_module, cara_slot::animate, {car_object});
    profile_stop(rdram, ctx, state::profile_slot_0);
}

void drive_audio(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& r) {
    profile_start(rdram, ctx, state::profile_slot_2);
    const uint32_t engine_sound =
        module.address_of(state::engine_sounds) +
        state::engine_sound_bytes * kit::guest_word(rdram, r.u32(record::car) + cara_record::loaded_type);
    const uint32_t audio = r.u32(record::car_audio);
    // The sound is applied again only when the loaded car type selects another table entry; type
    // 2, for instance, gives the address 2 * engine_sound_bytes past the table's start. The new
    // pointer is stored before the call.
    if (kit::guest_word(rdram, audio + caud_object::engine_sound) != engine_sound) {
        kit::guest_word(rdram, audio + caud_object::engine_sound) = engine_sound;
        slot_call(rdram, ctx, module_words::car_audio, caud_slot::apply_engine_sound, {r.address()});
    }
    slot_call(rdram, ctx, module_words::car_audio, caud_slot::update, {r.address()});
    slot_call(rdram, ctx, module_words::environment_sound, esnd_slot::attach, {r.address(), r.u32(record::index)});
    slot_call(rdram, ctx, module_words::environment_sound, esnd_slot::update, {r.address()});
    profile_stop(rdram, ctx, state::profile_slot_2);
}

void follow_progress(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& r, uint32_t car) {
    const uint32_t tracker = r.u32(record::tracker);
    // The tracker is updated first, because the finish time and race position used below are taken
    // from it. The speed goes as raw float bits.
    slot_call(rdram, ctx, module_words::ai_drivers, aimd_slot::update_racer,
              {tracker, kit::guest_word(rdram, car + motion::speed), car + motion::track_progress});
    const float distance = kit::guest_f32(rdram, car + motion::track_progress + track_pos::distance);
    if (kit::guest_f32(rdram, globals::finish_distance) <= distance) {
        kit::guest_put_f64(rdram, r.address() + record::race_time,
                           static_cast<double>(kit::guest_f32(rdram, tracker + tracker_record::finish_time)));
        // A position other than 0 is what freezes the result: plyr_updateAfterMotion then stops
        // calling this function, so race_time keeps the tracker's finish time and is no longer
        // overwritten by the race clock.
        r.set_u32(record::finish_position,
                  slot_call(rdram, ctx, module_words::ai_drivers, aimd_slot::race_position, {tracker}).v0);
        kit::guest_word(rdram, r.u32(record::camera) + camera_field::finish_view) = 1;
        if (kit::guest_s32(rdram, globals::game_mode) == 2) {
            kit::guest_word(rdram, globals::finisher_score) = r.u32(record::score);
        }
    } else {
        kit::guest_put_f64(rdram, r.address() + record::race_time,
                           static_cast<double>(kit::guest_f32(rdram, globals::race_clock)));
    }
}

// Without a dynamics world the body isn't read and the clearance stays 0, but the car object and
// the audio are still updated. follow_body must come first, as the later steps use the speed and
// velocities it writes.
TRELIC_FUNC void plyr_updateAfterMotion(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord r(rdram, kit::Arguments(rdram, ctx).word(0));
    const uint32_t car = r.u32(record::motion);
    float clearance = 0.0f;
    if (kit::guest_word(rdram, globals::dynamics_world) != 0) {
        profile_start(rdram, ctx, state::profile_slot_1);
        clearance = follow_body(rdram, ctx, r, car);
        profile_stop(rdram, ctx, state::profile_slot_1);
    }
    hand_to_car_object(rdram, ctx, r.u32(record::car), car, clearance);
    drive_audio(rdram, ctx, r);
    // A player created without the driver module has tracker 0, so its race time and position are
    // left untouched here.
    if (r.u32(record::tracker) != 0 && r.s32(record::finish_position) == 0) {
        follow_progress(rdram, ctx, r, car);
    }
}

} // namespace player_follow_up_cpp
