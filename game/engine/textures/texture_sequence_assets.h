#pragma once
// QZTS, the asset-type module of texture sequences: it turns a sequence file's 'COMM'
// chunk into a QzTexSeq record with its frame array (slot 1), frees them (slot 2),
// and tells which texture a sequence begins with without keeping it loaded (slot 3).
#include <cstdint>
#include <optional>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known.
#define TEXTURE_SEQUENCE_ASSET_ROUTINES(routine)                \
    routine(qzTexSeqAssetInit, 0x000u)             /* chosen */ \
        routine(qzTexSeqAssetShutdown, 0x060u)     /* chosen */ \
        routine(qzTexSeqAssetLoad, 0x068u)         /* chosen */ \
        routine(qzTexSeqAssetParse, 0x140u)        /* chosen */ \
        routine(qzTexSeqAssetUnload, 0x2A0u)       /* chosen */ \
        routine(qzTexSeqAssetFirstTexture, 0x2D0u) /* chosen */
KIT_DECLARE_ROUTINES(TEXTURE_SEQUENCE_ASSET_ROUTINES)

namespace game::engine::texture_sequence_assets {

KIT_MODULE_ROUTINES(routines, TEXTURE_SEQUENCE_ASSET_ROUTINES)
constexpr uint32_t code_bytes = 0x360;

extern const kit::GuestModule module;

/// Export slots (4): each slot's name and what it holds, in slot order.
#define TEXTURE_SEQUENCE_ASSET_EXPORTS(slot)                                                          \
    slot(shutdown, qzTexSeqAssetShutdown)                                                             \
    slot(load, qzTexSeqAssetLoad)                                                                     \
    slot(unload, qzTexSeqAssetUnload)                                                                 \
    slot(first_texture, qzTexSeqAssetFirstTexture) /* ('QZTS' id) -> texture id of its first frame */
KIT_MODULE_EXPORTS(TEXTURE_SEQUENCE_ASSET_EXPORTS)

/// The module's state, in its zero-initialised data from 0x360 (image offsets).
namespace state {
constexpr uint32_t peeking = 0x360; // s32: set while slot 3 loads a sequence; no texture is acquired then
constexpr uint32_t bss_bytes = 0x10;
} // namespace state

constexpr uint32_t sequence_type = kit::four_cc("QZTS");
constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint32_t comm_tag = kit::four_cc("COMM");
constexpr uint16_t no_texture = 0xFFF;

/// QzTexSeq (16 bytes), the record a playback slot copies whole.
namespace sequence {
constexpr uint32_t frame_count = 0x0; // byte
constexpr uint32_t frames = 0x4;      // u32: the QzTexSeqFrame array
constexpr uint32_t mode = 0x8;        // byte: 0 once, 1 loop, 2 ping-pong
constexpr uint32_t direction = 0x9;   // byte: 0 forward, 1 reverse
constexpr uint32_t rate = 0xC;        // f32
constexpr uint32_t size = 16;
} // namespace sequence

/// QzTexSeqFrame (8 bytes).
namespace frame {
constexpr uint32_t texture = 0x0;  // u16 'QZTX' id
constexpr uint32_t marker = 0x2;   // byte, 0xFF
constexpr uint32_t duration = 0x4; // f32
constexpr uint32_t size = 8;
constexpr uint8_t marker_value = 0xFF;
} // namespace frame

/// The 'COMM' chunk: acquire flag and frame count bytes, n frames of a u16 id and an
/// f32 duration, then mode, direction and the f32 rate, without gaps.
namespace chunk {
constexpr uint32_t acquire_flag = 0;
constexpr uint32_t frame_count = 1;
constexpr uint32_t frames = 2;
constexpr uint32_t frame_bytes = 6;
constexpr uint32_t trailer_bytes = 6;
} // namespace chunk

/// The frame count of a 'COMM' chunk of `size` bytes at guest address `data` when the
/// chunk holds a whole sequence of at least one frame; nothing for a chunk the loader
/// refuses. Reads the count byte only, and only when the chunk has it.
std::optional<uint32_t> sequence_chunk_frames(uint8_t* rdram, uint32_t data, uint32_t size);

} // namespace game::engine::texture_sequence_assets
