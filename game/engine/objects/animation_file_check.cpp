// The bounds walk over an animation file's 'COMM' chunk, in the loader's order.
#include "game/engine/objects/animation_file_check.h"

#include "game/engine/objects/animation_assets.h"
#include "game/kit/guest_memory.h"

namespace game::engine::animation_assets {

namespace {

constexpr uint32_t header_bytes = 8;
constexpr uint32_t block_count_offset = 4;
constexpr uint32_t track_count_offset = 7;
// Key count, joint and channel flags take 2 + 2 + 1 bytes, so the first track's key words start at
// offset 13.
constexpr uint32_t track_header_bytes = 5;

// Joins two single bytes, since the 5-byte track headers can leave later fields at odd addresses.
uint16_t be16(uint8_t* rdram, uint32_t address) {
    return static_cast<uint16_t>((kit::guest_u8(rdram, address) << 8) | kit::guest_u8(rdram, address + 1));
}

} // namespace

bool animation_chunk_fits(uint8_t* rdram, uint32_t chunk, uint32_t size) {
    if (size < header_bytes || be16(rdram, chunk + block_count_offset) == 0) {
        return false;
    }
    const uint32_t track_count = kit::guest_u8(rdram, chunk + track_count_offset);
    // 64 bits wide, so that with a size near 2^32 the sums below cannot wrap round and pass.
    uint64_t at = header_bytes;
    for (uint32_t t = 0; t < track_count; ++t) {
        if (at + track_header_bytes > size) {
            return false;
        }
        const uint32_t key_count = be16(rdram, chunk + static_cast<uint32_t>(at));
        if (key_count == 0) {
            return false;
        }
        at += track_header_bytes;
        for (uint32_t k = 0; k < key_count; ++k) {
            if (at + frame_bytes > size) {
                return false;
            }
            const uint16_t word = be16(rdram, chunk + static_cast<uint32_t>(at));
            at += frame_bytes;
            // The key's own bits set its length, whatever the track's flags say, because the
            // loader skips carried values it has no array for. A word of 0x6005 takes 2 + 16 + 12
            // = 30 bytes.
            at += (word & key_bits::rotation) != 0 ? rotation_bytes : 0;
            at += (word & key_bits::translation) != 0 ? vector_bytes : 0;
            at += (word & key_bits::scale) != 0 ? vector_bytes : 0;
            if (at > size) {
                return false;
            }
        }
    }
    // Bytes left over after the last key are accepted.
    return true;
}

} // namespace game::engine::animation_assets
