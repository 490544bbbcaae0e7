#pragma once
// Animation files ('QZAN') from a typed description: tracks of keys, each key carrying
// the values its key word's bits say. Counts are those the description implies unless
// a test sets one.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace synthetic_rom {

struct AnimationKey {
    uint16_t word = 0; // bit 15 normalise, 14 rotation, 13 translation, 12 scale, 0-11 frame
    std::array<float, 4> rotation{};
    std::array<float, 3> translation{};
    std::array<float, 3> scale{};
};

struct AnimationTrack {
    uint16_t joint = 0;
    uint8_t flags = 0; // 0x01 rotation, 0x02 translation, 0x04 scale
    std::vector<AnimationKey> keys;
    std::optional<uint16_t> key_count; // default: keys.size()
};

struct AnimationAsset {
    uint16_t reserved = 0;
    uint16_t frame_count = 0;
    uint16_t block_count = 1;
    uint8_t channels = 0;
    std::vector<AnimationTrack> tracks;
    std::optional<uint8_t> track_count; // default: tracks.size()
};

/// The 'COMM' chunk's data, exactly as long as its fields.
std::vector<uint8_t> animation_chunk_data(const AnimationAsset& animation);

/// The whole file, the chunk kept even-sized with a zero byte after its fields where needed.
std::vector<uint8_t> write_animation_file(const AnimationAsset& animation, bool packed = false);

} // namespace synthetic_rom
