#pragma once
// The export slots of the texture-sequence modules that the texture binding and the
// texture loader call: playback (TSEQ) and the sequence asset type (QZTS).
#include <cstdint>

namespace game::engine::textures {

namespace sequence_slot {
constexpr uint32_t start = 1;           // (slot, sequence id)
constexpr uint32_t alloc = 3;           // () -> slot, 0xFF when none is free
constexpr uint32_t free = 4;            // (slot)
constexpr uint32_t get_texture = 5;     // (slot) -> texture id of the current frame
constexpr uint32_t get_frame_count = 6; // (slot) -> frames
constexpr uint32_t get_texture_at = 7;  // (slot, k) -> texture id of the frame k after the current one
} // namespace sequence_slot

/// A playback slot index that names none.
constexpr uint32_t no_playback_slot = 0xFF;

namespace sequence_asset_slot {
constexpr uint32_t first_texture = 3; // ('QZTS' id) -> texture id of its first frame
} // namespace sequence_asset_slot

} // namespace game::engine::textures
