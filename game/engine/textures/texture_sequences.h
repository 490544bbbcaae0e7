#pragma once
// TSEQ, flip-book texture playback: a fixed pool of playback slots, each playing a
// 'QZTS' sequence (a list of 'QZTX' ids with durations) by its mode (once, loop,
// ping-pong), direction and rate. The texture loader takes a slot for every texture
// that begins a sequence and the texture module draws the slot's current frame in its
// place; once per frame, on the graphics manager's frame-opening list, every playing
// slot advances by the frame time.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known.
#define TEXTURE_SEQUENCE_ROUTINES(routine)                     \
    routine(qzTexSeqInit, 0x000u)                 /* chosen */ \
        routine(qzTexSeqShutdown, 0x140u)         /* chosen */ \
        routine(qzTexSeqStart, 0x1C0u)            /* chosen */ \
        routine(qzTexSeqSet, 0x2C0u)              /* chosen */ \
        routine(qzTexSeqAlloc, 0x400u)            /* chosen */ \
        routine(qzTexSeqFree, 0x460u)             /* chosen */ \
        routine(qzTexSeqGetTexture, 0x4A0u)       /* chosen */ \
        routine(qzTexSeqGetFrameCount, 0x4E0u)    /* chosen */ \
        routine(qzTexSeqGetTextureAt, 0x500u)     /* chosen */ \
        routine(qzTexSeqIsPlaying, 0x560u)        /* chosen */ \
        routine(qzTexSeqGetFrameFraction, 0x580u) /* chosen */ \
        routine(qzTexSeqFrameCallback, 0x5E0u)    /* chosen */ \
        routine(qzTexSeqAdvance, 0x640u)          /* chosen */
KIT_DECLARE_ROUTINES(TEXTURE_SEQUENCE_ROUTINES)

namespace game::engine::texture_sequences {

KIT_MODULE_ROUTINES(routines, TEXTURE_SEQUENCE_ROUTINES)
constexpr uint32_t code_bytes = 0x800;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots (10): each slot's name and what it holds, in slot order.
#define TEXTURE_SEQUENCE_EXPORTS(slot)                                                                            \
    slot(shutdown, qzTexSeqShutdown)                                                                              \
    slot(start, qzTexSeqStart) /* (slot, sequence id) */                                                          \
    slot(set, qzTexSeqSet)                                                                                        \
    slot(alloc, qzTexSeqAlloc) /* () -> slot, 0xFF when none is free */                                           \
    slot(free, qzTexSeqFree) /* (slot) */                                                                         \
    slot(get_texture, qzTexSeqGetTexture) /* (slot) -> texture id of the current frame */                         \
    slot(get_frame_count, qzTexSeqGetFrameCount) /* (slot) -> frames */                                           \
    slot(get_texture_at, qzTexSeqGetTextureAt) /* (slot, k) -> texture id of the frame k after the current one */ \
    slot(is_playing, qzTexSeqIsPlaying)                                                                           \
    slot(get_frame_fraction, qzTexSeqGetFrameFraction)
KIT_MODULE_EXPORTS(TEXTURE_SEQUENCE_EXPORTS)

/// The module's state, in its zero-initialised data from 0x800 (image offsets).
namespace state {
constexpr uint32_t slots = 0x800;      // u32: the QzTexSeqSlot array
constexpr uint32_t slot_count = 0x804; // u32
constexpr uint32_t paused = 0x808;     // byte: sequences stand still while it is 1
constexpr uint32_t graphics_module = 0x80C;
constexpr uint32_t callback_module = 0x810;
constexpr uint32_t bss_bytes = 0x20;
} // namespace state

/// QzTexSeqSlot (24 bytes); bytes 0x08 to 0x17 are a copy of the sequence's QzTexSeq.
namespace playback {
constexpr uint32_t playing = 0x00;     // byte
constexpr uint32_t in_use = 0x01;      // byte
constexpr uint32_t frame = 0x02;       // byte
constexpr uint32_t time_left = 0x04;   // f32, in the current frame
constexpr uint32_t sequence = 0x08;    // the copied QzTexSeq header
constexpr uint32_t frame_count = 0x08; // byte
constexpr uint32_t frames = 0x0C;      // u32, not owned
constexpr uint32_t mode = 0x10;        // byte
constexpr uint32_t direction = 0x11;   // byte, 0 forward
constexpr uint32_t rate = 0x14;        // f32
constexpr uint32_t size = 24;
} // namespace playback

namespace mode {
constexpr uint8_t once = 0;
constexpr uint8_t loop = 1;
constexpr uint8_t ping_pong = 2;
} // namespace mode

/// Keys of qzTexSeqSet's list; key 7 and above are skipped.
namespace key {
constexpr uint32_t end = 0;
constexpr uint32_t playing = 1;
constexpr uint32_t mode = 2;
constexpr uint32_t frame = 3;
constexpr uint32_t rate = 4; // a double
constexpr uint32_t direction = 5;
constexpr uint32_t pause = 6;
} // namespace key

/// The engine parameter of the slot count (first s32), and the count without one.
constexpr int32_t slot_count_parameter = 12;
constexpr uint32_t default_slot_count = 20;
/// What qzTexSeqAlloc gives when every slot is in use.
constexpr uint8_t no_slot = 0xFF;
/// The sequence id that only stops a slot.
constexpr uint8_t no_sequence = 0xFF;

} // namespace game::engine::texture_sequences
