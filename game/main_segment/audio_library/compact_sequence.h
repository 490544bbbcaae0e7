#pragma once
// The game's music format: up to 16 MIDI tracks in one block, note-ons carrying
// their own length, loop markers whose counters live in the data, and repeated
// byte runs folded into back-references. ALCSeq walks all tracks at once and
// hands out their events merged by time; a marker snapshots that walk.
// Guest routines of the main segment at fixed addresses.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The compact-sequence routines at their guest addresses.
#define COMPACT_SEQUENCE_ROUTINES(routine)                                \
    routine(alCSeqGetLoc, 0x8000CC70u)                                    \
    routine(alCSeqSetLoc, 0x8000CD10u)                                    \
    routine(__alCSeqGetTrackByte, 0x8000CDB0u)                            \
    /* Private convention of its callers: sequence in t2, track in t3. */ \
    routine(__alCSeqReadVarLen, 0x8000CE74u)                              \
    routine(alCSeqNextEvent, 0x8000CED4u)                                 \
    routine(alCSeqNew, 0x8000D1CCu)                                       \
    routine(alCSeqNewMarker, 0x8000D2E0u)                                 \
    routine(alCSeqGetTicks, 0x8000D44Cu)                                  \
    routine(alCSeqSecToTicks, 0x8000D454u)                                \
    routine(alCSeqTicksToSec, 0x8000D550u)                                \
    routine(__alCSeqNextDelta, 0x8000D5BCu)
KIT_DECLARE_ROUTINES(COMPACT_SEQUENCE_ROUTINES)

namespace game::audio_library {

KIT_FIXED_ROUTINES(compact_sequence_functions, COMPACT_SEQUENCE_ROUTINES)

/// Doubles of the game's data for the time conversions.
inline constexpr uint32_t seconds_to_ticks_factor = 0x800213B0u;
inline constexpr uint32_t ticks_to_seconds_factor = 0x800213B8u;

inline constexpr uint32_t compact_track_count = 16;

/// ALCMidiHdr, the head of the sequence data.
namespace compact_header {
inline constexpr uint32_t track_offset = 0x00; // 16 x u32 from the start of the data, 0 = absent
inline constexpr uint32_t division = 0x40;     // u32 ticks per quarter note
} // namespace compact_header

/// ALCSeq (248 bytes).
namespace compact_seq {
inline constexpr uint32_t base = 0x00;             // u32 sequence data
inline constexpr uint32_t valid_tracks = 0x04;     // u32, bit i while track i has events left
inline constexpr uint32_t qnpt = 0x08;             // f32 quarter notes per tick
inline constexpr uint32_t last_ticks = 0x0C;       // u32 tick time of the last event read
inline constexpr uint32_t last_delta_ticks = 0x10; // u32
inline constexpr uint32_t delta_flag = 0x14;       // u32, 1 while last_delta_ticks is still owed by the tracks
inline constexpr uint32_t cur_loc = 0x18;          // 16 x u32 read positions
inline constexpr uint32_t cur_bu_ptr = 0x58;       // 16 x u32 positions inside a back-reference
inline constexpr uint32_t cur_bu_len = 0x98;       // 16 x u8 bytes left in it
inline constexpr uint32_t last_status = 0xA8;      // 16 x u8 running status, 0 = none
inline constexpr uint32_t evt_delta_ticks = 0xB8;  // 16 x u32 ticks until each track's next event
inline constexpr uint32_t size = 248;
} // namespace compact_seq

/// ALCSeqMarker (236 bytes): the walk without base, qnpt and delta_flag.
namespace compact_marker {
inline constexpr uint32_t valid_tracks = 0x00;
inline constexpr uint32_t last_ticks = 0x04;
inline constexpr uint32_t last_delta_ticks = 0x08;
inline constexpr uint32_t cur_loc = 0x0C;
inline constexpr uint32_t cur_bu_ptr = 0x4C;
inline constexpr uint32_t cur_bu_len = 0x8C;
inline constexpr uint32_t last_status = 0x9C;
inline constexpr uint32_t evt_delta_ticks = 0xAC;
inline constexpr uint32_t size = 236;
} // namespace compact_marker

/// Bytes of the format.
namespace compact_format {
inline constexpr uint8_t escape = 0xFE; // back-reference, or 0xFE 0xFE for one 0xFE
inline constexpr uint8_t meta = 0xFF;
inline constexpr uint8_t meta_tempo = 0x51;
inline constexpr uint8_t meta_end_of_track = 0x2F;
inline constexpr uint8_t meta_loop_start = 0x2E;
inline constexpr uint8_t meta_loop_end = 0x2D;
inline constexpr uint8_t loop_forever = 0xFF; // in a loop end's remaining-count byte
inline constexpr uint32_t loop_end_bytes = 6; // count, remaining, u32 distance
} // namespace compact_format

/// The state's walk, as the host helpers below drive it.
void compact_seq_new(uint8_t* rdram, uint32_t seq, uint32_t data);
uint8_t compact_read_byte(uint8_t* rdram, uint32_t seq, uint32_t track);
uint32_t compact_read_var_len(uint8_t* rdram, uint32_t seq, uint32_t track);
void compact_next_event(uint8_t* rdram, uint32_t seq, uint32_t event);
void copy_seq_to_marker(uint8_t* rdram, uint32_t seq, uint32_t marker);
void copy_marker_to_seq(uint8_t* rdram, uint32_t marker, uint32_t seq);

} // namespace game::audio_library
