#pragma once
// The compact sequence player: a synthesizer player that plays a compact sequence
// with the instruments of a bank. The game drives it only by posting events to its
// own queue; its handler, run from the audio frame, works through every event that
// is due, reads the sequence as its events come due and returns the time to the
// next one. Record layout in sequence_player_records.h.
// Guest routines of the main segment at fixed addresses.
#include <cstdint>
#include <vector>

#include "audio_library/sequence_player_records.h"
#include "kit/module_exports.h"
#include "trelic/abi.h"

// a0 = player.
TRELIC_FUNC void alCSPDelete(uint8_t* rdram, trelic_context* ctx);
// a0 = player, a1 = channel; v0 = the channel's byte.
TRELIC_FUNC void alCSPGetChlFXMix(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alCSPGetChlPan(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alCSPGetChlPriority(uint8_t* rdram, trelic_context* ctx);
// a0 = player, a1 = channel; v0 = the channel instrument's number in the bank, or -1.
TRELIC_FUNC void alCSPGetChlProgram(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alCSPGetChlVol(uint8_t* rdram, trelic_context* ctx);
// a0 = player; v0 = state.
TRELIC_FUNC void alCSPGetState(uint8_t* rdram, trelic_context* ctx);
// a0 = player; v0 = microseconds per quarter note, 0 without a sequence.
TRELIC_FUNC void alCSPGetTempo(uint8_t* rdram, trelic_context* ctx);
// a0 = player.
TRELIC_FUNC void __CSPPostNextSequenceEvent(uint8_t* rdram, trelic_context* ctx);
// a0 = player, f12 = tempo in microseconds per quarter note.
TRELIC_FUNC void __setUsptFromTempo(uint8_t* rdram, trelic_context* ctx);
// Private convention of its only caller: s7 = player, a1 = event.
TRELIC_FUNC void __CSPHandleMetaMsg(uint8_t* rdram, trelic_context* ctx);
// a0 = player; v0 = microseconds until it wants to run again.
TRELIC_FUNC void __CSPVoiceHandler(uint8_t* rdram, trelic_context* ctx);
// a0 = player, a1 = ALSeqpConfig.
TRELIC_FUNC void alCSPNew(uint8_t* rdram, trelic_context* ctx);
// a0 = player.
TRELIC_FUNC void alCSPPlay(uint8_t* rdram, trelic_context* ctx);
// a0 = player, a1 = ticks from now, a2 = status, a3 = byte 1, stack = byte 2.
TRELIC_FUNC void alCSPSendMidi(uint8_t* rdram, trelic_context* ctx);
// a0 = player, a1 = bank.
TRELIC_FUNC void alCSPSetBank(uint8_t* rdram, trelic_context* ctx);
// a0 = player, a1 = channel, a2 = value.
TRELIC_FUNC void alCSPSetChlFXMix(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alCSPSetChlPan(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alCSPSetChlPriority(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alCSPSetChlProgram(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alCSPSetChlVol(uint8_t* rdram, trelic_context* ctx);
// a0 = player, a1 = ALCSeq.
TRELIC_FUNC void alCSPSetSeq(uint8_t* rdram, trelic_context* ctx);
// a0 = player, a1 = microseconds per quarter note.
TRELIC_FUNC void alCSPSetTempo(uint8_t* rdram, trelic_context* ctx);
// a0 = player, a1 = volume (s16).
TRELIC_FUNC void alCSPSetVol(uint8_t* rdram, trelic_context* ctx);
// a0 = player.
TRELIC_FUNC void alCSPStop(uint8_t* rdram, trelic_context* ctx);

namespace game::audio_library {

inline constexpr uint32_t alCSPDelete_address = 0x8000B4F0u;
inline constexpr uint32_t alCSPGetChlFXMix_address = 0x8000B520u;
inline constexpr uint32_t alCSPGetChlPan_address = 0x8000B540u;
inline constexpr uint32_t alCSPGetChlPriority_address = 0x8000B560u;
inline constexpr uint32_t alCSPGetChlProgram_address = 0x8000B580u;
inline constexpr uint32_t alCSPGetChlVol_address = 0x8000B610u;
inline constexpr uint32_t alCSPGetState_address = 0x8000B630u;
inline constexpr uint32_t alCSPGetTempo_address = 0x8000B640u;
inline constexpr uint32_t __CSPPostNextSequenceEvent_address = 0x8000B680u;
inline constexpr uint32_t __setUsptFromTempo_address = 0x8000B6F0u;
inline constexpr uint32_t __CSPHandleMetaMsg_address = 0x8000B72Cu;
inline constexpr uint32_t __CSPVoiceHandler_address = 0x8000C12Cu;
inline constexpr uint32_t alCSPNew_address = 0x8000C740u;
inline constexpr uint32_t alCSPPlay_address = 0x8000C8B0u;
inline constexpr uint32_t alCSPSendMidi_address = 0x8000C8E0u;
inline constexpr uint32_t alCSPSetBank_address = 0x8000C940u;
inline constexpr uint32_t alCSPSetChlFXMix_address = 0x8000C980u;
inline constexpr uint32_t alCSPSetChlPan_address = 0x8000C9E0u;
inline constexpr uint32_t alCSPSetChlPriority_address = 0x8000CA40u;
inline constexpr uint32_t alCSPSetChlProgram_address = 0x8000CA90u;
inline constexpr uint32_t alCSPSetChlVol_address = 0x8000CAF0u;
inline constexpr uint32_t alCSPSetSeq_address = 0x8000CB50u;
inline constexpr uint32_t alCSPSetTempo_address = 0x8000CB90u;
inline constexpr uint32_t alCSPSetVol_address = 0x8000CC00u;
inline constexpr uint32_t alCSPStop_address = 0x8000CC40u;

/// The single of the game's data that a newly set sequence starts its tempo from.
inline constexpr uint32_t default_tempo_address = 0x800213A4u;


/// alCSPNew reads the same ALSeqpConfig as the MIDI-file player's constructor.
namespace csp_config = al_seqp_config;

/// The compact sequence player's routines with their guest addresses.
const std::vector<kit::GuestFunction>& compact_sequence_player_functions();

} // namespace game::audio_library
