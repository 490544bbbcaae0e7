// The chase camera: the detach toggle, the view-change button with its switch sound, the
// snap to a preset's place, the chase step's wanted polar place, and the detached camera
// that stays put and turns to watch the car.
#include "game/car/camera.h"
#include "game/car/camera_calls.h"
#include "game/car/car_audio.h"
#include "game/car/replay.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/curves.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace camera_chase_cpp {

using namespace game::car::camera;
namespace kit = game::kit;
namespace sndm_slot = game::engine::sound_manager::slot;

// Button masks handed to pad_pressed: this one toggles the detached camera, and the next can
// change the view.
constexpr uint32_t right_on_pad = 0x0100;
constexpr uint32_t c_up = 0x0008;
// Sound number and priority passed to the sound manager when the view changes.
constexpr uint32_t switch_sound = 82;
constexpr uint32_t switch_priority = 0x7FFF;

// Asks the replay module about the buttons of this camera's own player. The 16-bit index is
// sign-extended to a full word before it goes out.
bool pad_pressed(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& cam, uint32_t mask) {
    return call_word(rdram, ctx, neighbour_words::replay, game::car::replay::slot::button_pressed,
                     {signed_word(cam.s16(record::player_index)), mask})
               .v0 != 0;
}

// Yields the preset index to use when none has just been chosen: a frame without a view change, or
// camm_setView called with a negative view.
int32_t resolve_preset(uint8_t* rdram, trelic_context* ctx, uint32_t cam) {
    return static_cast<int32_t>(module.call(rdram, ctx, camm_resolvePreset_offset, {cam}).v0);
}

// The float travels as its raw bits in an integer word. The chase path and camm_setView pass 1.0,
// while the detached camera passes a value from its zoom curve.
void set_near_scale(uint8_t* rdram, trelic_context* ctx, uint32_t cam, float scale) {
    module.call(rdram, ctx, camm_setNearScale_offset, {cam, bits(scale)});
}

/// The car body's matrix moved by the offsets, decomposed into targetPos and targetAngles,
/// targetPos raised by the height.
void place_target(uint8_t* rdram, trelic_context* ctx, uint32_t address, uint32_t car, float x, float y,
                  float height) {
    // The matrix needs a guest address because the called modules read and write it there. Working
    // on a copy leaves the car's own matrix unmoved.
    kit::GuestStackFrame frame(ctx, 64);
    const uint32_t m = frame.reserve(64);
    matrix_copy(rdram, ctx, m, car + car_visual::body_world_matrix);
    // The x and y offsets follow the car's own axes, so they turn with it. The height is left out
    // here and added afterwards to the third position component, so it doesn't tilt when the car
    // rolls or pitches.
    matrix_translate_local(rdram, ctx, m, x, y, 0.0f);
    const uint32_t pos = address + record::target_pos;
    const uint32_t angles = address + record::target_angles;
    call_word(rdram, ctx, neighbour_words::utility, misc_slot::matrix_to_position_euler,
              {m, pos, pos + 4, pos + 8, angles, angles + 4, angles + 8});
    // Must follow the decomposition, which has just written the position this line reads back and
    // raises.
    kit::GuestRecord(rdram, address).set_f32(record::target_pos + 8,
                                             kit::guest_f32(rdram, pos + 8) + height);
}

/// The probes and the minimum distance, timed as one section.
void probe_section(uint8_t* rdram, trelic_context* ctx, uint32_t address, uint32_t car, const kit::GuestRecord& p,
                   bool copy_view) {
    const kit::GuestRecord cam(rdram, address);
    profile_start(rdram, ctx, state::profile_probe);
    // A preset that hides the car, or the global switch, skips everything inside: both probes, the
    // minimum distance and the copy to the view fields.
    if (p.s32(preset::show_car) != 0 && kit::guest_s32(rdram, main_data::probes_off) == 0) {
        if (cam.u8(record::probe_sight_line) != 0 && p.s32(preset::probe) != 0) {
            module.call(rdram, ctx, camm_probeSightLine_offset, {address, car});
        }
        if (cam.u8(record::probe_clearance) != 0 && p.s32(preset::probe) != 0) {
            module.call(rdram, ctx, camm_probeClearance_offset, {address});
        }
        // Runs after both probes and even when the preset turns them off, so the minimum has the
        // last word on distance. With min_dist 3, a target_dist of 2 becomes 3 and the pitch is
        // replaced as well; a target_dist of 4 leaves both alone.
        if (cam.f32(record::target_dist) < p.f32(preset::min_dist)) {
            cam.set_f32(record::target_dist, p.f32(preset::min_dist));
            cam.set_f32(record::target_pitch, p.f32(preset::min_dist_pitch) +
                                                  p.f32(preset::pitch_factor) * -cam.f32(record::target_angles + 4));
        }
        // camm_setView asks for this copy so the view jumps straight to the corrected place.
        // camm_chaseStep passes false, so the view fields are left as they are here.
        if (copy_view) {
            cam.set_f32(record::view_dist, cam.f32(record::target_dist));
            cam.set_f32(record::view_yaw, cam.f32(record::target_yaw));
            cam.set_f32(record::view_pitch, cam.f32(record::target_pitch));
            cam.set_f32(record::view_roll, cam.f32(record::target_roll));
        }
    }
    // Stands outside the condition so that every profile start gets its stop, even when the probes
    // are skipped.
    profile_stop(rdram, ctx, state::profile_probe);
}

void play_switch_sound(uint8_t* rdram, trelic_context* ctx) {
    const kit::GuestRecord s = camera_cells(rdram);
    kit::GuestStackFrame frame(ctx, 64);
    const uint32_t m = frame.reserve(64);
    // An identity matrix has a zero position row, so the sound is placed at the origin with
    // unturned axes.
    matrix_identity(rdram, ctx, m);
    const uint32_t handle = module.address_of(state::switch_sound_handle);
    // The handle lives in the camera module's own data, not on the stack, and is initialised
    // before each play call that uses it.
    call_word(rdram, ctx, neighbour_words::sound_manager, sndm_slot::init_handle, {handle});
    const float scale = call_word(rdram, ctx, neighbour_words::sound_manager, sndm_slot::get_volume_scale_a).f0;
    // The volume is the module's own setting times the sound manager's scale: 0.5 with a scale of
    // 0.8 plays at 0.4.
    call_word(rdram, ctx, neighbour_words::sound_manager, sndm_slot::play_at_matrix,
              {handle, switch_sound, switch_priority, bits(s.f32(state::switch_sound_volume) * scale), bits(1.0f),
               bits(0.0f), m});
    // Latch tested by camm_updateChase. It stays set until a call there takes the branch without a
    // view change, so presses seen in consecutive calls sound once.
    s.set_s32(state::switch_sound_played, 1);
}

// Takes the camera's address and runs either the detached step or the chase step, never both in
// one call. The detach toggle comes first, so a press takes effect in the same call.
TRELIC_FUNC void camm_updateChase(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord cam(rdram, address);
    const kit::GuestRecord s = camera_cells(rdram);
    const uint32_t car = cam.u32(record::target);
    if (kit::guest_s32(rdram, main_data::camera_extras_on) != 0 && pad_pressed(rdram, ctx, cam, right_on_pad)) {
        cam.set_s32(record::detached, cam.s32(record::detached) == 0 ? 1 : 0);
    }
    if (cam.s32(record::detached) != 0) {
        // Returning here means the view-change button is not read and the switch-sound latch is
        // not cleared while the camera is detached.
        module.call(rdram, ctx, camm_updateDetached_offset, {address, car});
        return;
    }
    // The timer climbs by the frame time up to a ceiling while chasing and is run down by
    // camm_updateDetached. With a ceiling of 1.0, a timer of 0.98 and a frame of 0.03, the sum
    // 1.01 is stored as 1.0.
    const float most = s.f32(state::most_detach_timer);
    const float timer = cam.f32(record::detach_timer) + frame_time(rdram);
    cam.set_f32(record::detach_timer, timer > most ? most : timer);
    // Undoes the scale that the detached camera may have left behind.
    set_near_scale(rdram, ctx, address, 1.0f);
    const uint32_t player = static_cast<uint32_t>(cam.s16(record::player_index));
    // Game state 6 uses a fixed button; otherwise the mask comes from this player's own settings
    // block, found by stepping player_settings_bytes per player.
    uint32_t mask = kit::guest_s32(rdram, main_data::current_game_state) == 6
                        ? c_up
                        : kit::guest_word(rdram, main_data::view_change_mask + main_data::player_settings_bytes * player);
    // A zero byte for this player in the cars table drops the button mask altogether.
    if (kit::guest_u8(rdram, main_data::cars + player) == 0) {
        mask = 0;
    }
    uint32_t p = 0;
    if (kit::guest_s16(rdram, main_data::paused) == 0 && pad_pressed(rdram, ctx, cam, mask)) {
        // Each preset names its successor, except that preset 3 also depends on the camera count:
        // 2 cameras lead to preset 9, 3 or more to preset 10, and fewer than 2 keep the successor
        // from the table.
        const int32_t v = cam.s32(record::preset_index);
        const int32_t count = s.s32(state::camera_count);
        int32_t next = kit::guest_s32(rdram, preset_address(v) + preset::next_preset);
        if (v == 3 && count == 2) {
            next = 9;
        } else if (v == 3 && count >= 3) {
            next = 10;
        }
        cam.set_s32(record::preset_index, next);
        p = preset_address(next);
        car_set(rdram, ctx, car, car_visual::shown_in_own_view_tag, kit::guest_word(rdram, p + preset::show_car));
        if (s.s32(state::switch_sound_played) == 0) {
            play_switch_sound(rdram, ctx);
        }
        // This export slot is used as the address of a data byte, not as a function to call.
        const uint32_t flag = kit::export_slot(rdram, kit::guest_word(rdram, neighbour_words::car_audio),
                                               game::car::car_audio::slot::view_changed_flag);
        kit::guest_put_u8(rdram, flag, 1);
    } else {
        p = preset_address(resolve_preset(rdram, ctx, address));
        // Only hiding is enforced on ordinary frames; a preset that shows the car writes nothing
        // here.
        if (kit::guest_s32(rdram, p + preset::show_car) == 0) {
            car_set(rdram, ctx, car, car_visual::shown_in_own_view_tag, 0);
        }
        // Rearms the switch sound. This branch is also taken while the game is paused.
        s.set_s32(state::switch_sound_played, 0);
    }
    // Both branches have set p, so the step uses a newly chosen preset in the same call.
    module.call(rdram, ctx, camm_chaseStep_offset, {address, car, p});
}

// Snaps the camera to a preset by writing wanted and shown values together, then builds the view
// matrix directly. The chosen view is not stored in preset_index.
TRELIC_FUNC void camm_setView(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    int32_t view = static_cast<int32_t>(args.word(1));
    const kit::GuestRecord cam(rdram, address);
    const uint32_t car = cam.u32(record::target);
    // A negative view asks for the camera's resolved preset. This must come before the index is
    // turned into a table address.
    if (view < 0) {
        view = resolve_preset(rdram, ctx, address);
    }
    const kit::GuestRecord p(rdram, preset_address(view));
    car_set(rdram, ctx, car, car_visual::shown_in_own_view_tag, p.u32(preset::show_car));
    set_near_scale(rdram, ctx, address, 1.0f);
    const uint32_t mode = kit::export_slot(rdram, kit::guest_word(rdram, neighbour_words::replay),
                                           game::car::replay::slot::camera_mode);
    kit::guest_put_u8(rdram, mode, 2);
    // camm_chaseStep takes its offsets and height from these record fields, not from the preset,
    // so they have to be loaded here.
    cam.set_f32(record::target_offset, p.f32(preset::offset_x));
    cam.set_f32(record::target_offset + 4, p.f32(preset::offset_y));
    cam.set_f32(record::target_height, p.f32(preset::height));
    // Clears shake and blend state left from the previous view. With vel_blend at 0, the pitch
    // offset in camm_chaseStep gets its full weight unless the blend step changes it.
    cam.set_u8(record::shake_kind, 0);
    cam.set_u8(record::air_count, 0);
    cam.set_f32(record::fwd_blend, 0.0f);
    cam.set_f32(record::vel_blend, 0.0f);
    place_target(rdram, ctx, address, car, p.f32(preset::offset_x), p.f32(preset::offset_y), p.f32(preset::height));
    const float heading = cam.f32(record::target_angles);
    const float elevation = cam.f32(record::target_angles + 4);
    const float roll = cam.f32(record::target_angles + 8);
    // Setting wanted and shown values alike leaves no gap between them to close over later frames.
    const auto both = [&cam](uint32_t target, uint32_t view_field, float value) {
        cam.set_f32(target, value);
        cam.set_f32(view_field, value);
    };
    both(record::target_yaw, record::view_yaw, p.f32(preset::yaw_offset) + heading);
    // With pitch_offset 0.2, pitch_factor 0.5 and a car elevation of 0.1, the pitch is 0.2 - 0.05
    // = 0.15.
    both(record::target_pitch, record::view_pitch, p.f32(preset::pitch_offset) + p.f32(preset::pitch_factor) * -elevation);
    both(record::target_dist, record::view_dist, p.f32(preset::dist));
    both(record::target_roll, record::view_roll, p.f32(preset::roll_factor) * roll);
    if (cam.u8(record::explosion_check) != 0) {
        module.call(rdram, ctx, camm_checkExplosions_offset, {address, car, p.field_address(0)});
    }
    // Passing true refreshes the view fields, since the minimum distance may have replaced the
    // distance and pitch stored above.
    probe_section(rdram, ctx, address, car, p, true);
    // Every snap reverses the orbit direction, and the orbit yaw restarts from the yaw just
    // settled.
    cam.set_s32(record::orbit_direction, -cam.s32(record::orbit_direction));
    cam.set_f32(record::orbit_yaw, cam.f32(record::target_yaw));
    kit::GuestStackFrame frame(ctx, 64);
    const uint32_t m = frame.reserve(64);
    matrix_copy(rdram, ctx, m, car + car_visual::body_world_matrix);
    matrix_translate_local(rdram, ctx, m, cam.f32(record::target_offset), cam.f32(record::target_offset + 4), 0.0f);
    // Resets the three rotation rows but keeps the position row, so the camera starts at the
    // offset point on the car without inheriting the car's rotation.
    for (uint32_t r = 0; r < 3; ++r) {
        for (uint32_t c = 0; c < 3; ++c) {
            kit::guest_put_f32(rdram, m + 16 * r + 4 * c, r == c ? 1.0f : 0.0f);
        }
    }
    matrix_rotate(rdram, ctx, m, cam.f32(record::view_yaw), 'z');
    matrix_rotate(rdram, ctx, m, cam.f32(record::view_roll), 'y');
    matrix_rotate(rdram, ctx, m, -cam.f32(record::view_pitch), 'x');
    // Must come after the rotations, because the move follows the turned rows: a view_dist of 5
    // steps back 5 along row 1, and the height is applied along row 2.
    matrix_translate_local(rdram, ctx, m, 0.0f, -cam.f32(record::view_dist), cam.f32(record::target_height));
    matrix_copy(rdram, ctx, address + record::view_matrix, m);
}

TRELIC_FUNC void camm_chaseStep(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t car = args.word(1);
    const kit::GuestRecord p(rdram, args.word(2));
    const kit::GuestRecord cam(rdram, address);
    // Refreshes the target position and angles first, as the pitch, yaw and roll below are derived
    // from them.
    place_target(rdram, ctx, address, car, cam.f32(record::target_offset), cam.f32(record::target_offset + 4),
                 cam.f32(record::target_height));
    cam.set_f32(record::target_pitch, p.f32(preset::pitch_factor) * -cam.f32(record::target_angles + 4));
    cam.set_f32(record::target_yaw, p.f32(preset::yaw_offset) + cam.f32(record::target_angles));
    cam.set_f32(record::target_dist, p.f32(preset::dist));
    cam.set_f32(record::target_roll, p.f32(preset::roll_factor) * cam.f32(record::target_angles + 8));
    module.call(rdram, ctx, camm_blendTowardMotion_offset, {address, car, p.field_address(0)});
    // The pitch offset is held back until the motion blend has run, then weighted by what
    // vel_blend leaves over: an offset of 0.2 with vel_blend 0.25 adds 0.15.
    cam.set_f32(record::target_pitch,
                cam.f32(record::target_pitch) + p.f32(preset::pitch_offset) * (1.0f - cam.f32(record::vel_blend)));
    if (cam.u8(record::explosion_check) != 0) {
        module.call(rdram, ctx, camm_checkExplosions_offset, {address, car, p.field_address(0)});
    }
    probe_section(rdram, ctx, address, car, p, false);
    if (cam.u8(record::shake_kind) != 0) {
        module.call(rdram, ctx, camm_updateShake_offset, {address});
    }
    // Comes last so that it sees the wanted values after the blend, explosion, probe and shake
    // steps.
    module.call(rdram, ctx, camm_buildView_offset, {address, car, p.field_address(0)});
}

TRELIC_FUNC void camm_updateDetached(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t car = args.word(1);
    const kit::GuestRecord cam(rdram, address);
    kit::GuestStackFrame frame(ctx, 64);
    const uint32_t m = frame.reserve(64);
    // The copy serves twice: its position row gives the distance to the car, and the whole matrix
    // goes to the aim call at the end, so it must stay unchanged in between.
    matrix_copy(rdram, ctx, m, car + car_visual::body_world_matrix);
    float d[3];
    for (uint32_t k = 0; k < 3; ++k) {
        // The difference points from the car to the camera. The position row starts at byte 48,
        // after three rows of 16 bytes.
        d[k] = cam.f32(record::view_position + 4 * k) - kit::guest_f32(rdram, m + 48 + 4 * k);
    }
    kit::GuestCall root(rdram, ctx);
    root.single(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const float len = call_built(root, rdram, neighbour_words::scalar_math, game::engine::scalar_math::slot::sqrt).f0;
    float u[3] = {d[0], d[1], d[2]};
    // Avoids dividing by zero when camera and car coincide. The direction then stays zero, so the
    // move below leaves the position where it is.
    if (len > 0.0f) {
        for (float& c : u) {
            c /= len;
        }
    }
    const float least = cam.f32(record::detach_min_dist);
    const float most = cam.f32(record::detach_max_dist);
    float move = 0.0f;
    // A positive move pushes the camera away from the car and a negative one pulls it in. With
    // limits 2 and 50, a length of 1 gives +1 and a length of 60 gives -10; detach_dist records
    // the limited length.
    if (len < least) {
        move = least - len;
        cam.set_f32(record::detach_dist, least);
    } else if (len > most) {
        move = -(len - most);
        cam.set_f32(record::detach_dist, most);
    } else {
        cam.set_f32(record::detach_dist, len);
    }
    if (move != 0.0f) {
        for (uint32_t k = 0; k < 3; ++k) {
            cam.set_f32(record::view_position + 4 * k, cam.f32(record::view_position + 4 * k) + u[k] * move);
        }
    }
    // Evaluates the camera's zoom curve at the limited distance, so the near scale follows how far
    // away the car is.
    const float scale = call_word(rdram, ctx, neighbour_words::curves, game::engine::curves::slot::eval,
                                  {address + record::zoom_curve, bits(cam.f32(record::detach_dist))})
                            .f0;
    set_near_scale(rdram, ctx, address, scale);
    // Gets the timer before this frame's time is taken off, and works on the view matrix before it
    // is aimed.
    module.call(rdram, ctx, camm_levelMatrix_offset, {address + record::view_matrix, bits(cam.f32(record::detach_timer))});
    // Runs the timer down to zero and no further; camm_updateChase builds it up again once the
    // camera is attached.
    const float timer = cam.f32(record::detach_timer) - frame_time(rdram);
    cam.set_f32(record::detach_timer, timer < 0.0f ? 0.0f : timer);
    call_word(rdram, ctx, neighbour_words::float_matrices, fmtx_slot::aim,
              {address + record::view_matrix, m, address + record::view_matrix});
    // The car is shown whatever the preset says, because this camera watches it from outside.
    car_set(rdram, ctx, car, car_visual::shown_in_own_view_tag, 1);
    call_word(rdram, ctx, neighbour_words::display_objects, game::engine::display_objects::slot::clear_flags,
              {kit::guest_word(rdram, car + car_visual::body_object), 4});
}

} // namespace camera_chase_cpp
