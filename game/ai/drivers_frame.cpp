// The per-frame update: the best-placed human sets the catch-up record (through W, the
// best place a human has reached, which never moves back), the start boost counts down
// and the race progress sets the factors the model and the pacing read; then every
// active driver is sensed (which views see it, whether it is near the best human, the
// finish, its path and target speed) and then driven in the first mode that applies:
// destroyed, respawning, near (the full model) or far (along the track data).
#include <algorithm>
#include <cmath>

#include "game/ai/drivers.h"
#include "game/ai/drivers_calls.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/profiling.h"
#include "qev/translated_function.h"

namespace drivers_frame_cpp {

using namespace game::ai::drivers;
namespace kit = game::kit;
namespace scrn_slot = game::front_end::screen_layout::slot;

namespace {

// Measured as the sum of the three axis differences in aimd_checkNearHuman, not as a straight
// line.
constexpr float near_distance = 105.0f;
constexpr float gravity = 15.0f;
constexpr float finish_spacing = 3.0f;

/// Times a pass under one of the module's profiling sections.
class ProfiledSection {
public:
    // Looks up the slot once and keeps it, so the stop in the destructor names the same slot as
    // the start.
    ProfiledSection(uint8_t* rdram, trelic_context* ctx, uint32_t index)
        : rdram_(rdram), ctx_(ctx), slot_(module.cells(rdram).u32(state::profile_slots + 4 * index)) {
        kit::GuestCall(rdram_, ctx_).word(slot_).call(game::main_segment::qzProfStart_address);
    }
    ~ProfiledSection() { kit::GuestCall(rdram_, ctx_).word(slot_).call(game::main_segment::qzProfStop_address); }
    // A copy would stop the section a second time when it went out of scope.
    ProfiledSection(const ProfiledSection&) = delete;
    ProfiledSection& operator=(const ProfiledSection&) = delete;

private:
    uint8_t* rdram_;
    trelic_context* ctx_;
    uint32_t slot_;
};

/// The catch-up factors from how far the best human has come.
void follow_race_progress(uint8_t* rdram) {
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t human = s.u32(state::best_human);
    if (human == 0) {
        // Without a human the factors keep their last values.
        return;
    }
    const float distance = kit::guest_f32(rdram, kit::guest_word(rdram, human + rank_node::track_pos) +
                                                     tdta::track_pos::distance);
    // The share of the race done by the best human: 0 at the start, 1 at race length. It is not
    // clamped, so the factors below run on past their end values beyond the finish.
    const float p = distance / kit::guest_f32(rdram, game_settings::race_length);
    const float floor = s.f32(state::progress_floor);
    // Falls in a straight line from 1 to the floor: with a floor of 0.8, half the race gives 0.9.
    s.set_f32(state::race_progress, (1.0f - p) * (1.0f - floor) + floor);
    const float start = s.f32(state::gap_at_start);
    s.set_f32(state::desired_gap, start + (s.f32(state::gap_at_finish) - start) * p);
}

// Takes an offset into any record, so it serves module cells and driver fields alike. The last
// step may end a little below 0, so readers should test for greater than 0.
void count_down(const kit::GuestRecord& s, uint32_t cell, float dt) {
    if (s.f32(cell) > 0.0f) {
        s.set_f32(cell, s.f32(cell) - dt);
    }
}

/// The driver nearest the best human, inactive ones included; the first of equals.
void find_nearest_driver(uint8_t* rdram) {
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t count = driver_count(rdram);
    // With no drivers nearest_driver keeps its old value.
    if (count <= 0) {
        return;
    }
    uint32_t nearest = driver_address(0);
    for (int32_t i = 1; i < count; ++i) {
        const uint32_t d = driver_address(static_cast<uint32_t>(i));
        if (kit::guest_f32(rdram, d + driver::human_distance) < kit::guest_f32(rdram, nearest + driver::human_distance)) {
            nearest = d;
        }
    }
    s.set_u32(state::nearest_driver, nearest);
}

bool is_active(uint8_t* rdram, uint32_t d) {
    return kit::guest_s16(rdram, d + driver::active) != 0;
}

/// The full model of a near (or outside-steered) car: steering and throttle while a
/// wheel touches the road, gravity with downforce, air drag and the nose dropping in
/// the air, the move, then orientation, ground and grip.
void drive_near(uint8_t* rdram, trelic_context* ctx, uint32_t d) {
    const kit::GuestRecord r(rdram, d);
    const kit::GuestRecord s = module.cells(rdram);
    const float dt = frame_time(rdram);
    // Tested before the move, so it goes by the clearances the last frame left. A car off the road
    // can neither steer nor use its throttle.
    if (touches_road(r, dt)) {
        module.call(rdram, ctx, aimd_steerToTarget_offset, {d});
        call_own(rdram, ctx, aimd_updateThrottle_offset, d);
    }
    // Must come before gravity: it overwrites the world velocity, and a fall added earlier would
    // be lost.
    mtx_rotate_vector(rdram, ctx, d, d + driver::world_velocity, d + driver::local_velocity);
    const float speed = vec_length(rdram, ctx, d + driver::local_velocity);
    const uint32_t vz = driver::world_velocity + 8;
    // Downforce grows with the square of the speed: a factor of 0.01 at speed 30 adds 9 to the
    // gravity of 15.
    r.set_f32(vz, r.f32(vz) - dt * (s.f32(state::downforce) * speed * speed + gravity));
    // Both ends must be clear of the ground, so a car on its front or rear wheels alone is not
    // airborne. The limit follows the frame time: 0.1 at 30 frames a second.
    const bool airborne = r.f32(driver::rear_clearance) > 3.0f * dt && r.f32(driver::front_clearance) > 3.0f * dt;
    if (airborne) {
        const float drag = std::fabs(s.f32(state::air_drag) * speed) * dt;
        // Adds the velocity to itself scaled by -drag. As drag already holds the speed, the
        // slowing grows with its square.
        vec_add_scaled(rdram, ctx, d + driver::world_velocity, d + driver::world_velocity, -drag,
                       d + driver::world_velocity);
        // A car struck in the air keeps the spin it got; otherwise pitch and roll are set here
        // every frame.
        if (r.u8(driver::airborne_hit) == 0) {
            const float forward_z = r.f32(driver::forward + 8);
            // The cap at 0 lets the rate act one way only. With a gain of 2, a level nose (forward
            // z 0) gives -1, a z of -0.5 gives 0, and a steeper nose would give a positive rate
            // and is held at 0.
            r.set_f32(driver::pitch_rate, std::min(s.f32(state::air_pitch_gain) * (-0.5f - forward_z), 0.0f));
            r.set_f32(driver::roll_rate, 0.0f);
        }
    } else if (r.u8(driver::airborne_hit) != 0) {
        // Cleared on coming down, so the next flight starts with the normal nose drop.
        r.set_u8(driver::airborne_hit, 0);
    }
    // Moves by the velocity already changed by gravity and drag in this frame.
    vec_add_scaled(rdram, ctx, d + driver::position, d + driver::position, dt, d + driver::world_velocity);
    module.call(rdram, ctx, aimd_integrateOrientation_offset, {d});
    module.call(rdram, ctx, aimd_afterMove_offset, {d});
    module.call(rdram, ctx, aimd_updateWheelGrip_offset, {d});
    // Pushed after the move, the orientation, the ground and the grip, so the body gets the
    // finished state of the frame.
    call_own(rdram, ctx, aimd_pushStateToBody_offset, d);
    // A far car steered from outside also runs this model, but gets no surface effects.
    if (r.s16(driver::near) != 0) {
        call_own(rdram, ctx, aimd_surfaceEffects_offset, d);
    }
}

} // namespace

TRELIC_FUNC void aimd_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const float dt = frame_time(rdram);
    const int32_t position = module.call(rdram, ctx, aimd_findBestHuman_offset).v0;
    // A lower number is a better place, so the minimum holds the best so far: 2 followed by 4
    // stays 2.
    const int32_t best = std::min(s.s32(state::best_human_position), position);
    s.set_s32(state::best_human_position, best);
    // Place 1 uses the first record, so the place must be at least 1.
    s.set_u32(state::catch_up_record,
              module.address_of(state::catch_up_records) + static_cast<uint32_t>(best - 1) * tuning::size);
    // Runs on below 0 without a stop; aimd_engineForce applies the boost only while it is
    // positive.
    s.set_f32(state::catch_up_countdown, s.f32(state::catch_up_countdown) - dt);
    follow_race_progress(rdram);
    count_down(s, state::scrape_cooldown, dt);
    {
        const ProfiledSection section(rdram, ctx, 0);
        // All drivers are sensed before any is driven, so their decisions rest on positions from
        // the same moment and not on cars already moved this frame.
        for (int32_t i = 0; i < driver_count(rdram); ++i) {
            const uint32_t d = driver_address(static_cast<uint32_t>(i));
            if (is_active(rdram, d)) {
                module.call(rdram, ctx, aimd_senseDriver_offset, {d});
            }
        }
    }
    // Has to sit between the passes: sensing refreshes each active driver's human_distance, and
    // driving then moves the cars.
    find_nearest_driver(rdram);
    {
        const ProfiledSection section(rdram, ctx, 1);
        for (int32_t i = 0; i < driver_count(rdram); ++i) {
            const uint32_t d = driver_address(static_cast<uint32_t>(i));
            if (is_active(rdram, d)) {
                module.call(rdram, ctx, aimd_driveDriver_offset, {d});
            }
        }
    }
    // Reset only after both passes, so they still see the value left since the previous update.
    s.set_s32(state::body_callbacks, 0);
    // Lowered after the driving pass, unlike scrape_cooldown, so both passes work with last
    // frame's remaining time.
    count_down(s, state::crash_cooldown, dt);
    s.set_f32(state::running_time, s.f32(state::running_time) + dt);
}

TRELIC_FUNC void aimd_senseDriver(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    if (!track_data_loaded(rdram)) {
        return;
    }
    const kit::GuestRecord r(rdram, d);
    // The previous matrix and velocities are saved before this frame's driving changes them.
    mtx_copy(rdram, ctx, d + driver::previous_matrix, d);
    vec_copy(rdram, ctx, d + driver::previous_world_velocity, d + driver::world_velocity);
    vec_copy(rdram, ctx, d + driver::previous_local_velocity, d + driver::local_velocity);
    vec_copy(rdram, ctx, d + driver::previous_angular_velocity, d + driver::angular_velocity);
    r.set_u16(driver::visible, static_cast<uint16_t>(call_own(rdram, ctx, aimd_checkVisible_offset, d).v0));
    // Decides between the full and the far treatment for this whole frame, here and again in
    // aimd_driveDriver, and stores human_distance on the way.
    r.set_u16(driver::near, static_cast<uint16_t>(call_own(rdram, ctx, aimd_checkNearHuman_offset, d).v0));
    count_down(r, driver::grip_loss_timer, frame_time(rdram));
    r.set_u8(driver::hit, 0);
    store_vec3(rdram, d + driver::contact_direction, {0.0f, 0.0f, 0.0f});

    const float length = kit::guest_f32(rdram, game_settings::race_length);
    const float distance = r.f32(driver::track_distance);
    if (length <= distance) {
        const int32_t behind = call_own(rdram, ctx, aimd_countRacers_offset, r.u32(driver::rank_node)).v0;
        // Each racer counted moves the stopping place 3 further on: with a count of 3 the car
        // drives until it is 9 past the race length, which leaves room behind it.
        if (length <= distance - finish_spacing * static_cast<float>(behind)) {
            call_own(rdram, ctx, aimd_stopDriver_offset, d);
        }
    }
    // A destroyed car gets no path and no target speed, but the finish has already been checked
    // for it.
    if (r.s16(driver::destroyed_state) != 0) {
        return;
    }
    if (r.u8(driver::stopped) != 0) {
        r.set_f32(driver::target_speed, 0.0f);
    } else if (r.s16(driver::respawn_state) == 0) {
        // The same test as in aimd_driveDriver. The two must agree, so that the full model finds a
        // planned path and the far movement finds a paced speed.
        if (r.s16(driver::near) != 0 || r.s16(driver::outside_control) != 0) {
            call_own(rdram, ctx, aimd_planPath_offset, d);
            call_own(rdram, ctx, aimd_chooseTargetSpeed_offset, d);
        } else {
            call_own(rdram, ctx, aimd_paceFarDriver_offset, d);
        }
    }
}

TRELIC_FUNC void aimd_driveDriver(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord r(rdram, d);
    r.set_u8(driver::road_edge, 0);
    // Destruction comes first, then respawning; both outrank being near. aimd_explodeDriver sets
    // respawn_state as it clears destroyed_state, so the next frame takes the second branch.
    if (r.s16(driver::destroyed_state) != 0) {
        call_own(rdram, ctx, aimd_explodeDriver_offset, d);
    } else if (r.s16(driver::respawn_state) != 0) {
        call_own(rdram, ctx, aimd_respawnDriver_offset, d);
    } else if (r.s16(driver::near) != 0 || r.s16(driver::outside_control) != 0) {
        drive_near(rdram, ctx, d);
        // drive_near has already pushed its state to the body; the other modes share the push at
        // the end.
        return;
    } else {
        call_own(rdram, ctx, aimd_moveFarDriver_offset, d);
    }
    call_own(rdram, ctx, aimd_pushStateToBody_offset, d);
}

TRELIC_FUNC void aimd_checkVisible(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord r(rdram, d);
    kit::GuestStackFrame frame(ctx, 4 * view::max_views);
    // The list of views is written by another module, so it needs room in guest memory, one word
    // for each possible view.
    const uint32_t views = frame.reserve(4 * view::max_views);
    const int32_t count = slot_call(rdram, ctx, module_words::screen, scrn_slot::get_cameras, {views}).v0;
    const float limit = module.cells(rdram).f32(state::visible_distance_sq);
    const Vec3 at = load_vec3(rdram, d + driver::position);
    for (int32_t k = 0; k < count; ++k) {
        const uint32_t v = kit::guest_word(rdram, views + 4 * static_cast<uint32_t>(k));
        const Vec3 eye = load_vec3(rdram, v + view::position);
        const Vec3 diff = {at.x - eye.x, at.y - eye.y, at.z - eye.z};
        const float sq = diff.x * diff.x + diff.y * diff.y + diff.z * diff.z;
        // Overwritten for each view tested, so it ends up holding the distance to the first view
        // that sees the car, or to the last one if none does.
        r.set_f32(driver::view_distance_sq, sq);
        const Vec3 f = load_vec3(rdram, v + view::forward);
        // Squared distances avoid a root. A positive dot product means anywhere in the half-space
        // ahead of the view, so a car outside the picture's edges can still count as visible.
        if (sq <= limit && diff.x * f.x + diff.y * f.y + diff.z * f.z > 0.0f) {
            kit::return_unsigned(ctx, 1);
            return;
        }
    }
    kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void aimd_checkNearHuman(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord r(rdram, d);
    const uint32_t human = module.cells(rdram).u32(state::best_human);
    if (human == 0) {
        // With no human every car counts as near and runs the full model, and a distance of 0 also
        // gives no start boost in aimd_engineForce.
        r.set_f32(driver::human_distance, 0.0f);
        kit::return_unsigned(ctx, 1);
        return;
    }
    const uint32_t car = kit::guest_word(rdram, human + rank_node::car);
    const Vec3 h = load_vec3(rdram, car + car_record::human_position);
    const Vec3 at = load_vec3(rdram, d + driver::position);
    // The sum of the axis differences is never shorter than the straight line: an offset of 60,
    // 50, 0 gives 110 and counts as far, though the true distance is about 78.
    const float sum = std::fabs(h.x - at.x) + std::fabs(h.y - at.y) + std::fabs(h.z - at.z);
    r.set_f32(driver::human_distance, sum);
    kit::return_unsigned(ctx, sum <= near_distance ? 1 : 0);
}

} // namespace drivers_frame_cpp
