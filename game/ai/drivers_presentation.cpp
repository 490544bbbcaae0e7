// How an AI car's state reaches its look and sound: after the dynamics step each active
// body is read back and fed to its car object (the near flags, the matrix, the speeds, the
// steering and whether it flies), and every racer's place in the race order is refreshed;
// one engine sound follows the AI car nearest the best human, held on a car for a second
// at least, with a landing thump; the debug target marker takes the colour of the
// selected driver's behaviour weights.
#include <cmath>

#include "game/ai/drivers.h"
#include "game/ai/drivers_calls.h"
#include "game/car/car.h"
#include "game/car/car_audio.h"
#include "game/engine/audio/emitters.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/profiling.h"
#include "qev/translated_function.h"

namespace drivers_presentation_cpp {

using namespace game::ai::drivers;
namespace kit = game::kit;
namespace cara_slot = game::car::car::slot;
namespace cara_tag = game::car::car::tag;
namespace car_field = game::car::car::car_record;
namespace caud_slot = game::car::car_audio::slot;
namespace emit_slot = game::engine::emitters::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace udyn_slot = game::engine::dynamics::slot;

namespace {

// These index the profile slots that aimd_entry fills, so they must stay in step with the order of
// the names there.
constexpr uint32_t feed_profile = 3, car_update_profile = 4; // of the five profiling sections
constexpr float turning_least_speed = 3.0f;
constexpr float straight_radius = 400.0f;
// One second serves twice: as the least time the engine sound stays on a car, and as the pause
// before another landing thump.
constexpr float hold_seconds = 1.0f;
constexpr float heard_range = 2.0f;
constexpr float landing_near = 20.0f, landing_far = 80.0f;
constexpr uint32_t voice_tag = 5, voice_value = 56;
// The state runs in_air, then landed for a single feed, then on_ground; the landed value is what
// sets off the thump.
constexpr uint8_t on_ground = 1, in_air = 2, landed = 3;

// Each start needs a stop with the same section, as aimd_feedCarObject pairs them.
void profile(uint8_t* rdram, trelic_context* ctx, uint32_t section, bool start) {
    const uint32_t slot = module.cells(rdram).u32(state::profile_slots + 4 * section);
    kit::GuestCall(rdram, ctx).word(slot).call(start ? game::main_segment::qzProfStart_address
                                                     : game::main_segment::qzProfStop_address);
}

bool is_active(uint8_t* rdram, uint32_t d) {
    return kit::guest_s16(rdram, d + driver::active) != 0;
}

/// The sideways acceleration of a car turning at its yaw rate: none nearly straight.
float lateral_acceleration(const kit::GuestRecord& r) {
    const float u = r.f32(driver::forward_speed);
    const float yaw = r.f32(driver::yaw_rate);
    // Slow and reversing cars are left out here, and a yaw rate of 0 has to be, since the next
    // step divides by it.
    if (yaw == 0.0f || !(u > turning_least_speed)) {
        return 0.0f;
    }
    // The turning radius is speed over yaw rate: 20 at 0.5 gives 40, and 20 at 0.04 gives 500,
    // which counts as straight.
    const float radius = u / yaw;
    const float size = std::fabs(radius);
    if (!(0.0f < size && size < straight_radius)) {
        return 0.0f;
    }
    // Speed squared over radius, with the sign opposite to the radius: speed 20 on a radius of 40
    // gives -10, and on -40 gives +10.
    return -(u * u / size) * (radius >= 0.0f ? 1.0f : -1.0f);
}

// Puts the handle in a cell back to its initial state and returns the cell's guest address, ready
// to pass to a play call.
uint32_t reset_handle(uint8_t* rdram, trelic_context* ctx, uint32_t cell) {
    const uint32_t handle = module.address_of(cell);
    slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::init_handle, {handle});
    return handle;
}

/// The active driver nearest the best human within the search bound, -1 for none.
int32_t nearest_heard(uint8_t* rdram) {
    const kit::GuestRecord s = module.cells(rdram);
    int32_t chosen = -1;
    // The search starts from the hearing range rather than from the first driver, so a car at or
    // beyond it is never chosen. The strict comparison leaves a tie with the lower index.
    float nearest = s.f32(state::engine_sound_range);
    for (int32_t i = 0; i < driver_count(rdram); ++i) {
        const uint32_t d = driver_address(static_cast<uint32_t>(i));
        const float distance = kit::guest_f32(rdram, d + driver::human_distance);
        if (is_active(rdram, d) && distance < nearest) {
            nearest = distance;
            chosen = i;
        }
    }
    return chosen;
}

// Plays the thump at the car's position and starts the countdown that holds back the next one. The
// countdown belongs to the module, not to the car, so a landing of another car within that second
// is silent too.
void play_landing(uint8_t* rdram, trelic_context* ctx, uint32_t d) {
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t handle = reset_handle(rdram, ctx, state::landing_sound);
    s.set_f32(state::landing_countdown, hold_seconds);
    const float factor = slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::get_volume_scale_a).f0;
    kit::GuestCall play(rdram, ctx);
    play.word(handle).word(sound::landing).word(sound::landing_priority).single(factor);
    play.single(landing_near).single(landing_far).word(d + driver::position);
    const uint32_t voice = slot_call(play, module_words::sound_manager, sndm_slot::play_handle_3d).v0;
    // The parameter list has no fixed length, so it must be built as a variadic call and closed by
    // a 0 word.
    kit::GuestCall tags(rdram, ctx, kit::GuestCall::Prototype::variadic);
    tags.word(voice).word(voice_tag).word(voice_value).word(0);
    slot_call(tags, module_words::emitters, emit_slot::set_params);
}

} // namespace

// Runs in two passes: the first copies each active body into its driver record and on to its car
// object, the second refreshes the race order. The leader's distance is published last, once every
// racer has been updated.
TRELIC_FUNC void aimd_syncFromDynamics(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t count = driver_count(rdram);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t d = driver_address(static_cast<uint32_t>(i));
        // An inactive driver is not read back: its velocities and matrix keep the values they had.
        if (!is_active(rdram, d)) {
            continue;
        }
        const uint32_t b = kit::guest_word(rdram, d + driver::body);
        slot_call(rdram, ctx, module_words::dynamics, udyn_slot::get_body_vector,
                  {b, body::local_velocity, d + driver::local_velocity});
        slot_call(rdram, ctx, module_words::dynamics, udyn_slot::get_body_vector,
                  {b, body::angular_velocity, d + driver::angular_velocity});
        slot_call(rdram, ctx, module_words::dynamics, udyn_slot::get_body_matrix, {b, body::pose, d});
        // The world velocity is derived, not read: it is the local velocity turned by the matrix,
        // so both must have been fetched from the body first.
        mtx_rotate_vector(rdram, ctx, d, d + driver::world_velocity, d + driver::local_velocity);
        call_own(rdram, ctx, aimd_feedCarObject_offset, d);
        call_own(rdram, ctx, aimd_updateCarObject_offset, d);
    }
    // This pass has no activity test, because inactive drivers hold a place in the race order too.
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t d = driver_address(static_cast<uint32_t>(i));
        kit::GuestCall update(rdram, ctx);
        update.word(kit::guest_word(rdram, d + driver::rank_node))
            .single(kit::guest_f32(rdram, d + driver::forward_speed))
            .word(d + driver::track_pos);
        module.call(update, aimd_updateRacer_offset);
    }
    // The leader is at the tail of the order list, not at its head.
    const uint32_t leader = module.cells(rdram).u32(state::order_tail);
    // MENDED: with no racer in the order the leader's distance was read through a null
    // node; the word keeps the distance it had.
    if (leader != 0) {
        const uint32_t pos = kit::guest_word(rdram, leader + rank_node::track_pos);
        kit::guest_put_f32(rdram, game_settings::leader_distance,
                           kit::guest_f32(rdram, pos + tdta::track_pos::distance));
    }
}

// Runs the car module's update for each active driver's car object; inactive ones are passed over.
TRELIC_FUNC void aimd_notifyCarObjects(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (int32_t i = 0; i < driver_count(rdram); ++i) {
        const uint32_t d = driver_address(static_cast<uint32_t>(i));
        if (is_active(rdram, d)) {
            neighbours.call(rdram, ctx, state::car_module, cara_slot::update, {kit::guest_word(rdram, d + driver::car)});
        }
    }
}

// Translates the driver record into what the car object expects: tagged values through the
// module's set call, then fields written directly, then apply_look, which comes after all of them
// so that it finds the new state. It also advances the driver's ground state, so a second call in
// one frame would swallow a landing.
TRELIC_FUNC void aimd_feedCarObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord r(rdram, d);
    const float dt = frame_time(rdram);
    kit::GuestStackFrame frame(ctx, 64 + 16);
    const uint32_t matrix = frame.reserve(64);
    const uint32_t angles = frame.reserve(12);
    mtx_copy(rdram, ctx, matrix, d);
    const Vec3 forward = load_vec3(rdram, matrix + driver::forward);
    // The spherical form of the forward vector gives the heading and tilt angles used further
    // down; the first of its three results is not used here.
    slot_call(rdram, ctx, module_words::utility, misc_slot::vector_to_spherical,
              {bits(forward.x), bits(forward.y), bits(forward.z), angles, angles + 4, angles + 8});
    const float accel = lateral_acceleration(r);
    const float distance = r.f32(driver::human_distance);
    // Two ranges grade the detail: the near limit governs shadow, effects, sparks, lighting and
    // wheels, the very near limit the pose alone.
    const uint32_t near = distance < s.f32(state::near_limit) ? 1 : 0;
    const uint32_t very_near = distance < s.f32(state::very_near_limit) ? 1 : 0;
    // Both ends must be clear of the road, so a car with one axle down is not flying. The
    // threshold grows with the frame time: at a thirtieth of a second it is 0.1. A car being
    // destroyed counts as flying whatever its clearance.
    const bool flying = (r.f32(driver::rear_clearance) > 3.0f * dt && r.f32(driver::front_clearance) > 3.0f * dt) ||
                        r.s16(driver::destroyed_state) != 0;
    // Reads the previous state before it is overwritten below: a car that was in the air becomes
    // landed, and on the next feed, no longer in_air, on_ground.
    const uint8_t ground = flying ? in_air : (r.u8(driver::ground_state) == in_air ? landed : on_ground);
    r.set_u8(driver::ground_state, ground);

    profile(rdram, ctx, feed_profile, true);
    const uint32_t car = r.u32(driver::car);
    kit::GuestCall tags(rdram, ctx, kit::GuestCall::Prototype::variadic);
    tags.word(car).word(cara_tag::shadow).word(near).word(cara_tag::effects).word(near);
    tags.word(cara_tag::pose).word(very_near).word(cara_tag::matrix).word(matrix).word(0);
    neighbours.call(tags, state::car_module, cara_slot::set);

    const kit::GuestRecord c(rdram, car);
    c.set_u8(car_field::sparks_on, static_cast<uint8_t>(near));
    c.set_u8(car_field::self_lit, static_cast<uint8_t>(near));
    c.set_u8(car_field::wheels_on, static_cast<uint8_t>(near));
    // This stores the address of the driver's wheel grip values rather than the values, so the
    // record must stay in place as long as the car object uses it.
    c.set_u32(car_field::wheel_values, d + driver::wheel_grip);
    c.set_f32(car_field::speed, r.f32(driver::forward_speed));
    // The acceleration is ordered like the car's axes: sideways, forward, up; the last is held at
    // 0.
    c.set_f32(car_field::local_accel, accel);
    c.set_f32(car_field::local_accel + 4, r.f32(driver::longitudinal_acceleration));
    c.set_f32(car_field::local_accel + 8, 0.0f);
    store_vec3(rdram, car + car_field::local_velocity, load_vec3(rdram, d + driver::local_velocity));
    c.set_f32(car_field::float_3d0, kit::guest_f32(rdram, angles + 4) - s.f32(state::angle_offset));
    c.set_f32(car_field::float_3d0 + 4, kit::guest_f32(rdram, angles + 8));
    c.set_f32(car_field::float_3d0 + 8, 0.0f);
    store_vec3(rdram, car + car_field::world_velocity, load_vec3(rdram, d + driver::world_velocity));
    c.set_f32(car_field::steer, s.f32(state::steering_display_gain) * r.f32(driver::steering_angle));
    // QUIRK: the landed state is not passed on; the car object sees it as on the ground.
    c.set_u16(car_field::state, static_cast<uint16_t>(ground == in_air ? 2 : 1));
    c.set_u16(car_field::half_3f4, static_cast<uint16_t>(r.u8(driver::hit)));
    // The feeding section is stopped before the next one starts, so the time of apply_look is not
    // counted in both.
    profile(rdram, ctx, feed_profile, false);
    profile(rdram, ctx, car_update_profile, true);
    neighbours.call(rdram, ctx, state::car_module, cara_slot::apply_look, {car});
    profile(rdram, ctx, car_update_profile, false);
}

// Sets the local velocity and speed by tag, then animates the car, in that order so that the
// animation runs on this frame's motion.
TRELIC_FUNC void aimd_updateCarObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    const uint32_t car = kit::guest_word(rdram, d + driver::car);
    kit::GuestCall tags(rdram, ctx, kit::GuestCall::Prototype::variadic);
    tags.word(car).word(cara_tag::local_velocity).word(d + driver::local_velocity).word(cara_tag::speed);
    // A variadic call promotes a float to double, so the speed has to be passed in double
    // precision for the callee to read it correctly.
    tags.double_precision(kit::guest_f32(rdram, d + driver::forward_speed)).word(0);
    neighbours.call(tags, state::car_module, cara_slot::set);
    neighbours.call(rdram, ctx, state::car_module, cara_slot::animate, {car});
}

// The timer counts since the sound last changed cars. Until it passes one second nothing below
// runs, neither a new choice nor a gain update nor a thump; after that the nearest car is chosen
// afresh on every call.
TRELIC_FUNC void aimd_updateEngineSound(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t listener = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const float dt = frame_time(rdram);
    s.set_f32(state::engine_sound_timer, s.f32(state::engine_sound_timer) + dt);
    // The thump's countdown runs before the early returns, so it also elapses while the sound is
    // held or no car is in range.
    if (s.f32(state::landing_countdown) > 0.0f) {
        s.set_f32(state::landing_countdown, s.f32(state::landing_countdown) - dt);
    }
    if (!(s.f32(state::engine_sound_timer) > hold_seconds)) {
        return;
    }
    const int32_t i = nearest_heard(rdram);
    // With no car in range the sound is neither moved nor stopped, and the timer runs on, so a car
    // coming into range is taken up at once.
    if (i < 0) {
        return;
    }
    // Zeroing the timer does two jobs: it starts the new hold and tells the code below to start a
    // sound rather than move the present one.
    if (i != s.s32(state::engine_sound_driver)) {
        s.set_f32(state::engine_sound_timer, 0.0f);
    }
    const uint32_t d = driver_address(static_cast<uint32_t>(i));
    float gain = 1.0f;
    // Without a listener there is no relative motion to judge, so the gain stays at 1.
    if (listener != 0) {
        kit::GuestCall heard(rdram, ctx);
        heard.word(listener).word(d).word(d + driver::world_velocity).single(heard_range);
        gain = slot_call(heard, module_words::car_audio, caud_slot::doppler_factor).f0;
    }
    // Only the car that is heard can thump, and only while its state is landed, which lasts one
    // feed.
    if (kit::guest_u8(rdram, d + driver::ground_state) == landed && s.f32(state::landing_countdown) <= 0.0f) {
        play_landing(rdram, ctx, d);
    }
    const uint32_t engine = module.address_of(state::engine_sound);
    // Past the hold test the timer is above one second, so it is 0 here only if the car has just
    // changed.
    if (s.f32(state::engine_sound_timer) != 0.0f) {
        kit::GuestCall update(rdram, ctx);
        update.word(engine).word(d).single(gain);
        slot_call(update, module_words::car_audio, caud_slot::move_played);
    } else {
        // The old sound must be stopped while its handle is still valid; resetting the handle
        // first would lose the means to stop it.
        slot_call(rdram, ctx, module_words::car_audio, caud_slot::stop_played, {engine});
        reset_handle(rdram, ctx, state::engine_sound);
        kit::GuestCall start(rdram, ctx);
        start.word(engine).word(static_cast<uint32_t>(kit::guest_s16(rdram, d + driver::engine_sound_kind)));
        start.word(d).single(gain);
        slot_call(start, module_words::car_audio, caud_slot::play_at);
    }
    s.set_s32(state::engine_sound_driver, i);
}

// Mixes the marker colours in proportion to the debug weights, which aimd_lookAheadTarget and
// aimd_applyBehaviour fill for the selected driver. Weights of 1 and 3 on the first two give a
// quarter of the first colour and three quarters of the second.
TRELIC_FUNC void aimd_setBlendColour(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    float sum = 0.0f;
    float colour[3] = {0.0f, 0.0f, 0.0f};
    for (uint32_t k = 0; k < 4; ++k) {
        const float w = s.f32(state::debug_weights + 4 * k);
        sum += w;
        for (uint32_t c = 0; c < 3; ++c) {
            colour[c] += w * s.f32(state::marker_colours + 12 * k + 4 * c);
        }
    }
    // Weights that sum to 0 cannot be averaged; the undivided sums are used as they are, which is
    // black when every weight is 0.
    if (sum != 0.0f) {
        for (float& c : colour) {
            c = c / sum;
        }
    }
    kit::GuestCall fill(rdram, ctx);
    fill.single(colour[0]).single(colour[1]).single(colour[2]).single(1.0f);
    slot_call(fill, module_words::graphics_manager, gmgr_slot::set_prim_fill_color_f);
}

} // namespace drivers_presentation_cpp
