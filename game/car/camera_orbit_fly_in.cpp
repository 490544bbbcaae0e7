// The orbit camera, which circles the car at preset 13's distance and pitch while the game
// is paused, and the race-start fly-in, which runs along the track toward the car for two
// seconds and blends into the chase view in the last half second.
#include "game/car/camera.h"
#include "game/car/camera_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/track_data.h"
#include "qev/translated_function.h"

namespace camera_orbit_fly_in_cpp {

using namespace game::car::camera;
namespace kit = game::kit;
namespace tdta_slot = game::tracks::track_data::slot;

// Works in two halves: it fills the wanted values (target_pos, target_yaw, target_pitch,
// target_dist), lets the probes correct them, then camm_buildView moves the shown values toward
// them. The target point must be set before the probes run, since both measure from it.
TRELIC_FUNC void camm_updateOrbit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord cam(rdram, address);
    const kit::GuestRecord s = camera_cells(rdram);
    const uint32_t car = cam.u32(record::target);
    const kit::GuestRecord p(rdram, preset_address(preset::orbit));
    car_set(rdram, ctx, car, car_visual::shown_in_own_view_tag, p.u32(preset::show_car));
    {
        // The car's matrix is copied to the guest stack first, so the local shift by target_offset
        // leaves the car's own matrix alone.
        kit::GuestStackFrame frame(ctx, 64);
        const uint32_t m = frame.reserve(64);
        matrix_copy(rdram, ctx, m, car + car_visual::body_world_matrix);
        matrix_translate_local(rdram, ctx, m, cam.f32(record::target_offset), cam.f32(record::target_offset + 4), 0.0f);
        const uint32_t pos = address + record::target_pos;
        const uint32_t angles = address + record::target_angles;
        call_word(rdram, ctx, neighbour_words::utility, misc_slot::matrix_to_position_euler,
                  {m, pos, pos + 4, pos + 8, angles, angles + 4, angles + 8});
        // The height is added to the extracted position, not through the matrix, so it raises the
        // point along world z however the car is tilted.
        cam.set_f32(record::target_pos + 8, cam.f32(record::target_pos + 8) + cam.f32(record::target_height));
    }
    // Holds on an update that sees the pause while last_paused is still zero. The orbit then
    // starts from the yaw on screen, so the view does not jump when the pause begins.
    if (kit::guest_s16(rdram, main_data::paused) != 0 && cam.s32(record::last_paused) == 0) {
        cam.set_f32(record::orbit_yaw, cam.f32(record::view_yaw));
        if (cam.f32(record::near_scale) != 1.0f) {
            module.call(rdram, ctx, camm_setNearScale_offset, {address, bits(1.0f)});
        }
    }
    // The preset's yaw_offset serves here as a turning rate, not an angle: with an offset of 0.5,
    // a direction of -1 and a frame time of 0.02, the yaw changes by -0.01.
    float yaw = cam.f32(record::orbit_yaw) +
                frame_time(rdram) * p.f32(preset::yaw_offset) * static_cast<float>(cam.s32(record::orbit_direction));
    // Keeps the stored yaw between the two bounds however long the pause lasts. The steps must be
    // positive or the loops would not end. The jump that a wrap causes is taken up by the
    // unwrapping in camm_buildView.
    while (yaw > s.f32(state::orbit_upper)) {
        yaw -= s.f32(state::orbit_down_step);
    }
    while (yaw < s.f32(state::orbit_lower)) {
        yaw += s.f32(state::orbit_up_step);
    }
    // orbit_yaw carries the turn from frame to frame, while target_yaw is a working copy that a
    // probe may overwrite. An obstacle therefore shifts the view without disturbing the orbit.
    cam.set_f32(record::orbit_yaw, yaw);
    cam.set_f32(record::target_yaw, yaw);
    // Pitch and distance are taken from the preset again on each update, so a probe's correction
    // lasts for one frame and the camera returns once the way is free.
    cam.set_f32(record::target_pitch, p.f32(preset::pitch_offset));
    cam.set_f32(record::target_roll, 0.0f);
    cam.set_f32(record::target_dist, p.f32(preset::dist));
    profile_start(rdram, ctx, state::profile_probe);
    if (p.s32(preset::show_car) != 0 && kit::guest_s32(rdram, main_data::probes_off) == 0) {
        if (cam.u8(record::probe_sight_line) != 0 && p.s32(preset::probe) != 0) {
            module.call(rdram, ctx, camm_probeSightLine_offset, {address, car});
        }
        // Runs second because it tests the place that the sight-line probe may just have moved.
        if (cam.u8(record::probe_clearance) != 0 && p.s32(preset::probe) != 0) {
            module.call(rdram, ctx, camm_probeClearance_offset, {address});
        }
        // A probe can pull the camera in too far. With a minimum of 3 and a probed distance of
        // 1.2, the distance goes back to 3 and the pitch changes to min_dist_pitch, while the
        // corrected yaw stays.
        if (cam.f32(record::target_dist) < p.f32(preset::min_dist)) {
            cam.set_f32(record::target_dist, p.f32(preset::min_dist));
            cam.set_f32(record::target_pitch, p.f32(preset::min_dist_pitch));
        }
    }
    profile_stop(rdram, ctx, state::profile_probe);
    module.call(rdram, ctx, camm_buildView_offset, {address, car, p.field_address(0)});
}

// Each call places the camera for the current fly_in_time and then advances that time, so the
// first frame is drawn at the starting value.
TRELIC_FUNC void camm_updateFlyIn(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord cam(rdram, address);
    const float time = cam.f32(record::fly_in_time);
    // The test is strict, so a time of exactly 2.0 still draws one frame at the end of the path.
    // Past that, or without track data, the mode is left and the time is cleared for another run.
    if (!loaded(rdram, neighbour_words::track_data) || time > 2.0f) {
        module.call(rdram, ctx, camm_setView_offset, {address, signed_word(-1)});
        cam.set_s32(record::control_mode, 0);
        cam.set_f32(record::fly_in_time, 0.0f);
        return;
    }
    const uint32_t car = cam.u32(record::target);
    // The remaining share of the flight, from 1 down to 0. At 0.5 seconds it is 0.75, which puts
    // the camera 75 units along the track from the car and 9.5 above the track position.
    const float e = 1.0f - time * 0.5f;
    const uint32_t owner = kit::guest_word(rdram, car + car_visual::owner);
    const float along =
        kit::guest_f32(rdram, kit::guest_word(rdram, owner) + foreign::track_distance) + e * 100.0f;
    kit::GuestStackFrame frame(ctx, 64 + 16 + 16 + 8 + 16);
    const uint32_t m = frame.reserve(64);
    const uint32_t cursor = frame.reserve(foreign::track_cursor_bytes);
    const uint32_t position = frame.reserve(16);
    const uint32_t angles = frame.reserve(8);
    const uint32_t scratch = frame.reserve(16);
    // The cursor must be initialised and moved to the distance before the next two calls read a
    // position and a heading from it.
    call_word(rdram, ctx, neighbour_words::track_data, tdta_slot::init_pos, {cursor});
    call_word(rdram, ctx, neighbour_words::track_data, tdta_slot::update_pos, {cursor, bits(along), 0});
    call_word(rdram, ctx, neighbour_words::track_data, tdta_slot::cursor_to_world, {scratch, cursor, position, 0});
    call_word(rdram, ctx, neighbour_words::track_data, tdta_slot::smooth_heading, {cursor, angles, angles + 4});
    kit::guest_put_f32(rdram, position + 8, kit::guest_f32(rdram, position + 8) + e * 10.0f + 2.0f);
    matrix_identity(rdram, ctx, m);
    matrix_rotate(rdram, ctx, m, camera_cells(rdram).f32(state::fly_in_yaw) + kit::guest_f32(rdram, angles), 'z');
    matrix_rotate(rdram, ctx, m, kit::guest_f32(rdram, angles + 4), 'x');
    // The position is written straight into the fourth row, from byte 48, after the rotations have
    // been applied.
    for (uint32_t k = 0; k < 3; ++k) {
        kit::guest_put_f32(rdram, m + 48 + 4 * k, kit::guest_f32(rdram, position + 4 * k));
    }
    // From 1.5 seconds the blend weight rises from 0 to 1; at 1.75 it is 0.5. The camm_setView
    // call has to come before the blend, which reads view_matrix; otherwise that would still hold
    // the fly-in matrix stored by the previous call.
    if (time >= 1.5f) {
        module.call(rdram, ctx, camm_setView_offset, {address, signed_word(-1)});
        call_word(rdram, ctx, neighbour_words::utility, misc_slot::blend_matrices,
                  {m, m, address + record::view_matrix, bits((time - 1.5f) * 2.0f)});
    }
    matrix_copy(rdram, ctx, address + record::view_matrix, m);
    cam.set_f32(record::fly_in_time, time + frame_time(rdram));
}

} // namespace camera_orbit_fly_in_cpp
