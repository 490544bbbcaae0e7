#pragma once
// QZAN, the asset-type module of joint animations: reads an animation file's 'COMM'
// chunk into a QzAnim record and its tracks, a singly linked list of heap records, each
// with one entry per key in every array it has (frame numbers, rotations with their
// normalise flags, translations, scales).
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

// The module's routines at their offsets in its image; no address of any is known.
#define ANIMATION_ASSET_ROUTINES(routine)                 \
    routine(qzAnimAssetInit, 0x000u)         /* chosen */ \
        routine(qzAnimAssetShutdown, 0x060u) /* chosen */ \
        routine(qzAnimAssetLoad, 0x080u)     /* chosen */ \
        routine(qzAnimAssetUnload, 0x3A0u)   /* chosen */
KIT_DECLARE_ROUTINES(ANIMATION_ASSET_ROUTINES)

namespace game::engine::animation_assets {

KIT_MODULE_ROUTINES(routines, ANIMATION_ASSET_ROUTINES)
constexpr uint32_t code_bytes = 0x480;

extern const kit::GuestModule module;

/// Export slots : the asset-type contract: each slot's name and what it holds, in slot order.
#define ANIMATION_ASSET_EXPORTS(slot)   \
    slot(shutdown, qzAnimAssetShutdown) \
    slot(load, qzAnimAssetLoad)         \
    slot(unload, qzAnimAssetUnload)
KIT_MODULE_EXPORTS(ANIMATION_ASSET_EXPORTS)

/// QzAnim.
namespace anim {
constexpr uint32_t bytes = 16;
constexpr uint32_t reserved = 0;     // u16 from the file
constexpr uint32_t frame_count = 2;  // u16
constexpr uint32_t block_count = 4;  // u16
constexpr uint32_t block_length = 6; // u16: frame count / block count
constexpr uint32_t channels = 8;     // byte
constexpr uint32_t track_count = 9;  // byte
constexpr uint32_t first_track = 12; // address, 0 when none
} // namespace anim

/// QzAnimTrack.
namespace track {
constexpr uint32_t bytes = 32;
constexpr uint32_t next = 0;          // address, 0 for the last
constexpr uint32_t joint = 4;         // u16
constexpr uint32_t key_count = 6;     // u16
constexpr uint32_t reserved = 8;      // always 0
constexpr uint32_t frames = 12;       // u16 per key
constexpr uint32_t translations = 16; // three f32 per key, or 0
constexpr uint32_t scales = 20;       // three f32 per key, or 0
constexpr uint32_t rotations = 24;    // four f32 (x, y, z, w) per key, or 0
constexpr uint32_t normalise = 28;    // byte per key, there exactly when the rotations are
} // namespace track

/// Channel bits of the file's and a track's flags.
namespace channel {
constexpr uint8_t rotation = 0x01;
constexpr uint8_t translation = 0x02;
constexpr uint8_t scale = 0x04;
} // namespace channel

/// Bits of a key word.
namespace key_bits {
constexpr uint16_t normalise = 0x8000;
constexpr uint16_t rotation = 0x4000;
constexpr uint16_t translation = 0x2000;
constexpr uint16_t scale = 0x1000;
constexpr uint16_t frame = 0x0FFF;
} // namespace key_bits

constexpr uint32_t rotation_bytes = 16;
constexpr uint32_t vector_bytes = 12;
constexpr uint32_t frame_bytes = 2;

} // namespace game::engine::animation_assets
