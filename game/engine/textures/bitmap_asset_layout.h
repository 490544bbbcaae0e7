#pragma once
// How a bitmap file's 'COMM' chunk cuts its picture into tiles, worked out from the
// chunk's header before anything is allocated: a file whose counts or sizes do not fit
// the chunk it came in is refused here. Pure host code, so the fuzz target drives it.
#include <cstdint>
#include <optional>
#include <span>

namespace game::engine::bitmap_assets {

/// The seven big-endian u16 fields that open the chunk; the texels follow them.
struct BitmapHeader {
    uint16_t format;
    uint16_t bits_per_texel;
    uint16_t width;
    uint16_t stored_width; // sizes the texel data only
    uint16_t height;
    uint16_t tile_width;
    uint16_t max_tile_height;
};
constexpr uint32_t header_bytes = 14;

struct BitmapLayout {
    BitmapHeader header;
    uint16_t tile_height;
    uint32_t tiles_x;
    uint32_t tiles_y;
    uint32_t texel_bytes;       // the texel copy
    uint32_t last_column_width; // texels drawn from the last column's tiles
    uint32_t last_row_height;   // rows of the last row's tiles

    uint32_t tile_count() const { return tiles_x * tiles_y; }
    uint32_t column_width(uint32_t x) const { return x + 1 == tiles_x ? last_column_width : header.tile_width; }
    uint32_t row_height(uint32_t y) const { return y + 1 == tiles_y ? last_row_height : tile_height; }
    /// Bytes of one block of row `y`: tile_width texels per row, truncated to whole bytes.
    uint32_t block_bytes(uint32_t y) const {
        return header.tile_width * row_height(y) * header.bits_per_texel / 8;
    }
};

/// The header as the chunk's first bytes hold it; none when the chunk is shorter.
std::optional<BitmapHeader> read_bitmap_header(std::span<const uint8_t> chunk);

/// The tile layout of a chunk of `chunk_bytes` with this header; none for a file that
/// cannot be loaded: texel sizes other than 4, 8, 16 or 32 bits, a zero width, height,
/// tile width or tile height, texel data longer than the chunk, tile blocks that run
/// past the texel data, or more tiles than a signed 16-bit count holds.
std::optional<BitmapLayout> plan_bitmap(const BitmapHeader& header, uint32_t chunk_bytes);

} // namespace game::engine::bitmap_assets
