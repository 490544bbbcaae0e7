// The sounds of a car meeting the ground: the surface class under the car, the road voice
// (one voice shared by all cars, its sample by surface and its volume by speed), the bumps on
// rough ground at intervals of distance, each player's skid voice, and a fixed sound near one
// spot of track 7.
#include <cmath>

#include "game/car/car_audio_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace car_audio_ground_cpp {

using namespace game::car::car_audio;
namespace kit = game::kit;
namespace cara_slot = game::car::car::slot;

// Two rules depend on this track: the zone sound is heard on it alone, and it alone keeps surface
// class 5 as a result of its own.
constexpr int32_t zone_track = 7;
constexpr uint32_t wheels = 4;
// The lower z bound of the zone box; the other five bounds are cells at state::zone_box. The sound
// itself is placed 4 units above this floor.
constexpr float zone_floor = 280.0f;
constexpr float zone_sound_height = 284.0f;
constexpr uint32_t zone_sound = 29;
constexpr uint32_t zone_priority = 3000;
constexpr uint32_t bump_sound = 17;
constexpr uint32_t bump_priority = 3000;
constexpr uint32_t bump_mode = 0x30;
// Distance to cover between two bumps, in the units of bump speed times frame time.
constexpr float bump_spacing = 4.0f;
constexpr uint32_t skid_priority = 1000;
/// Surface classes after the first three rules, in the order they win.
constexpr int16_t class_order[] = {12, 3, 2, 8, 9, 7, 10, 11, 1};

// A 4x4 float matrix has 16 bytes a row, so 0x30 is the start of the fourth row, where x, y and z
// of the position lie.
uint32_t translation(uint32_t matrix) {
    return matrix + 0x30;
}

// Reads a class for each wheel, then reduces the four to one by rank, not by majority: a single
// wheel on a higher-ranked surface decides. With no listed class under any wheel the answer is 0.
TRELIC_FUNC void caud_surfaceUnderCar(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord car(rdram, kit::Arguments(rdram, ctx).word(0));
    int16_t classes[wheels];
    for (uint32_t w = 0; w < wheels; ++w) {
        // The car module answers with the guest address of the wheel's material, and the class is
        // a signed half word in it.
        const uint32_t material = neighbours
                                      .call(rdram, ctx, state::cara_exports, cara_slot::get_surface,
                                            {car.u32(foreign::car_wheel_surfaces + 4 * w)})
                                      .v0;
        classes[w] = kit::guest_s16(rdram, material + foreign::surface_class);
    }
    const auto any = [&classes](int16_t wanted) {
        for (const int16_t c : classes) {
            if (c == wanted) {
                return true;
            }
        }
        return false;
    };
    int16_t found = 0;
    if (any(4)) {
        found = 4;
    } else if (any(5) || any(6)) {
        // Classes 5 and 6 are merged: both give 5 on track 7 and 2 elsewhere, so 6 never comes out
        // as a result.
        found = current_track(rdram) == zone_track ? 5 : 2;
    } else {
        // The first class in the list that any wheel has wins. Wheels on 1, 1, 8 and 3 give 3,
        // because 3 stands before 8 and 1.
        for (const int16_t c : class_order) {
            if (any(c)) {
                found = c;
                break;
            }
        }
    }
    kit::return_signed(ctx, found);
}

// The cells hold the upper bound before the lower one: greatest x, least x, greatest y, least y,
// greatest z. The comparisons are strict, so a car exactly on an edge is outside.
bool inside_zone(uint8_t* rdram, uint32_t position) {
    const kit::GuestRecord s = cells(rdram);
    const float x = kit::guest_f32(rdram, position), y = kit::guest_f32(rdram, position + 4);
    const float z = kit::guest_f32(rdram, position + 8);
    return x < s.f32(state::zone_box) && x > s.f32(state::zone_box + 4) && y < s.f32(state::zone_box + 8) &&
           y > s.f32(state::zone_box + 12) && z < s.f32(state::zone_box + 16) && z > zone_floor;
}

// Settles the zone sound first, so that it follows the car even when it stands still. After that
// one of three things happens: a standing car turns the road voice down, rough ground goes to the
// bumps, and anything else drives the road voice.
TRELIC_FUNC void caud_updateRoad(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t c = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord context(rdram, c);
    const uint32_t motion = context.u32(context::motion);
    const float speed = kit::guest_f32(rdram, motion + foreign::motion_road_speed);
    const uint32_t road = cell(state::road_handle);
    kit::GuestStackFrame frame(ctx, foreign::matrix_bytes);
    const uint32_t local = frame.reserve(foreign::matrix_bytes);
    matrix_identity(rdram, ctx, local);
    // Twelve bytes are the three position floats, enough for the zone test; the rotation stays
    // identity until the whole matrix is copied further down.
    kit::copy_guest_bytes(rdram, translation(local), translation(motion + foreign::motion_matrix), 12);
    if (current_track(rdram) == zone_track && inside_zone(rdram, translation(local))) {
        module.call(rdram, ctx, caud_updateZoneSound_offset, {c});
    } else {
        // Done on every frame outside the zone, so leaving it ends the sound without a record of
        // having been inside.
        stop_handle(rdram, ctx, cell(state::zone_handle));
    }
    if (speed == 0.0f) {
        set_volume(rdram, ctx, road, 0.0f);
        return;
    }
    // This answer only chooses between bumps and road voice. The sample below goes by the cell
    // that caud_updateCar stored just before.
    const int16_t now =
        static_cast<int16_t>(module.call(rdram, ctx, caud_surfaceUnderCar_offset, {context.u32(context::car)}).v0);
    const int32_t track = current_track(rdram);
    // On tracks 6 and 8, classes 8 and 9 do not bump and fall through to the ordinary road voice.
    if ((now == 8 || now == 9) && track != 8 && track != 6) {
        module.call(rdram, ctx, caud_updateBumps_offset, {c});
        return;
    }
    const kit::GuestRecord s = cells(rdram);
    const int16_t surface = s.s16(state::surface_under_car);
    const kit::GuestRecord r(rdram, context.u32(context::sound));
    const kit::GuestRecord entry(rdram,
                                 cell(state::road_sounds) + surface_sound::size * static_cast<uint32_t>(surface));
    // Sample and pitch are set only when the class differs from the one last noted in the car's
    // record; on an unchanged surface only volume and position move.
    if (surface != r.s16(object::surface)) {
        r.set_u16(object::surface, static_cast<uint16_t>(surface));
        select_sample(rdram, ctx, road, entry.u8(surface_sound::sample));
        set_pitch(rdram, ctx, road, entry.f32(surface_sound::pitch));
    }
    // Speed factor, held between one half and full. If scale times speed is 0.3 the factor is 0.6;
    // at 0.1 it would be 0.2 and is raised to 0.5.
    const float a = clamp_between(2.0f * s.f32(state::road_speed_scale) * speed, 0.5f, 1.0f);
    float volume = 0.0f;
    // A speed under 0.5, negative ones included, leaves the volume at zero, though the voice is
    // still positioned and played.
    if (speed >= 0.5f) {
        // The second clamp comes after the view and surface volumes, so neither can push a rolling
        // car below half of road_volume times the volume factor.
        const float b = clamp_between(view_volume(rdram) * (a * entry.f32(surface_sound::volume)), 0.5f, 1.0f);
        volume = s.f32(state::road_volume) * b * volume_factor(rdram, ctx);
    }
    set_volume(rdram, ctx, road, volume);
    matrix_copy(rdram, ctx, local, motion + foreign::motion_matrix);
    set_position_from_matrix(rdram, ctx, road, local);
    play_handle(rdram, ctx, road);
}

TRELIC_FUNC void caud_updateZoneSound(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = cells(rdram);
    const uint32_t zone = cell(state::zone_handle);
    kit::GuestStackFrame frame(ctx, foreign::matrix_bytes);
    const uint32_t at = frame.reserve(foreign::matrix_bytes);
    matrix_identity(rdram, ctx, at);
    const kit::GuestRecord place(rdram, translation(at));
    place.set_f32(0, s.f32(state::zone_sound_x));
    place.set_f32(4, s.f32(state::zone_sound_y));
    place.set_f32(8, zone_sound_height);
    // A live voice is kept, so calling this every frame does not pile up voices. If none is free
    // the frame is skipped and the next one tries again.
    if (allocate_voice(rdram, ctx, zone, zone_sound, zone_priority, 0) == no_voice) {
        return;
    }
    set_voice_byte(rdram, ctx, zone, 0);
    set_position_from_matrix(rdram, ctx, zone, at);
    set_volume(rdram, ctx, zone, s.f32(state::zone_sound_volume) * volume_factor(rdram, ctx));
    set_pitch(rdram, ctx, zone, 0.5f);
    play_handle(rdram, ctx, zone);
}

// Adds the distance covered this frame to a running total and plays one bump for each full
// spacing, carrying the remainder over. A total of 3 plus a step of 6 gives 9: two bumps, with 1
// left. Exactly 4 does not bump yet, as the comparison is strict.
TRELIC_FUNC void caud_updateBumps(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t motion = kit::guest_word(rdram, kit::Arguments(rdram, ctx).word(0) + context::motion);
    const kit::GuestRecord s = cells(rdram);
    const float speed = kit::guest_f32(rdram, motion + foreign::motion_bump_speed);
    const uint32_t bump = cell(state::bump_handle);
    s.set_f32(state::bump_distance, s.f32(state::bump_distance) + kit::guest_f32(rdram, main_data::frame_time) * speed);
    while (s.f32(state::bump_distance) > bump_spacing) {
        // allocate_voice keeps a live voice, so the handle is reset before each bump asks for one.
        reset_handle(rdram, ctx, bump);
        const uint8_t voice = allocate_voice(rdram, ctx, bump, bump_sound, bump_priority, bump_mode);
        if (voice == no_voice) {
            // The bump is dropped but its distance is still taken off, and the rest waits for the
            // next frame: with 9 on the total and no voice, 5 stays.
            s.set_f32(state::bump_distance, s.f32(state::bump_distance) - bump_spacing);
            return;
        }
        set_voice_byte(rdram, ctx, bump, 0);
        set_position_from_matrix(rdram, ctx, bump, motion + foreign::motion_matrix);
        // Comes to 1.5 times speed times view volume before the limits: a speed of 0.4 at view
        // volume 1 gives 0.6.
        const float g = clamp_between(view_volume(rdram) * 2.0f * (0.75f * speed), s.f32(state::bump_floor),
                                      s.f32(state::bump_ceiling));
        set_volume(rdram, ctx, bump, volume_factor(rdram, ctx) * g);
        // A fresh random amount on top of 0.5, so successive bumps do not all sound alike.
        set_pitch(rdram, ctx, bump, 0.5f + random_unit(rdram, ctx));
        play_handle(rdram, ctx, bump);
        s.set_f32(state::bump_distance, s.f32(state::bump_distance) - bump_spacing);
    }
}

TRELIC_FUNC void caud_isSkidding(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t car = kit::guest_word(rdram, kit::Arguments(rdram, ctx).word(0) + context::car);
    uint32_t skidding = 0;
    for (uint32_t w = 0; w < wheels; ++w) {
        // A wheel skids while its trail pointer is non-zero. The results are ORed, so the answer
        // is 0 or 1 and not a count of wheels.
        skidding |= kit::guest_word(rdram, car + foreign::car_skid_trails + 4 * w) != 0 ? 1u : 0u;
    }
    kit::return_unsigned(ctx, skidding);
}

// Sideways speed as a share of 5, at most 1, times the largest skid amount among the wheels. A
// lateral speed of -2.5 gives 0.5, if that is not under the threshold, and with a largest amount
// of 0.8 the result is 0.4.
TRELIC_FUNC void caud_skidIntensity(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord car(rdram, kit::guest_word(rdram, kit::Arguments(rdram, ctx).word(0) + context::car));
    const kit::GuestRecord s = cells(rdram);
    float f = std::fabs(car.f32(foreign::car_lateral_speed)) / 5.0f;
    // The threshold is stored as a double, so the comparison is made in double precision. Below it
    // a fixed value replaces the share.
    if (static_cast<double>(f) < kit::guest_f64(rdram, cell(state::skid_floor_threshold))) {
        f = s.f32(state::skid_floor_value);
    } else if (f > 1.0f) {
        f = 1.0f;
    }
    // Starting from zero makes the intensity zero when no wheel has a trail.
    float most = 0.0f;
    for (uint32_t w = 0; w < wheels; ++w) {
        const uint32_t trail = car.u32(foreign::car_skid_trails + 4 * w);
        if (trail != 0 && kit::guest_f32(rdram, trail + foreign::trail_skid_amount) > most) {
            most = kit::guest_f32(rdram, trail + foreign::trail_skid_amount);
        }
    }
    kit::return_single(ctx, most * f);
}

// Works as a small state machine on the player's skid_active byte. While it is set, the voice is
// released, switched to another sample or just adjusted in volume; while it is clear, a skid may
// start one.
TRELIC_FUNC void caud_updateSkid(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t c = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord context(rdram, c);
    const kit::GuestRecord s = cells(rdram);
    const uint32_t p = context.u32(context::player);
    const uint32_t h = player_handle(state::skid_handles, p);
    // Goes back to the base factor at every update, replacing the one caud_applySkidViewVolume
    // left for a view change.
    s.set_f32(state::skid_volume_factor, s.f32(state::skid_base_factor));
    const auto level = [&] {
        const float intensity = module.call(rdram, ctx, caud_skidIntensity_offset, {c}).f0;
        // The lower limit means that even a faint skid is heard at half level. An intensity of 0.2
        // with both other factors at 1 still gives 0.5.
        return clamp_between(view_volume(rdram) * s.f32(state::skid_volume_factor) * intensity, 0.5f, 1.0f);
    };
    const auto release = [&] {
        // Turned down before it is released. The voice number is read from the handle at this
        // moment, not from the skid_voice byte.
        set_volume(rdram, ctx, h, 0.0f);
        module.call(rdram, ctx, caud_releaseLoopVoice_offset, {handle_voice(rdram, h), p});
    };
    const bool skidding = module.call(rdram, ctx, caud_isSkidding_offset, {c}).v0 != 0;
    // One signed half word per surface class, indexed by the class that caud_updateCar stored for
    // this frame.
    const int16_t wanted =
        kit::guest_s16(rdram, cell(state::skid_sounds) +
                                  2 * static_cast<uint32_t>(static_cast<int32_t>(s.s16(state::surface_under_car))));
    if (s.u8(state::skid_active + p) != 0) {
        if (!skidding) {
            release();
        } else if (wanted != s.s16(state::current_skid_sound)) {
            // A skid that crosses onto another surface keeps its handle and changes sample, which
            // then has to be played anew. In the steady case below, the volume alone follows the
            // intensity.
            s.set_u16(state::current_skid_sound, static_cast<uint16_t>(wanted));
            select_sample(rdram, ctx, h, static_cast<uint32_t>(static_cast<int32_t>(wanted)) & 0xFFu);
            set_volume(rdram, ctx, h, s.f32(state::skid_change_volume) * level() * volume_factor(rdram, ctx));
            play_handle(rdram, ctx, h);
        } else {
            set_volume(rdram, ctx, h, s.f32(state::skid_steady_volume) * level() * volume_factor(rdram, ctx));
        }
        return;
    }
    // Runs on each inactive frame, skidding or not, so a new skid starts from a handle that has
    // just been released.
    release();
    if (!skidding) {
        return;
    }
    const uint8_t sound_id = static_cast<uint8_t>(wanted);
    const float car_speed = kit::guest_f32(rdram, context.u32(context::car) + foreign::car_speed);
    // A voice is started only while the car's speed is positive.
    if (car_speed > 0.0f) {
        const uint8_t voice = play_natural(rdram, ctx, h, sound_id, skid_priority,
                                           s.f32(state::skid_start_volume) * level() * volume_factor(rdram, ctx));
        s.set_u8(state::skid_voice + p, voice);
        // skid_active stays clear, so the start is tried again on the next frame that still skids.
        if (voice == no_voice) {
            return;
        }
    } else if (s.u8(state::skid_voice + p) != no_voice) {
        release();
    }
    s.set_u16(state::current_skid_sound, sound_id);
    s.set_u8(state::skid_active + p, 1);
}

TRELIC_FUNC void caud_applySkidViewVolume(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t p = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = cells(rdram);
    // Stored even when no skid is sounding; only the volume change below needs an active voice.
    s.set_f32(state::skid_volume_factor, s.f32(state::view_skid_factor));
    if (s.u8(state::skid_active + p) == 0) {
        return;
    }
    const float b = clamp_between(view_volume(rdram) * s.f32(state::skid_volume_factor), 0.5f, 1.0f);
    // Goes to the emitter by voice number and leaves the skid intensity out, so this level holds
    // until the next skid update computes one with it.
    emit_volume(rdram, ctx, s.u8(state::skid_voice + p),
                s.f32(state::view_skid_volume) * b * volume_factor(rdram, ctx));
}

} // namespace car_audio_ground_cpp
