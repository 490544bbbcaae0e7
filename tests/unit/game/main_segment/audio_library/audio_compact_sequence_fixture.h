#pragma once
// Builds compact sequences in emulated RAM for the reader's and the player's tests.
#include <cstdint>
#include <map>
#include <vector>

#include "game/main_segment/audio_library/compact_sequence.h"
#include "emulated_ram.h"

namespace compact_sequence_test {

namespace al = game::audio_library;

/// Writes the header (`block` word-aligned) and the tracks (by track number) at `block`, tracks one after
/// another from 0x44 on; returns each track's first byte's address.
inline std::map<uint32_t, uint32_t> write_sequence(test::EmulatedRam& ram, uint32_t block, uint32_t division,
                                                   const std::map<uint32_t, std::vector<uint8_t>>& tracks) {
    std::map<uint32_t, uint32_t> starts;
    ram.fill(block, 0x44, 0);
    uint32_t offset = 0x44;
    for (const auto& [track, bytes] : tracks) {
        ram.write_u32(block + al::compact_header::track_offset + 4 * track, offset);
        ram.write_bytes(block + offset, bytes);
        starts[track] = block + offset;
        offset += static_cast<uint32_t>(bytes.size()) + 3; // odd gaps keep positions unaligned
    }
    ram.write_u32(block + al::compact_header::division, division);
    return starts;
}

} // namespace compact_sequence_test
