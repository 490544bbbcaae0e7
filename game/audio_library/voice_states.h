#pragma once
// The sequence players' shared helpers: the pool of voice states (one per sounding
// note), channel state set from instruments and banks, a note's volume, pan and
// remaining envelope time, key and sound lookups, releasing a voice and stopping
// its oscillators, the standard player's tempo event, and cents to pitch ratios.
// Guest routines of the main segment at fixed addresses; records in
// sequence_player_records.h.
#include <cstdint>
#include <vector>

#include "kit/module_exports.h"
#include "trelic/abi.h"

// a0 = player, a1 = key, a2 = velocity, a3 = channel; v0 = voice state or 0.
TRELIC_FUNC void __mapVoice(uint8_t* rdram, trelic_context* ctx);
// a0 = player, a1 = ALVoice inside a voice state.
TRELIC_FUNC void __unmapVoice(uint8_t* rdram, trelic_context* ctx);
// a0 = player, a1 = ALVoice, a2 = kill time in microseconds; v0 = 1 or 0.
TRELIC_FUNC void __voiceNeedsNoteKill(uint8_t* rdram, trelic_context* ctx);
// a0 = player, a1 = instrument, a2 = channel.
TRELIC_FUNC void __setInstChanState(uint8_t* rdram, trelic_context* ctx);
// a0 = player, a1 = channel.
TRELIC_FUNC void __resetPerfChanState(uint8_t* rdram, trelic_context* ctx);
// a0 = player.
TRELIC_FUNC void __initChanState(uint8_t* rdram, trelic_context* ctx);
// a0 = player, a1 = bank.
TRELIC_FUNC void __initFromBank(uint8_t* rdram, trelic_context* ctx);
// a0 = voice state, a1 = player time; v0 = microseconds to the envelope segment end, or 1000.
TRELIC_FUNC void __vsDelta(uint8_t* rdram, trelic_context* ctx);
// a0 = voice state, a1 = player; v0 = volume (s16).
TRELIC_FUNC void __vsVol(uint8_t* rdram, trelic_context* ctx);
// a0 = voice state, a1 = player; v0 = pan 0..127.
TRELIC_FUNC void __vsPan(uint8_t* rdram, trelic_context* ctx);
// a0 = player, a1 = key, a2 = channel; v0 = voice state or 0.
TRELIC_FUNC void __lookupVoice(uint8_t* rdram, trelic_context* ctx);
// a0 = player, a1 = key, a2 = velocity, a3 = channel; v0 = sound or 0.
TRELIC_FUNC void __lookupSoundQuick(uint8_t* rdram, trelic_context* ctx);
// a0 = player, a1 = ALVoice, a2 = release time in microseconds.
TRELIC_FUNC void __seqpReleaseVoice(uint8_t* rdram, trelic_context* ctx);
// a0 = player, a1 = voice state.
TRELIC_FUNC void __seqpStopOsc(uint8_t* rdram, trelic_context* ctx);
// a0 = standard player, a1 = event.
TRELIC_FUNC void __handleMetaMsg(uint8_t* rdram, trelic_context* ctx);
// a0 = cents (s32); f0 = pitch ratio.
TRELIC_FUNC void alCents2Ratio(uint8_t* rdram, trelic_context* ctx);

namespace game::audio_library {

inline constexpr uint32_t __mapVoice_address = 0x80012DA0u;
inline constexpr uint32_t __unmapVoice_address = 0x80012B20u;
inline constexpr uint32_t __voiceNeedsNoteKill_address = 0x80012A78u;
inline constexpr uint32_t __setInstChanState_address = 0x80012710u;
inline constexpr uint32_t __resetPerfChanState_address = 0x80012764u;
inline constexpr uint32_t __initChanState_address = 0x80013E54u;
inline constexpr uint32_t __initFromBank_address = 0x800127E4u;
inline constexpr uint32_t __vsDelta_address = 0x800128A0u;
inline constexpr uint32_t __vsVol_address = 0x800128C4u;
inline constexpr uint32_t __vsPan_address = 0x80012CE4u;
inline constexpr uint32_t __lookupVoice_address = 0x80012D2Cu;
inline constexpr uint32_t __lookupSoundQuick_address = 0x80012E10u;
inline constexpr uint32_t __seqpReleaseVoice_address = 0x8001294Cu;
inline constexpr uint32_t __seqpStopOsc_address = 0x80013D50u;
inline constexpr uint32_t __handleMetaMsg_address = 0x80012C6Cu;
inline constexpr uint32_t alCents2Ratio_address = 0x80014870u;

/// The one-cent ratio and its reciprocal, in the main segment's read-only data.
inline constexpr uint32_t cent_ratio_up_address = 0x80021700u;
inline constexpr uint32_t cent_ratio_down_address = 0x80021704u;

/// __vsDelta's answer once the envelope segment has already ended.
inline constexpr int32_t past_segment_ramp = 1000;

/// The voice-state, channel and lookup helpers with their guest addresses, for the main segment's function table.
const std::vector<kit::GuestFunction>& voice_states_functions();

} // namespace game::audio_library
