#pragma once
// MIDI channel messages turned into synthesizer actions, for both sequence players:
// note on and off, key and channel pressure, controllers, program change and pitch
// bend update the channel state and the channel's sounding voices.
// Guest routines of the main segment at fixed addresses; records in
// sequence_player_records.h.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The MIDI message handlers at their guest addresses, for the main segment's function table.
#define MIDI_MESSAGES_ROUTINES(routine)                                                 \
    /* The standard player's handler: a0 = player, a1 = event. */                       \
    routine(__handleMIDIMsg, 0x80012F0Cu)                                               \
    /* The compact player's handler, with its only caller's private convention: s2 = */ \
    /* player, t0 = event. Note ons with a duration also post their own note off. */    \
    routine(__CSPHandleMIDIMsg, 0x8000B8FCu)
KIT_DECLARE_ROUTINES(MIDI_MESSAGES_ROUTINES)

namespace game::audio_library {

KIT_FIXED_ROUTINES(midi_messages_functions, MIDI_MESSAGES_ROUTINES)

/// Host forms of the two handlers (player and event are guest addresses).
void handle_standard_midi_message(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t event);
void handle_compact_midi_message(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t event);

} // namespace game::audio_library
