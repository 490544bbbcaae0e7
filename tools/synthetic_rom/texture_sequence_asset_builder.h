#pragma once
// Texture sequence files in the format the 'QZTS' loader reads: one 'COMM' chunk of
// an acquire flag, a frame count, the frames (u16 texture id, f32 duration) and the
// mode, direction and f32 rate, big-endian and without gaps. A builder may write a
// frame count other than the frames it lists, so tests can make files that lie.
#include <cstdint>
#include <optional>
#include <vector>

#include "synthetic_rom/chunk_file_writer.h"
#include "synthetic_rom/four_cc.h"

namespace synthetic_rom {

constexpr uint32_t texture_sequence_form_type = four_cc("QZTS");

struct TextureSequenceFrame {
    uint16_t texture;
    float duration;
};

struct TextureSequenceAsset {
    uint8_t acquire_textures = 0;
    std::vector<TextureSequenceFrame> frames;
    uint8_t mode = 1;
    uint8_t direction = 0;
    float rate = 1.0f;
    /// Written in place of the number of frames when set.
    std::optional<uint8_t> stated_frame_count;
};

/// The 'COMM' chunk's data.
std::vector<uint8_t> texture_sequence_comm(const TextureSequenceAsset& asset);

/// A whole file of the given chunks (the 'COMM' chunk of an asset, or others a test makes).
std::vector<uint8_t> texture_sequence_file(const std::vector<Chunk>& chunks);
std::vector<uint8_t> texture_sequence_file(const TextureSequenceAsset& asset);

} // namespace synthetic_rom
