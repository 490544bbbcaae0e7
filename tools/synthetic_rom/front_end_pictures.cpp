#include "synthetic_rom/front_end_pictures.h"

#include <algorithm>
#include <span>

#include "synthetic_rom/bitmap_asset_builder.h"

namespace synthetic_rom::front_end {

namespace {

/// Tiles of at most 64 x 16 texels: 2 KiB, half of TMEM, as the sprite module loads them.
constexpr uint16_t tile_width = 64;
constexpr uint16_t tile_height = 16;

} // namespace

BitmapAsset picture_asset(const SolidPicture& picture) {
    // The loader copies each tile as a block a whole tile wide, so the rows are stored as wide
    // as the tiles across the picture reach, the last one included; one colour makes the
    // tiles' order immaterial.
    const auto tile = std::min(tile_width, static_cast<uint16_t>((picture.width + 3) & ~3));
    const auto stored = static_cast<uint16_t>((picture.width + tile - 1) / tile * tile);
    BitmapAsset bitmap =
        BitmapAsset::of(0, 16, picture.width, stored, picture.height, tile, std::min(tile_height, picture.height));
    const auto texel = static_cast<uint16_t>(picture.red5 << 11 | picture.green5 << 6 | picture.blue5 << 1 | 1);
    for (uint32_t k = 0; k < uint32_t{stored} * picture.height; ++k) {
        bitmap.texels.push_back(static_cast<uint8_t>(texel >> 8));
        bitmap.texels.push_back(static_cast<uint8_t>(texel & 0xFF));
    }
    return bitmap;
}

std::vector<std::pair<uint32_t, std::vector<uint8_t>>> picture_files() {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> files;
    for (const std::span<const SolidPicture> list : {std::span<const SolidPicture>(intro_pictures),
                                                     std::span<const SolidPicture>(track_pictures),
                                                     std::span<const SolidPicture>(track_captions)}) {
        for (const SolidPicture& picture : list) {
            files.emplace_back(picture.id, write_bitmap_file(picture_asset(picture), true));
        }
    }
    return files;
}

} // namespace synthetic_rom::front_end
