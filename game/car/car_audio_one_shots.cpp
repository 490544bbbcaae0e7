// The short sounds other modules ask for: crashes picked at random from per-kind lists, hits
// of track objects mapped from the object's kind (with event sounds on some tracks), one-shots
// at an object on the caller's handle, full-priority event sounds, each player's loop sound,
// the release of a player's loop or skid voice, and a Doppler factor for sounds heard from a
// car.
#include <bit>
#include <cstdint>
#include <utility>

#include "game/car/car_audio_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace car_audio_one_shots_cpp {

using namespace game::car::car_audio;
namespace kit = game::kit;

// Crashes at or above this intensity use the heavy handle, lists and settings; weaker ones use the
// light set.
constexpr float heavy_intensity = 10.0f;
// A heavy crash plays the sound picked from its list only from this intensity up. Between 10 and
// 20 it plays heavy_stand_in_sound, so 15.0 gives sound 157 and 20.0 gives the picked one.
constexpr float own_sound_intensity = 20.0f;
constexpr uint32_t heavy_stand_in_sound = 157;
constexpr uint32_t light_priority = 2500;
constexpr uint32_t heavy_priority = 4000;
constexpr uint32_t object_hit_priority = 26000;
constexpr uint32_t object_hit_mode = 0x30;
constexpr float object_hit_far = 20.0f;
constexpr float object_hit_near = 0.0f;
constexpr uint32_t positional_priority = 5000;
constexpr float positional_near = 2.0f;
constexpr float positional_far = 50.0f;
constexpr uint32_t event_priority = 0x7FFF;
constexpr uint32_t loop_sound = 33;
constexpr uint32_t loop_priority = 1500;
constexpr float highest_pitch = 2.0f;

/// The hit sound of each object kind that has one.
constexpr std::pair<int32_t, uint8_t> object_sounds[] = {
    {9, 44},    {11, 125}, {16, 52},  {17, 87},   {48, 16},   {50, 127}, {59, 42},  {61, 126}, {112, 40},  {119, 77},
    {124, 6},   {126, 40}, {128, 57}, {131, 66},  {132, 66},  {133, 40}, {134, 40}, {136, 39}, {138, 39},  {142, 41},
    {152, 30},  {170, 66}, {180, 52}, {182, 52},  {187, 57},  {190, 40}, {192, 42}, {194, 26}, {195, 26},  {197, 50},
    {204, 39},  {205, 39}, {207, 39}, {210, 154}, {211, 154}, {212, 40}, {213, 6},  {217, 64}, {224, 66},  {227, 64},
    {230, 30},  {231, 30}, {234, 30}, {242, 40},  {244, 30},  {246, 57}, {248, 41}, {253, 42}, {262, 134}, {264, 135},
    {268, 106}, {270, 77}, {272, 77}, {274, 77},  {276, 77},  {278, 77}, {280, 77}, {290, 56}, {291, 56},  {293, 9},
    {295, 25},  {298, 53}, {303, 54}, {305, 26},  {309, 6},   {313, 77}, {315, 44}, {346, 40}, {350, 30},  {355, 16},
    {359, 65},  {360, 65}, {367, 64}, {370, 26},  {371, 6},   {372, 6},  {413, 30}, {415, 181}};

// A linear search in which no_voice doubles as "this kind has no sound", so callers must test for
// it before asking for a voice. Kind 9 gives 44; kind 10 is not listed and gives no_voice.
uint8_t object_sound(int32_t kind) {
    for (const auto& [k, sound_id] : object_sounds) {
        if (k == kind) {
            return sound_id;
        }
    }
    return no_voice;
}

// Sign-extends the id to a full argument word, so -1 becomes 0xFFFFFFFF and not 0x0000FFFF.
uint32_t sound_word(int16_t id) {
    return static_cast<uint32_t>(static_cast<int32_t>(id));
}

/// A natural rate over a reference rate, limited to [lowest, 2.0].
float rate_pitch(uint8_t* rdram, trelic_context* ctx, uint32_t sound_id, float reference, float lowest) {
    // The limits apply after the division. A natural rate of 11025 over a reference of 22050 gives
    // 0.5, which is raised to 0.7 if that is the lowest pitch allowed.
    return clamp_between(static_cast<float>(natural_rate(rdram, ctx, sound_id)) / reference, lowest, highest_pitch);
}

// Goes through the module's own exported routine, so an event started from here gets the same
// handle, priority and pitch rule as one asked for by another module.
void play_event(uint8_t* rdram, trelic_context* ctx, uint32_t sound_id) {
    module.call(rdram, ctx, caud_playEvent_offset, {sound_id});
}

// Returns 1 when a voice started or the list entry picked was the silent -1, and 0 only when no
// voice could be had. The kind is cut to 16 bits and indexes the crash lists without a range
// check, so the caller must pass a kind that has a list.
TRELIC_FUNC void caud_playCollision(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int16_t kind = static_cast<int16_t>(args.word(0));
    const float intensity = std::bit_cast<float>(args.word(1));
    const uint32_t light = cell(state::light_crash_handle), heavy = cell(state::heavy_crash_handle);
    // Both handles are prepared before the weight is known, so a light crash also resets the heavy
    // handle and the other way round.
    reset_handle(rdram, ctx, light);
    reset_handle(rdram, ctx, heavy);
    set_voice_byte(rdram, ctx, light, 0);
    set_voice_byte(rdram, ctx, heavy, 0);
    const bool is_heavy = intensity >= heavy_intensity;
    const kit::GuestRecord weight(rdram, cell(is_heavy ? state::heavy_crash : state::light_crash));
    const kit::GuestRecord list(rdram, cell(is_heavy ? state::heavy_crash_lists : state::light_crash_lists) +
                                           crash_list::size * static_cast<uint32_t>(static_cast<int32_t>(kind)));
    const uint32_t h = is_heavy ? heavy : light;
    // Loudness grows with intensity until 0.75 times it reaches 1.0, at about 1.33. Heavy crashes
    // start at 10.0, so they sit at the upper limit, and in practice only light ones vary.
    const float f = clamp_between(intensity * 0.75f, weight.f32(crash::floor), 1.0f);
    const uint32_t n = list.u8(crash_list::count);
    int32_t j = trelic::truncate_to_word(static_cast<float>(n) * random_unit(rdram, ctx));
    // The random factor may be exactly 1.0, which would index one past the end of the list. With
    // four entries, 0.6 gives 2.4 and so entry 2, while 1.0 gives 4, which is pulled back to entry
    // 3.
    if (j == static_cast<int32_t>(n)) {
        j = static_cast<int32_t>(n) - 1;
    }
    const int16_t id = kit::guest_s16(rdram, list.u32(crash_list::ids) + 2 * static_cast<uint32_t>(j));
    // An entry of -1 in the list means that this pick stays silent. It counts as handled, so the
    // result is 1, and the handle's previous voice is not stopped.
    if (id == -1) {
        kit::return_unsigned(ctx, 1);
        return;
    }
    const float pitch =
        rate_pitch(rdram, ctx, sound_word(id), weight.f32(crash::rate), weight.f32(crash::lowest_pitch));
    // This reaches the handle's previous voice, while that still plays.
    set_pitch(rdram, ctx, h, pitch);
    uint32_t played = sound_word(id);
    if (is_heavy) {
        // Only the sound number changes here; the pitch worked out above still comes from the
        // picked entry. At full intensity the id is cut to its low byte.
        played = intensity >= own_sound_intensity ? (played & 0xFFu) : heavy_stand_in_sound;
    }
    // The old voice has to be stopped while the handle still refers to it; only then is the handle
    // cleared for the new sound.
    stop_handle(rdram, ctx, h);
    reset_handle(rdram, ctx, h);
    const float volume = view_volume(rdram) * f * weight.f32(crash::volume) * volume_factor(rdram, ctx);
    const uint8_t voice =
        play_pitched(rdram, ctx, h, played, is_heavy ? heavy_priority : light_priority, volume, pitch);
    kit::return_unsigned(ctx, voice == no_voice ? 0 : 1);
}

// The voice is allocated first, then given its distances, volume and pitch, and started last, so
// that it does not begin with settings left from an earlier sound. Without a listed sound or a
// free voice the routine ends early, and the extra event sounds are skipped too.
TRELIC_FUNC void caud_playObjectHit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t kind = kit::Arguments(rdram, ctx).signed_word(0);
    const kit::GuestRecord s = cells(rdram);
    const uint32_t h = cell(state::object_hit_handle);
    reset_handle(rdram, ctx, h);
    const uint8_t sound_id = object_sound(kind);
    if (sound_id == no_voice) {
        return;
    }
    const uint8_t voice = allocate_voice(rdram, ctx, h, sound_id, object_hit_priority, object_hit_mode);
    if (voice == no_voice) {
        return;
    }
    emit_distances(rdram, ctx, voice, object_hit_far, object_hit_near);
    const float factor = s.f32(state::object_hit_volume);
    // The stored factor can only make the hit louder: 0.4 counts as 1.0, while 1.5 stays 1.5.
    set_volume(rdram, ctx, h, view_volume(rdram) * (factor > 1.0f ? factor : 1.0f) * volume_factor(rdram, ctx));
    // The sound is read back from the handle, so this has to come after the allocation.
    set_pitch(rdram, ctx, h,
              rate_pitch(rdram, ctx, sound_word(handle_sound(rdram, ctx, h)), s.f32(state::object_hit_rate),
                         s.f32(state::object_hit_lowest_pitch)));
    play_handle(rdram, ctx, h);
    const int32_t track = current_track(rdram);
    // These tests go by the sound and not by the object kind, so kinds that share a sound share
    // its events: kinds 142 and 248 both map to 41 and both add event 15 on track 5.
    if (track == 5 && sound_id == 41) {
        play_event(rdram, ctx, 15);
    }
    if (track == 10 && sound_id == 87) {
        play_event(rdram, ctx, 87);
    }
    if (track == 9 && sound_id == 39) {
        play_event(rdram, ctx, 52);
        play_event(rdram, ctx, 57);
        play_event(rdram, ctx, 135);
    }
    // The tests are not exclusive. Sound 127 passes this one and the next, so it adds event 77 and
    // then event 237 on any track.
    if (sound_id == 125 || sound_id == 126 || sound_id == 127) {
        play_event(rdram, ctx, 77);
    }
    if (sound_id == 127) {
        play_event(rdram, ctx, 237);
    }
    if (sound_id == 181) {
        play_event(rdram, ctx, 77);
    }
}

// The caller owns the handle and keeps it for caud_movePlayed and caud_stopPlayed. Returns the
// voice, or no_voice when none was free.
TRELIC_FUNC void caud_playAt(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t h = args.word(0);
    const int16_t sound_id = static_cast<int16_t>(args.word(1));
    const uint32_t object = args.word(2);
    const float pitch = std::bit_cast<float>(args.word(3));
    kit::GuestStackFrame frame(ctx, 12);
    const uint32_t at = frame.reserve(12);
    // The sound manager takes the position as a guest address, so the three floats are copied into
    // a guest stack slot that lives until this routine returns.
    kit::copy_guest_bytes(rdram, at, object + foreign::object_position, 12);
    const float volume = constant(rdram, state::positional_volume) * volume_factor(rdram, ctx);
    const uint8_t voice = static_cast<uint8_t>(sound(rdram, ctx, sndm_slot::play_handle_3d,
                                                     {h, sound_word(sound_id), positional_priority, bits(volume),
                                                      bits(positional_near), bits(positional_far), at})
                                                   .v0);
    if (voice == no_voice) {
        kit::return_unsigned(ctx, no_voice);
        return;
    }
    // The pitch is set on the handle's voice, so it must wait until the play call has succeeded.
    set_pitch(rdram, ctx, h, pitch);
    kit::return_unsigned(ctx, handle_voice(rdram, h));
}

// Meant to be called again as the source moves: it updates position and pitch on the caller's
// handle and starts nothing.
TRELIC_FUNC void caud_movePlayed(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t h = args.word(0);
    set_position_from_matrix(rdram, ctx, h, args.word(1));
    set_pitch(rdram, ctx, h, std::bit_cast<float>(args.word(2)));
}

TRELIC_FUNC void caud_stopPlayed(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    stop_handle(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
}

// One handle serves all events, and it is reset before each play without a stop_handle call. The
// pitch is not clamped as in rate_pitch, and the volume leaves out the view volume that the other
// sounds here are scaled by.
TRELIC_FUNC void caud_playEvent(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t sound_id = sound_word(static_cast<int16_t>(kit::Arguments(rdram, ctx).word(0)));
    const float pitch = static_cast<float>(natural_rate(rdram, ctx, sound_id)) / constant(rdram, state::event_rate);
    const uint32_t h = cell(state::event_handle);
    reset_handle(rdram, ctx, h);
    play_pitched(rdram, ctx, h, sound_id, event_priority, second_volume_factor(rdram, ctx), pitch);
}

TRELIC_FUNC void caud_startPlayerLoop(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t p = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = cells(rdram);
    // Repeated calls while the loop runs do nothing, so a caller may ask every frame.
    if (s.u8(state::loop_active + p) != 0) {
        return;
    }
    const float volume = volume_factor(rdram, ctx) * s.f32(state::loop_factor_inner) * view_volume(rdram) *
                         s.f32(state::loop_factor_outer);
    const uint8_t voice =
        play_pitched(rdram, ctx, player_handle(state::loop_handles, p), loop_sound, loop_priority, volume, 1.0f);
    s.set_u8(state::loop_voice + p, voice);
    // The flag is raised only when a voice was obtained. After a failure it stays 0 and the next
    // call tries again.
    if (voice != no_voice) {
        s.set_u8(state::loop_active + p, 1);
    }
}

TRELIC_FUNC void caud_stopPlayerLoop(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t p = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = cells(rdram);
    if (s.u8(state::loop_active + p) == 0 || s.u8(state::loop_voice + p) == no_voice) {
        return;
    }
    const uint32_t h = player_handle(state::loop_handles, p);
    // Silences the loop first, then leaves the stop and the bookkeeping to the release routine.
    // That routine acts only if the handle's voice equals the recorded loop voice.
    set_volume(rdram, ctx, h, 0.0f);
    module.call(rdram, ctx, caud_releaseLoopVoice_offset, {handle_voice(rdram, h), p});
}

// Finds out whether the voice is the player's loop or skid voice, the loop being tested first.
// Both the active flag and the voice number must match, so a late release for a voice that the
// player no longer holds changes nothing.
TRELIC_FUNC void caud_releaseLoopVoice(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint8_t voice = static_cast<uint8_t>(args.word(0));
    const uint32_t p = args.word(1);
    const kit::GuestRecord s = cells(rdram);
    uint32_t h = 0, active = 0, voice_byte = 0;
    if (s.u8(state::loop_active + p) != 0 && s.u8(state::loop_voice + p) == voice) {
        h = player_handle(state::loop_handles, p);
        active = state::loop_active + p;
        voice_byte = state::loop_voice + p;
    } else if (s.u8(state::skid_active + p) != 0 && s.u8(state::skid_voice + p) == voice) {
        h = player_handle(state::skid_handles, p);
        active = state::skid_active + p;
        voice_byte = state::skid_voice + p;
    } else {
        return;
    }
    stop_handle(rdram, ctx, h);
    reset_handle(rdram, ctx, h);
    // Flag and voice are cleared together; a flag left at 1 would make caud_startPlayerLoop refuse
    // to start the loop again.
    s.set_u8(active, 0);
    s.set_u8(voice_byte, no_voice);
}

// Returns a pitch factor: below 1.0 when car and object draw apart, above 1.0 when they close in.
TRELIC_FUNC void caud_dopplerFactor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t motion = args.word(0);
    const uint32_t object = args.word(1);
    const uint32_t velocity = args.word(2);
    const float radius = std::bit_cast<float>(args.word(3));
    kit::GuestStackFrame frame(ctx, 12);
    const uint32_t d = frame.reserve(12);
    for (uint32_t k = 0; k < 3; ++k) {
        kit::guest_put_f32(rdram, d + 4 * k,
                           kit::guest_f32(rdram, object + foreign::object_position + 4 * k) -
                               kit::guest_f32(rdram, motion + foreign::motion_position + 4 * k));
    }
    // Inside the radius the pitch stays natural. With a radius above zero this also keeps a
    // zero-length vector away from the normalize call, and the negated comparison sends NaN to 1.0
    // as well.
    if (!(radius * radius <= vector_length_squared(rdram, ctx, d))) {
        kit::return_single(ctx, 1.0f);
        return;
    }
    vector_normalize(rdram, ctx, d, d);
    // The speed at which the gap grows, measured along the line from car to object. Motion across
    // that line adds nothing.
    const float w = vector_dot(rdram, ctx, d, velocity) - vector_dot(rdram, ctx, d, motion + foreign::motion_velocity);
    const float c = constant(rdram, state::doppler_speed);
    // With a doppler speed of 340, parting at 34 gives 306 / 374, about 0.82; closing at 34 gives
    // 374 / 306, about 1.22.
    kit::return_single(ctx, (c - w) / (w + c));
}

} // namespace car_audio_one_shots_cpp
