#pragma once
// Texture files in the form the 'QZTX' loader reads, and texture link tables in the form
// the 'QZTP' loader reads, each a chunk file whose 'COMM' chunk the builder lays out
// field by field, so tests can make files with odd sizes, counts and values.
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "synthetic_rom/four_cc.h"

namespace synthetic_rom {

constexpr uint32_t texture_form_type = four_cc("QZTX");
constexpr uint32_t texture_link_form_type = four_cc("QZTP");

/// One texture's 'COMM' chunk: a head (sizes, scroll speeds and start), the texels, the
/// load list, a tail (size, format, flags, ids, palette mode, alpha, levels), palettes.
struct TextureAsset {
    /// The texel-size field; unset: the number of texels given.
    std::optional<uint16_t> texel_size;
    std::vector<uint8_t> texels;
    /// The command-count field; unset: the number of commands given.
    std::optional<uint16_t> command_count;
    std::vector<std::pair<uint32_t, uint32_t>> commands;
    std::array<float, 2> primary_speed{};
    std::array<float, 2> secondary_speed{};
    std::array<float, 2> secondary_offset{};
    uint16_t width = 32;
    uint16_t height = 32;
    uint8_t texel_bits = 16;
    std::array<uint8_t, 2> file_bytes{};
    uint32_t flags = 0;
    uint16_t other_id = 0xFFF;
    uint16_t kind = 0;
    uint8_t palette_mode = 1;
    std::array<uint8_t, 4> reserved_bytes{};
    uint32_t reserved_word = 0;
    uint8_t alpha_threshold = 0xFF;
    uint8_t level_count = 1;
    std::vector<std::array<uint16_t, 16>> palettes;
    /// Bytes after the palettes (a chunk of odd length gets one zero byte regardless).
    std::vector<uint8_t> trailing;
};

/// The data of the texture's 'COMM' chunk, exactly as laid out (odd lengths kept).
std::vector<uint8_t> texture_comm_data(const TextureAsset& texture);
/// The whole file; the chunk is padded to an even length, and stored packed when asked.
std::vector<uint8_t> write_texture_file(const TextureAsset& texture, bool packed = false);

/// A texture link table: pairs of 'QZTX' id and the id whose texture it shares.
struct TextureLinkTable {
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    /// The count field; unset: the number of pairs given.
    std::optional<uint16_t> count;
};

std::vector<uint8_t> texture_link_comm_data(const TextureLinkTable& table);
std::vector<uint8_t> write_texture_link_file(const TextureLinkTable& table);

} // namespace synthetic_rom
