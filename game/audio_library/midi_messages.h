#pragma once
// MIDI channel messages turned into synthesizer actions, for both sequence players:
// note on and off, key and channel pressure, controllers, program change and pitch
// bend update the channel state and the channel's sounding voices.
// Guest routines of the main segment at fixed addresses; records in
// sequence_player_records.h.
#include <cstdint>
#include <vector>

#include "kit/module_exports.h"
#include "trelic/abi.h"

// The standard player's handler: a0 = player, a1 = event.
TRELIC_FUNC void __handleMIDIMsg(uint8_t* rdram, trelic_context* ctx);
// The compact player's handler, with its only caller's private convention:
// s2 = player, t0 = event. Note ons with a duration also post their own note off.
TRELIC_FUNC void __CSPHandleMIDIMsg(uint8_t* rdram, trelic_context* ctx);

namespace game::audio_library {

inline constexpr uint32_t __handleMIDIMsg_address = 0x80012F0Cu;
inline constexpr uint32_t __CSPHandleMIDIMsg_address = 0x8000B8FCu;

/// Host forms of the two handlers (player and event are guest addresses).
void handle_standard_midi_message(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t event);
void handle_compact_midi_message(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t event);

/// The MIDI message handlers with their guest addresses, for the main segment's function table.
const std::vector<kit::GuestFunction>& midi_messages_functions();

} // namespace game::audio_library
