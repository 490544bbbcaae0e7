#pragma once
// The sequence players' shared helpers: the pool of voice states (one per sounding
// note), channel state set from instruments and banks, a note's volume, pan and
// remaining envelope time, key and sound lookups, releasing a voice and stopping
// its oscillators, the standard player's tempo event, and cents to pitch ratios.
// Guest routines of the main segment at fixed addresses; records in
// sequence_player_records.h.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// a0 = player, a1 = key, a2 = velocity, a3 = channel; v0 = voice state or 0.
// The voice-state, channel and lookup helpers at their guest addresses, for the main segment's function table.
#define VOICE_STATES_ROUTINES(routine)                                                  \
    routine(__mapVoice, 0x80012DA0u)                                                    \
    /* a0 = player, a1 = ALVoice inside a voice state. */                               \
    routine(__unmapVoice, 0x80012B20u)                                                  \
    /* a0 = player, a1 = ALVoice, a2 = kill time in microseconds; v0 = 1 or 0. */       \
    routine(__voiceNeedsNoteKill, 0x80012A78u)                                          \
    /* a0 = player, a1 = instrument, a2 = channel. */                                   \
    routine(__setInstChanState, 0x80012710u)                                            \
    /* a0 = player, a1 = channel. */                                                    \
    routine(__resetPerfChanState, 0x80012764u)                                          \
    /* a0 = player. */                                                                  \
    routine(__initChanState, 0x80013E54u)                                               \
    /* a0 = player, a1 = bank. */                                                       \
    routine(__initFromBank, 0x800127E4u)                                                \
    /* a0 = voice state, a1 = player time; v0 = microseconds to the envelope segment */ \
    /* end, or 1000. */                                                                 \
    routine(__vsDelta, 0x800128A0u)                                                     \
    /* a0 = voice state, a1 = player; v0 = volume (s16). */                             \
    routine(__vsVol, 0x800128C4u)                                                       \
    /* a0 = voice state, a1 = player; v0 = pan 0..127. */                               \
    routine(__vsPan, 0x80012CE4u)                                                       \
    /* a0 = player, a1 = key, a2 = channel; v0 = voice state or 0. */                   \
    routine(__lookupVoice, 0x80012D2Cu)                                                 \
    /* a0 = player, a1 = key, a2 = velocity, a3 = channel; v0 = sound or 0. */          \
    routine(__lookupSoundQuick, 0x80012E10u)                                            \
    /* a0 = player, a1 = ALVoice, a2 = release time in microseconds. */                 \
    routine(__seqpReleaseVoice, 0x8001294Cu)                                            \
    /* a0 = player, a1 = voice state. */                                                \
    routine(__seqpStopOsc, 0x80013D50u)                                                 \
    /* a0 = standard player, a1 = event. */                                             \
    routine(__handleMetaMsg, 0x80012C6Cu)                                               \
    /* a0 = cents (s32); f0 = pitch ratio. */                                           \
    routine(alCents2Ratio, 0x80014870u)
KIT_DECLARE_ROUTINES(VOICE_STATES_ROUTINES)

namespace game::audio_library {

KIT_FIXED_ROUTINES(voice_states_functions, VOICE_STATES_ROUTINES)

/// The one-cent ratio and its reciprocal, in the main segment's read-only data.
inline constexpr uint32_t cent_ratio_up_address = 0x80021700u;
inline constexpr uint32_t cent_ratio_down_address = 0x80021704u;

/// __vsDelta's answer once the envelope segment has already ended.
inline constexpr int32_t past_segment_ramp = 1000;

} // namespace game::audio_library
