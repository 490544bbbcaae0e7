#pragma once
// The compact sequence player: a synthesizer player that plays a compact sequence
// with the instruments of a bank. The game drives it only by posting events to its
// own queue; its handler, run from the audio frame, works through every event that
// is due, reads the sequence as its events come due and returns the time to the
// next one. Record layout in sequence_player_records.h.
// Guest routines of the main segment at fixed addresses.
#include <cstdint>

#include "game/main_segment/audio_library/sequence_player_records.h"
#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// a0 = player.
// The compact sequence player's routines at their guest addresses.
#define COMPACT_SEQUENCE_PLAYER_ROUTINES(routine)                                         \
    routine(alCSPDelete, 0x8000B4F0u)                                                     \
    /* a0 = player, a1 = channel; v0 = the channel's byte. */                             \
    routine(alCSPGetChlFXMix, 0x8000B520u)                                                \
    routine(alCSPGetChlPan, 0x8000B540u)                                                  \
    routine(alCSPGetChlPriority, 0x8000B560u)                                             \
    /* a0 = player, a1 = channel; v0 = the channel instrument's number in the bank, or */ \
    /* -1. */                                                                             \
    routine(alCSPGetChlProgram, 0x8000B580u)                                              \
    routine(alCSPGetChlVol, 0x8000B610u)                                                  \
    /* a0 = player; v0 = state. */                                                        \
    routine(alCSPGetState, 0x8000B630u)                                                   \
    /* a0 = player; v0 = microseconds per quarter note, 0 without a sequence. */          \
    routine(alCSPGetTempo, 0x8000B640u)                                                   \
    /* a0 = player. */                                                                    \
    routine(__CSPPostNextSequenceEvent, 0x8000B680u)                                      \
    /* a0 = player, f12 = tempo in microseconds per quarter note. */                      \
    routine(__setUsptFromTempo, 0x8000B6F0u)                                              \
    /* Private convention of its only caller: s7 = player, a1 = event. */                 \
    routine(__CSPHandleMetaMsg, 0x8000B72Cu)                                              \
    /* a0 = player; v0 = microseconds until it wants to run again. */                     \
    routine(__CSPVoiceHandler, 0x8000C12Cu)                                               \
    /* a0 = player, a1 = ALSeqpConfig. */                                                 \
    routine(alCSPNew, 0x8000C740u)                                                        \
    /* a0 = player. */                                                                    \
    routine(alCSPPlay, 0x8000C8B0u)                                                       \
    /* a0 = player, a1 = ticks from now, a2 = status, a3 = byte 1, stack = byte 2. */     \
    routine(alCSPSendMidi, 0x8000C8E0u)                                                   \
    /* a0 = player, a1 = bank. */                                                         \
    routine(alCSPSetBank, 0x8000C940u)                                                    \
    /* a0 = player, a1 = channel, a2 = value. */                                          \
    routine(alCSPSetChlFXMix, 0x8000C980u)                                                \
    routine(alCSPSetChlPan, 0x8000C9E0u)                                                  \
    routine(alCSPSetChlPriority, 0x8000CA40u)                                             \
    routine(alCSPSetChlProgram, 0x8000CA90u)                                              \
    routine(alCSPSetChlVol, 0x8000CAF0u)                                                  \
    /* a0 = player, a1 = ALCSeq. */                                                       \
    routine(alCSPSetSeq, 0x8000CB50u)                                                     \
    /* a0 = player, a1 = microseconds per quarter note. */                                \
    routine(alCSPSetTempo, 0x8000CB90u)                                                   \
    /* a0 = player, a1 = volume (s16). */                                                 \
    routine(alCSPSetVol, 0x8000CC00u)                                                     \
    /* a0 = player. */                                                                    \
    routine(alCSPStop, 0x8000CC40u)
KIT_DECLARE_ROUTINES(COMPACT_SEQUENCE_PLAYER_ROUTINES)

namespace game::audio_library {

KIT_FIXED_ROUTINES(compact_sequence_player_functions, COMPACT_SEQUENCE_PLAYER_ROUTINES)

/// The single of the game's data that a newly set sequence starts its tempo from.
inline constexpr uint32_t default_tempo_address = 0x800213A4u;

/// alCSPNew reads the same ALSeqpConfig as the MIDI-file player's constructor.
namespace csp_config = al_seqp_config;

} // namespace game::audio_library
