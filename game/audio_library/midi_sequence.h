#pragma once
// Reading a standard MIDI file (format 0, one track) from emulated RAM: the header
// check, events one at a time with running status, markers that save and restore
// the read position, and conversions between ticks and seconds. The standard
// sequence player is the only reader. Guest routines of the main segment.
#include <cstdint>
#include <vector>

#include "kit/module_exports.h"
#include "trelic/abi.h"

TRELIC_FUNC void alSeqGetLoc(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alSeqSetLoc(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alSeqGetTicks(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alSeqEmpty183A0(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void __alSeqReadVarLen(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alSeqNextEvent(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alSeqNewMarker(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alSeqSecToTicks(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alSeqTicksToSec(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void __alSeqNextDelta(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void __alSeqRead32(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void __alSeqRead16(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alSeqNew(uint8_t* rdram, trelic_context* ctx);

namespace game::audio_library {

/// Guest addresses of the routines above.
inline constexpr uint32_t alSeqGetLoc_address = 0x80018360u;
inline constexpr uint32_t alSeqSetLoc_address = 0x8001837Cu;
inline constexpr uint32_t alSeqGetTicks_address = 0x80018398u;
inline constexpr uint32_t alSeqEmpty183A0_address = 0x800183A0u; // empty, no callers
inline constexpr uint32_t __alSeqReadVarLen_address = 0x800183A8u;
inline constexpr uint32_t alSeqNextEvent_address = 0x800183F4u;
inline constexpr uint32_t alSeqNewMarker_address = 0x80018578u;
inline constexpr uint32_t alSeqSecToTicks_address = 0x80018698u;
inline constexpr uint32_t alSeqTicksToSec_address = 0x8001877Cu;
inline constexpr uint32_t __alSeqNextDelta_address = 0x800187D0u;
inline constexpr uint32_t __alSeqRead32_address = 0x80018828u;
inline constexpr uint32_t __alSeqRead16_address = 0x80018878u;
inline constexpr uint32_t alSeqNew_address = 0x800188A8u;

/// Game data: the double that scales seconds to ticks and the one that scales ticks to seconds.
inline constexpr uint32_t seq_seconds_to_ticks_scale = 0x80021840u;
inline constexpr uint32_t seq_ticks_to_seconds_scale = 0x80021848u;

/// ALSeq (28 bytes): the read state of one MIDI file.
namespace al_seq {
constexpr uint32_t base = 0x00;        // u32 first byte of the file
constexpr uint32_t track_start = 0x04; // u32 first event of the track
constexpr uint32_t cur_ptr = 0x08;     // u32 read position
constexpr uint32_t last_ticks = 0x0C;  // s32 absolute tick time of the last event read
constexpr uint32_t len = 0x10;         // s32 file length in bytes
constexpr uint32_t qnpt = 0x14;        // f32 quarter notes per tick
constexpr uint32_t division = 0x18;    // s16 ticks per quarter note
constexpr uint32_t last_status = 0x1A; // s16 running status, 0 = none
constexpr uint32_t size = 28;
} // namespace al_seq

/// ALSeqMarker: a saved read position.
namespace al_seq_marker {
constexpr uint32_t cur_ptr = 0x00;     // u32
constexpr uint32_t last_ticks = 0x04;  // s32
constexpr uint32_t cur_ticks = 0x08;   // s32 tick time of the event the marker stands before
constexpr uint32_t last_status = 0x0C; // s16
constexpr uint32_t size = 16;
} // namespace al_seq_marker

/// The file's framing.
namespace midi_file {
constexpr uint32_t header_chunk = 0x4D546864u; // "MThd"
constexpr uint32_t track_chunk = 0x4D54726Bu;  // "MTrk"
constexpr uint16_t only_format = 0;
constexpr uint16_t only_track_count = 1;
constexpr uint8_t meta_status = 0xFF;
constexpr uint8_t meta_tempo = 0x51;
constexpr uint8_t meta_end_of_track = 0x2F;
} // namespace midi_file

/// Host forms of the reader routines, for the player in the same segment.
uint32_t seq_read_var_len(uint8_t* rdram, uint32_t seq);
void seq_next_event(uint8_t* rdram, uint32_t seq, uint32_t event);
/// The delta ticks to the next event without moving, or false at the end of the file.
bool seq_next_delta(uint8_t* rdram, uint32_t seq, uint32_t& delta);
void seq_set_loc(uint8_t* rdram, uint32_t seq, uint32_t marker);

/// The MIDI-file reader's routines with their guest addresses, for the main segment's function table.
const std::vector<kit::GuestFunction>& midi_sequence_functions();

} // namespace game::audio_library
