#pragma once
// Reading a standard MIDI file (format 0, one track) from emulated RAM: the header
// check, events one at a time with running status, markers that save and restore
// the read position, and conversions between ticks and seconds. The standard
// sequence player is the only reader. Guest routines of the main segment.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The MIDI-file reader's routines at their guest addresses, for the main segment's function table.
#define MIDI_SEQUENCE_ROUTINES(routine)     \
    routine(alSeqGetLoc, 0x80018360u)       \
    routine(alSeqSetLoc, 0x8001837Cu)       \
    routine(alSeqGetTicks, 0x80018398u)     \
    /* empty, no callers */                 \
    routine(alSeqEmpty183A0, 0x800183A0u)   \
    routine(__alSeqReadVarLen, 0x800183A8u) \
    routine(alSeqNextEvent, 0x800183F4u)    \
    routine(alSeqNewMarker, 0x80018578u)    \
    routine(alSeqSecToTicks, 0x80018698u)   \
    routine(alSeqTicksToSec, 0x8001877Cu)   \
    routine(__alSeqNextDelta, 0x800187D0u)  \
    routine(__alSeqRead32, 0x80018828u)     \
    routine(__alSeqRead16, 0x80018878u)     \
    routine(alSeqNew, 0x800188A8u)
KIT_DECLARE_ROUTINES(MIDI_SEQUENCE_ROUTINES)

namespace game::audio_library {

KIT_FIXED_ROUTINES(midi_sequence_functions, MIDI_SEQUENCE_ROUTINES)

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

} // namespace game::audio_library
