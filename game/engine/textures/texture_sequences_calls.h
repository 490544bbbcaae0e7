#pragma once
// What TSEQ's routines share: its cells and its playback slots.
#include <cstdint>
#include <optional>

#include "game/engine/textures/texture_sequences.h"
#include "game/kit/guest_record.h"

namespace game::engine::texture_sequences {

/// Playback slot `index`, when the pool has it.
inline std::optional<kit::GuestRecord> slot_record(uint8_t* rdram, int64_t index) {
    const kit::GuestRecord s = module.cells(rdram);
    if (index < 0 || index >= static_cast<int64_t>(s.u32(state::slot_count))) {
        return std::nullopt;
    }
    return kit::GuestRecord(rdram, s.u32(state::slots) + static_cast<uint32_t>(index) * playback::size);
}

/// Frame `index` of the slot's sequence: its texture id at +0 and duration at +4.
inline kit::GuestRecord frame_record(uint8_t* rdram, const kit::GuestRecord& slot, uint32_t index) {
    constexpr uint32_t frame_bytes = 8;
    return kit::GuestRecord(rdram, slot.u32(playback::frames) + index * frame_bytes);
}

constexpr uint32_t frame_texture = 0;
constexpr uint32_t frame_duration = 4;

} // namespace game::engine::texture_sequences
