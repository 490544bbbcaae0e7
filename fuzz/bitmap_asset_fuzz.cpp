// Bitmap files' 'COMM' chunks: the input is the chunk's data. When the layout is
// accepted, the texel copy fits in the chunk, every tile's block lies inside the copy,
// and the tiles cover the picture exactly.
#include <algorithm>
#include <cstdint>
#include <span>

#include "fuzz_support.h"
#include "game/engine/textures/bitmap_asset_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace game::engine::bitmap_assets;
    const std::span<const uint8_t> chunk(data, size);
    const auto header = read_bitmap_header(chunk);
    if (!header) {
        FUZZ_CHECK(size < header_bytes);
        return 0;
    }
    const auto chunk_bytes = static_cast<uint32_t>(std::min<size_t>(size, UINT32_MAX));
    const auto layout = plan_bitmap(*header, chunk_bytes);
    if (!layout) {
        return 0;
    }
    FUZZ_CHECK(layout->texel_bytes <= chunk_bytes - header_bytes);
    FUZZ_CHECK(layout->tile_count() >= 1 && layout->tile_count() <= 0x7FFF);
    uint64_t end = 0;
    uint64_t rows = 0;
    for (uint32_t y = 0; y < layout->tiles_y; ++y) {
        FUZZ_CHECK(layout->row_height(y) >= 1 && layout->row_height(y) <= layout->tile_height);
        rows += layout->row_height(y);
        end += uint64_t{layout->block_bytes(y)} * layout->tiles_x;
        FUZZ_CHECK(end <= layout->texel_bytes);
    }
    uint64_t columns = 0;
    for (uint32_t x = 0; x < layout->tiles_x; ++x) {
        FUZZ_CHECK(layout->column_width(x) >= 1 && layout->column_width(x) <= header->tile_width);
        columns += layout->column_width(x);
    }
    FUZZ_CHECK(rows == header->height);
    FUZZ_CHECK(columns == header->width);
    return 0;
}
