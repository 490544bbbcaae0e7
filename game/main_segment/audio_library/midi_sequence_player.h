#pragma once
// The standard sequence player: plays a standard MIDI file (read by the routines of
// midi_sequence.h) with the instruments of a bank. Like the compact player it is a
// synthesizer player whose handler works through its own event queue; unlike it,
// loops are set by an event and counted in the player. Nothing in the game builds
// one, so it is reached only through the header its constructor fills.
// Records (and its configuration) in sequence_player_records.h.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// a0 = player, a1 = ALSeqpConfig.
// The standard player's routines at their guest addresses, for the main segment's function table.
#define MIDI_SEQUENCE_PLAYER_ROUTINES(routine)                \
    routine(alSeqpNew, 0x80013EC4u)                           \
    /* a0 = player; v0 = microseconds until the next call. */ \
    routine(__seqpVoiceHandler, 0x8001372Cu)
KIT_DECLARE_ROUTINES(MIDI_SEQUENCE_PLAYER_ROUTINES)

// a0 = player: when playing, schedules the reading of the next sequence event.
// No guest address of its own: only the handler calls it.
TRELIC_FUNC void alSeqpQueueNextEvent(uint8_t* rdram, trelic_context* ctx);

namespace game::audio_library {

KIT_FIXED_ROUTINES(midi_sequence_player_functions, MIDI_SEQUENCE_PLAYER_ROUTINES)

/// Game data: the single tempo (microseconds per quarter note) a newly set sequence plays at.
inline constexpr uint32_t seqp_default_tempo = 0x800216F8u;

/// Handles one event of the player's queue (the handler's body).
void handle_seqp_event(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t event);

/// Posts the next sequence-reading event when the player is playing a sequence.
void seqp_queue_next_event(uint8_t* rdram, trelic_context* ctx, uint32_t player);

} // namespace game::audio_library
