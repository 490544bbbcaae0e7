#pragma once
// The synthesizer's client side: client voices ask for a physical voice (taking one
// over from a lower-priority client when none is free) and then queue time-stamped
// update records on it; players register in the synthesizer's player list.
// Guest routines of the main segment at fixed addresses.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The voice API and player-list routines at their guest addresses, for the main segment's function table.
#define VOICE_API_ROUTINES(routine)             \
    routine(alSynRemovePlayer, 0x80012670u)     \
    routine(alSynAddPlayer, 0x80014390u)        \
    routine(alSynStopVoice, 0x800143E0u)        \
    routine(alSynFreeVoice, 0x80014460u)        \
    routine(alSynSetVol, 0x80014510u)           \
    routine(alSynSetPitch, 0x800145B0u)         \
    routine(alSynAllocVoice, 0x80014728u)       \
    routine(alSynStartVoiceParams, 0x800148C0u) \
    routine(alSynSetPan, 0x800149B0u)           \
    routine(alSynSetFXMix, 0x80014A40u)         \
    routine(alSynStartVoice, 0x80014AF0u)       \
    routine(alSynSetPriority, 0x80018980u)
KIT_DECLARE_ROUTINES(VOICE_API_ROUTINES)

namespace game::audio_library {

KIT_FIXED_ROUTINES(voice_api_functions, VOICE_API_ROUTINES)

/// ALVoice, a client voice (28 bytes; embedded in a sequence player's voice state).
namespace al_voice {
constexpr uint32_t node = 0x00;           // list link, 8 bytes
constexpr uint32_t pvoice = 0x08;         // u32 physical voice now assigned, 0 = none
constexpr uint32_t table = 0x0C;          // u32 wave table
constexpr uint32_t client_private = 0x10; // u32 owner's data
constexpr uint32_t state = 0x14;          // s16
constexpr uint32_t priority = 0x16;       // s16
constexpr uint32_t fx_bus = 0x18;         // s16
constexpr uint32_t unity_pitch = 0x1A;    // s16, nonzero: play without resampling
constexpr uint32_t size = 28;
} // namespace al_voice

/// ALVoiceConfig, an allocation request.
namespace al_voice_config {
constexpr uint32_t priority = 0x00;    // s16
constexpr uint32_t fx_bus = 0x02;      // s16
constexpr uint32_t unity_pitch = 0x04; // u8
} // namespace al_voice_config

/// An update record (ALParam): the common head and the bodies of every update type.
namespace al_param {
constexpr uint32_t next = 0x00;  // u32
constexpr uint32_t delta = 0x04; // s32 synthesizer sample time at which it applies
constexpr uint32_t type = 0x08;  // s16
// bodies
constexpr uint32_t free_pvoice = 0x0C;   // AL_FILTER_FREE_VOICE: u32 physical voice
constexpr uint32_t pitch = 0x0C;         // AL_FILTER_SET_PITCH: f32 ratio
constexpr uint32_t volume = 0x0C;        // AL_FILTER_SET_VOLUME: s32 target
constexpr uint32_t volume_ramp = 0x10;   // AL_FILTER_SET_VOLUME: s32 ramp length in samples
constexpr uint32_t pan = 0x0C;           // AL_FILTER_SET_PAN: s32
constexpr uint32_t fx_mix = 0x0C;        // AL_FILTER_SET_FXAMT: s32
constexpr uint32_t start_unity = 0x0A;   // START_VOICE and START_VOICE_ALT: s16
constexpr uint32_t start_wave = 0x0C;    // AL_FILTER_START_VOICE: u32 wave table
constexpr uint32_t alt_pitch = 0x0C;     // AL_FILTER_START_VOICE_ALT: f32
constexpr uint32_t alt_volume = 0x10;    // s16
constexpr uint32_t alt_pan = 0x12;       // u8
constexpr uint32_t alt_fx_mix = 0x13;    // u8
constexpr uint32_t alt_samples = 0x14;   // s32 ramp length in samples
constexpr uint32_t alt_wave = 0x18;      // u32 wave table
constexpr uint32_t size = 28;
} // namespace al_param

/// Update types, which the envelope mixer's pull applies.
namespace update_type {
constexpr int16_t free_voice = 0;        // AL_FILTER_FREE_VOICE
constexpr int16_t set_pitch = 7;         // AL_FILTER_SET_PITCH
constexpr int16_t set_volume = 11;       // AL_FILTER_SET_VOLUME
constexpr int16_t set_pan = 12;          // AL_FILTER_SET_PAN
constexpr int16_t start_voice_alt = 13;  // AL_FILTER_START_VOICE_ALT
constexpr int16_t start_voice = 14;      // AL_FILTER_START_VOICE
constexpr int16_t stop_voice = 15;       // AL_FILTER_STOP_VOICE
constexpr int16_t set_fx_amount = 16;    // AL_FILTER_SET_FXAMT
} // namespace update_type

/// ALPlayer, the head of every client player.
namespace al_player {
constexpr uint32_t next = 0x00;         // u32 next player in the synthesizer's list
constexpr uint32_t client_data = 0x04;  // u32
constexpr uint32_t handler = 0x08;      // u32 guest function run by alAudioFrame
constexpr uint32_t call_time = 0x0C;    // s32
constexpr uint32_t samples_left = 0x10; // s32
} // namespace al_player

/// A voice taken over from another client: its old sound fades out over
/// offset - fade_margin samples and stops at offset, and the new owner's updates wait that long.
constexpr int32_t takeover_offset = 512;
constexpr int32_t takeover_fade_margin = 64;

} // namespace game::audio_library
