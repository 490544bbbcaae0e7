// The tile layout of a bitmap file, and the checks that keep a bad file from being loaded.
#include "game/engine/textures/bitmap_asset_layout.h"

#include <algorithm>
#include <limits>

namespace game::engine::bitmap_assets {

namespace {

uint16_t be16(std::span<const uint8_t> bytes, uint32_t at) {
    return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

bool known_texel_size(uint32_t bits) {
    return bits == 4 || bits == 8 || bits == 16 || bits == 32;
}

/// Tile records are counted by a signed 16-bit word when the array is allocated.
constexpr uint32_t max_tiles = 0x7FFF;

} // namespace

std::optional<BitmapHeader> read_bitmap_header(std::span<const uint8_t> chunk) {
    if (chunk.size() < header_bytes) {
        return std::nullopt;
    }
    return BitmapHeader{be16(chunk, 0), be16(chunk, 2), be16(chunk, 4), be16(chunk, 6),
                        be16(chunk, 8), be16(chunk, 10), be16(chunk, 12)};
}

std::optional<BitmapLayout> plan_bitmap(const BitmapHeader& header, uint32_t chunk_bytes) {
    if (chunk_bytes < header_bytes || !known_texel_size(header.bits_per_texel) || header.width == 0 ||
        header.height == 0 || header.tile_width == 0 || header.max_tile_height == 0) {
        return std::nullopt;
    }
    BitmapLayout layout{};
    layout.header = header;
    layout.tile_height = std::min(header.height, header.max_tile_height);

    // MENDED: the game sizes the copy in signed 32-bit arithmetic: a product past it is no file of its.
    const uint64_t texel_bits = uint64_t{header.stored_width} * header.height * header.bits_per_texel;
    if (texel_bits > uint64_t{std::numeric_limits<int32_t>::max()}) {
        return std::nullopt;
    }
    layout.texel_bytes = static_cast<uint32_t>(texel_bits / 8);
    if (layout.texel_bytes > chunk_bytes - header_bytes) {
        return std::nullopt;
    }

    const uint32_t column_rest = header.width % header.tile_width;
    const uint32_t row_rest = header.height % layout.tile_height;
    layout.tiles_x = header.width / header.tile_width + (column_rest != 0 ? 1 : 0);
    layout.tiles_y = header.height / layout.tile_height + (row_rest != 0 ? 1 : 0);
    layout.last_column_width = column_rest != 0 ? column_rest : header.tile_width;
    layout.last_row_height = row_rest != 0 ? row_rest : layout.tile_height;
    if (layout.tile_count() > max_tiles) {
        return std::nullopt;
    }

    // Every tile's block must lie inside the copy.
    uint64_t blocks = 0;
    for (uint32_t y = 0; y < layout.tiles_y; ++y) {
        blocks += uint64_t{layout.block_bytes(y)} * layout.tiles_x;
    }
    if (blocks > layout.texel_bytes) {
        return std::nullopt;
    }
    return layout;
}

} // namespace game::engine::bitmap_assets
