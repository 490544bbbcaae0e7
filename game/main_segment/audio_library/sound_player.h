#pragma once
// The sound player: single sounds of a bank (sound effects), each in one of a fixed
// number of sound states with its own client voice. The game selects a state and
// posts requests (play, stop, pan, pitch, volume, effect mix) to the player's event
// queue; the player's synthesizer callback carries them out when they fall due.
// Guest routines of the main segment at fixed addresses.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The sound player's routines at their guest addresses, for the main segment's function table.
#define SOUND_PLAYER_ROUTINES(routine)                                               \
    routine(alSndpAllocate, 0x8000D8A0u)                                             \
    routine(alSndpDeallocate, 0x8000D940u)                                           \
    routine(alSndpDelete, 0x8000D990u)                                               \
    routine(alSndpGetState, 0x8000D9C0u)                                             \
    /* Private register convention: the event queue in s2, the sound state in s3. */ \
    routine(_removeEvents, 0x8000D9E0u)                                              \
    routine(_sndpVoiceHandler, 0x8000DA6Cu)                                          \
    routine(alSndpNew, 0x8000DFB4u)                                                  \
    routine(alSndpPlay, 0x8000E0F0u)                                                 \
    routine(alSndpPlayAt, 0x8000E160u)                                               \
    routine(alSndpSetFXMix, 0x8000E1B0u)                                             \
    routine(alSndpSetPan, 0x8000E210u)                                               \
    routine(alSndpSetPitch, 0x8000E270u)                                             \
    routine(alSndpSetSound, 0x8000E2D0u)                                             \
    routine(alSndpSetVol, 0x8000E2F0u)                                               \
    routine(alSndpStop, 0x8000E350u)
KIT_DECLARE_ROUTINES(SOUND_PLAYER_ROUTINES)

namespace game::audio_library {

KIT_FIXED_ROUTINES(sound_player_functions, SOUND_PLAYER_ROUTINES)

/// ALSndPlayer (84 bytes).
namespace al_sound_player {
inline constexpr uint32_t node = 0x00;        // ALPlayer
inline constexpr uint32_t evtq = 0x14;        // ALEventQueue
inline constexpr uint32_t next_event = 0x28;  // the event being handled
inline constexpr uint32_t drvr = 0x38;        // u32 synthesizer
inline constexpr uint32_t target = 0x3C;      // s32 selected sound state, -1 none
inline constexpr uint32_t snd_state = 0x40;   // u32 array of ALSoundState
inline constexpr uint32_t max_sounds = 0x44;  // s32
inline constexpr uint32_t frame_time = 0x48;  // s32 microseconds between idle events
inline constexpr uint32_t next_delta = 0x4C;  // s32 microseconds to the next callback
inline constexpr uint32_t cur_time = 0x50;    // s32 microseconds
inline constexpr uint32_t size = 84;
} // namespace al_sound_player

/// ALSoundState (48 bytes).
namespace al_sound_state {
inline constexpr uint32_t voice = 0x00;    // ALVoice
inline constexpr uint32_t sound = 0x1C;    // u32 ALSound, 0 = free
inline constexpr uint32_t priority = 0x20; // s16
inline constexpr uint32_t pitch = 0x24;    // f32 ratio
inline constexpr uint32_t state = 0x28;    // s32
inline constexpr uint32_t vol = 0x2C;      // s16 0..0x7FFF
inline constexpr uint32_t pan = 0x2E;      // u8, 64 = centre
inline constexpr uint32_t fx_mix = 0x2F;   // u8
inline constexpr uint32_t size = 48;
} // namespace al_sound_state

/// Values of al_sound_state::state.
inline constexpr int32_t AL_STOPPED = 0;
inline constexpr int32_t AL_PLAYING = 1;
inline constexpr int32_t AL_STOPPING = 2;

/// alSndpNew's configuration.
namespace al_sound_player_config {
inline constexpr uint32_t max_sounds = 0x00;  // s32
inline constexpr uint32_t max_events = 0x04;  // s32
inline constexpr uint32_t heap = 0x08;        // u32 ALHeap
} // namespace al_sound_player_config

/// ALSndpEvent: an ALEvent whose message is the sound state and one parameter.
namespace al_sndp_event {
inline constexpr uint32_t type = 0x00;   // s16
inline constexpr uint32_t state = 0x04;  // u32 ALSoundState
inline constexpr uint32_t value = 0x08;  // u8 pan or mix, s16 volume, f32 pitch
} // namespace al_sndp_event

/// The sound player's own event numbering.
namespace sndp_event_type {
inline constexpr int16_t play = 0;   // AL_SNDP_PLAY_EVT
inline constexpr int16_t stop = 1;   // AL_SNDP_STOP_EVT
inline constexpr int16_t pan = 2;    // AL_SNDP_PAN_EVT
inline constexpr int16_t vol = 3;    // AL_SNDP_VOL_EVT
inline constexpr int16_t pitch = 4;  // AL_SNDP_PITCH_EVT
inline constexpr int16_t api = 5;    // AL_SNDP_API_EVT, the idle tick
inline constexpr int16_t decay = 6;  // AL_SNDP_DECAY_EVT
inline constexpr int16_t end = 7;    // AL_SNDP_END_EVT
inline constexpr int16_t fx = 8;     // AL_SNDP_FX_EVT
} // namespace sndp_event_type

inline constexpr int32_t sound_player_frame_time = 16000;
inline constexpr int16_t sound_state_initial_priority = 5;
inline constexpr uint8_t centre_pan = 64;
/// A volume change while playing ramps over this many microseconds.
inline constexpr int32_t volume_change_micros = 1000;

/// Data of the game read at run time: the largest pitch-scaled time (double), the
/// lowest pitch (double) and the pitch put in place of a lower one (single).
inline constexpr uint32_t sndp_max_scaled_time = 0x800213C0u;
inline constexpr uint32_t sndp_min_pitch = 0x800213F0u;
inline constexpr uint32_t sndp_min_pitch_replacement = 0x800213F8u;

/// The sound state the player's `target` selects, or 0 when `target` lies outside
/// the table (no sound selected, -1 after alSndpNew): nothing is read or written then.
uint32_t selected_sound_state(uint8_t* rdram, uint32_t player);

/// Posts a sound-player event for `state` with a 32-bit parameter word at +0x08
/// (already placed in the word as its field width wants) at `delay` microseconds.
void post_sound_event(uint8_t* rdram, trelic_context* ctx, uint32_t player, int16_t type, uint32_t state,
                      uint32_t value_word, int32_t delay);

} // namespace game::audio_library
