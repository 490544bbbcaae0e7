// Ambient sources placed by the tracks: each tied to a trigger volume of the track volume
// module, playing its sound around a player's car (or, for the shared sound, at one fixed
// world point) while the car is inside, and marking the echo zones (tunnels) that give the
// player's voices an effect send. Only players 0 and 1 take part.
#include "game/car/car_audio_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/volume_tests.h"
#include "qev/translated_function.h"

namespace car_audio_ambient_cpp {

using namespace game::car::car_audio;
namespace kit = game::kit;
namespace volt_slot = game::tracks::volume_tests::slot;

constexpr uint32_t car_membership_query = 2;
constexpr uint32_t ambient_priority = 25000;
constexpr uint32_t own_mode = 0x38;
constexpr uint32_t shared_mode = 0x18;
// Distances handed to the emitter for each placed voice: one pair for the fixed world point, one
// for sounds that sit on the car.
constexpr float shared_near = 50.0f, shared_far = 270.0f;
constexpr float own_near = 150.0f, own_far = 300.0f;
constexpr uint32_t echo_preset = 1;
// Upper pitch limit only; the lower one is read from the module's data cells.
constexpr float highest_pitch = 2.0f;

// Puts the new record at the head of the list, so the walk meets the newest source first: after
// adding A and then B, B has index 0 and A index 1. Handles and started bytes go by that index, so
// each addition shifts the older sources by one.
TRELIC_FUNC void caud_addAmbientSource(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t source = kit::engine_heap_allocate(rdram, ctx, ambient::size);
    const kit::GuestRecord r(rdram, source);
    r.set_s32(ambient::disabled, 0);
    r.set_u32(ambient::trigger, args.word(0));
    r.set_u32(ambient::sound_on, args.word(1));
    r.set_u32(ambient::echo_zone, args.word(2));
    r.set_u8(ambient::sound_id, static_cast<uint8_t>(args.word(3)));
    // The volume arrives as the raw bits of a float and is stored unconverted; play_source reads
    // the same cell back as f32.
    r.set_u32(ambient::volume, args.word(4));
    const kit::GuestRecord s = cells(rdram);
    r.set_u32(ambient::next, s.u32(state::ambient_sources));
    s.set_u32(state::ambient_sources, source);
    kit::return_unsigned(ctx, source);
}

// The level travels as its bit pattern in an argument word, which caud_setPlayerEcho turns back
// into a float.
void set_echo(uint8_t* rdram, trelic_context* ctx, uint32_t c, float level) {
    module.call(rdram, ctx, caud_setPlayerEcho_offset, {c, bits(level)});
}

/// Starts (or, for the shared sound, keeps up) source `source`'s sound on `h`; false when the
/// sound manager had no voice.
bool play_source(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& source, uint32_t h, uint32_t car) {
    const uint8_t id = source.u8(ambient::sound_id);
    const bool shared = id == ambient::shared_sound;
    // The shared sound comes through here on every update while a car is inside, so its handle
    // must not be reset under a voice that is still playing. The others arrive once per entry and
    // start from a fresh handle.
    if (!shared) {
        reset_handle(rdram, ctx, h);
    }
    const uint8_t voice = allocate_voice(rdram, ctx, h, id, ambient_priority, shared ? shared_mode : own_mode);
    if (voice == no_voice) {
        return false;
    }
    if (shared) {
        set_voice_byte(rdram, ctx, h, 0);
        kit::GuestStackFrame frame(ctx, foreign::matrix_bytes);
        const uint32_t at = frame.reserve(foreign::matrix_bytes);
        matrix_identity(rdram, ctx, at);
        // The translation sits 0x30 bytes into a matrix, after twelve floats of 4 bytes. With the
        // rest left as identity, the matrix describes just the fixed point.
        kit::copy_guest_bytes(rdram, at + 0x30, cell(state::shared_ambient_position), 12);
        set_position_from_matrix(rdram, ctx, h, at);
        emit_near_far(rdram, ctx, voice, shared_near, shared_far);
    } else {
        set_position_from_matrix(rdram, ctx, h, car + foreign::car_body_matrix);
        emit_near_far(rdram, ctx, voice, own_near, own_far);
    }
    set_volume(rdram, ctx, h, source.f32(ambient::volume));
    float pitch = 1.0f;
    if (!shared) {
        const float rate = static_cast<float>(
            natural_rate(rdram, ctx, static_cast<uint32_t>(static_cast<int32_t>(handle_sound(rdram, ctx, h)))));
        // A sample whose natural rate equals ambient_rate plays at pitch 1; one with three times
        // that rate would give 3 and is held at 2. The shared sound skips this and keeps pitch 1.
        pitch = clamp_between(rate / constant(rdram, state::ambient_rate), constant(rdram, state::ambient_lowest_pitch),
                              highest_pitch);
    }
    set_pitch(rdram, ctx, h, pitch);
    play_handle(rdram, ctx, h);
    return true;
}

TRELIC_FUNC void caud_updateAmbientSources(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t c = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord context(rdram, c);
    const uint32_t p = context.u32(context::player);
    // There are two started bytes and two handles per source, so a third player would land on the
    // next source's cells: for source 0, player 2 gives handle offset 16, which is source 1,
    // player 0.
    if (p == 2 || p == 3) {
        return;
    }
    const uint32_t car = context.u32(context::car);
    const uint32_t slot_index = kit::guest_word(rdram, car + foreign::car_slot);
    const kit::GuestRecord s = cells(rdram);
    // The outside count is gathered over the separate calls for each car, so the car in slot 0 has
    // to be updated first in a frame to start it from zero.
    if (slot_index == 0) {
        s.set_u8(state::shared_outside_count, 0);
    }
    const bool echo_player = players(rdram) <= 1;
    uint32_t n = 0;
    // MENDED: the walk went on past the fourth source, whose started bytes and handles lie on
    // the module's other cells (the list grows by a track's sources at every track load).
    for (uint32_t a = s.u32(state::ambient_sources); a != 0 && n < state::ambient_source_room;
         a = kit::guest_word(rdram, a + ambient::next), ++n) {
        const kit::GuestRecord source(rdram, a);
        if (source.s32(ambient::disabled) != 0) {
            continue;
        }
        // For source 1 and player 1 the handle is at 0x4318 + 16 + 8 = 0x4330 and the started byte
        // at 0x4390 + 2 + 1 = 0x4393.
        const uint32_t h = cell(state::ambient_handles + 16 * n + foreign::handle_bytes * p);
        const uint32_t started = state::ambient_started + 2 * n + p;
        const uint8_t id = source.u8(ambient::sound_id);
        const bool sounding = source.s32(ambient::sound_on) != 0 && id != ambient::no_sound;
        const bool echo = source.s32(ambient::echo_zone) != 0 && echo_player;
        // Only the low byte of the query's result is looked at; any nonzero value counts as
        // inside.
        const int8_t inside =
            static_cast<int8_t>(kit::call_module_slot(rdram, ctx, neighbour_words::volume_tests, volt_slot::query,
                                                      {source.u32(ambient::trigger), car_membership_query, slot_index})
                                    .v0);
        if (inside != 0) {
            if (sounding && s.u8(started) == 0) {
                // When no voice is free the walk ends for this update. The started byte is still
                // 0, so the next update inside the volume tries again.
                if (!play_source(rdram, ctx, source, h, car)) {
                    return;
                }
                // The shared sound's byte stays 0 on purpose of the test above: play_source then
                // runs on each update inside and keeps the sound up.
                if (id != ambient::shared_sound) {
                    s.set_u8(started, 1);
                }
            }
            if (echo) {
                // The flag limits the preset selection to the first update in the zone, while the
                // send level below is written on each one.
                if (s.s32(state::echo_selected) == 0) {
                    sound(rdram, ctx, sndm_slot::select_fx_preset, {echo_preset});
                    s.set_s32(state::echo_selected, 1);
                }
                const int32_t track = current_track(rdram);
                // The bit patterns are 0.3 for track 7 and 0.2 for tracks 8 and 10; on other
                // tracks no level is set here.
                if (track == 7) {
                    set_echo(rdram, ctx, c, std::bit_cast<float>(0x3E99999Au));
                } else if (track == 8 || track == 10) {
                    set_echo(rdram, ctx, c, std::bit_cast<float>(0x3E4CCCCDu));
                }
            }
            continue;
        }
        if (sounding) {
            if (id == ambient::shared_sound) {
                const uint8_t outside = static_cast<uint8_t>(s.u8(state::shared_outside_count) + 1);
                s.set_u8(state::shared_outside_count, outside);
                // With two players, the first car outside brings the count to 1 and the sound goes
                // on; the second brings it to 2 and the stop is sent.
                if (static_cast<int32_t>(outside) == players(rdram)) {
                    stop_handle(rdram, ctx, h);
                }
            } else {
                // The voice plays on; only the next entry starts it again.
                s.set_u8(started, 0);
            }
        }
        // This runs on each update outside the volume, not just on leaving it. Clearing the flag
        // lets a later entry select the preset again.
        if (echo) {
            s.set_s32(state::echo_selected, 0);
            set_echo(rdram, ctx, c, 0.0f);
        }
    }
}

TRELIC_FUNC void caud_setPlayerEcho(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord context(rdram, args.word(0));
    const float level = std::bit_cast<float>(args.word(1));
    // The road, crash and object hit handles in the list below are single cells shared by all
    // cars, so a per-player level makes sense only with one player.
    if (players(rdram) != 1) {
        return;
    }
    const uint32_t p = context.u32(context::player);
    const uint32_t handles[] = {player_handle(state::engine_low_handles, p),
                                player_handle(state::engine_high_handles, p),
                                cell(state::road_handle),
                                cell(state::light_crash_handle),
                                cell(state::heavy_crash_handle),
                                player_handle(state::loop_handles, p),
                                cell(state::object_hit_handle)};
    for (const uint32_t h : handles) {
        const uint8_t voice = handle_voice(rdram, h);
        // Handles without a voice are passed over. A voice that starts later inside a tunnel gets
        // its level from the next update, which sends it again.
        if (voice != no_voice) {
            emit_effect_level(rdram, ctx, voice, level);
        }
    }
}

} // namespace car_audio_ambient_cpp
