#pragma once
// Pictures for sprites drawn on the device, and the check of a drawn picture: every
// texel at the pixel where the sprite drawing places it, and at each tile's first
// column and row a mix with what lay before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "first_picture_scene.h"
#include "synthetic_rom/bitmap_asset_builder.h"

namespace sprite_pictures {

/// A pixel in five bits a channel.
struct Rgb5 {
    uint32_t r, g, b;
    bool operator==(const Rgb5&) const = default;
};

/// A texel the renderer drew blended over memory at full alpha: the RDP's blend,
/// (31 P + M) >> 5, goes through the pipelines' 8-bit blend unit, whose rounding can leave
/// each channel one five-bit step either way of it (the bound ubershader.md gives).
constexpr bool blended_as(const Rgb5& seen, const Rgb5& drawn) {
    const auto step = [](uint32_t a, uint32_t b) { return a > b ? a - b : b - a; };
    return step(seen.r, drawn.r) <= 1 && step(seen.g, drawn.g) <= 1 && step(seen.b, drawn.b) <= 1;
}

constexpr Rgb5 of_5551(uint16_t p) {
    return {static_cast<uint32_t>(p >> 11) & 31, static_cast<uint32_t>(p >> 6) & 31,
            static_cast<uint32_t>(p >> 1) & 31};
}

/// Texel (x, y) of a picture: red across, green down, the picture's own blue, opaque.
inline uint16_t texel_of(uint32_t x, uint32_t y, uint32_t blue) {
    return test::first_picture::rgba5551(static_cast<int>(4 + x), static_cast<int>(2 + 2 * y), static_cast<int>(blue));
}

/// Where a 16-bit texel of a block row lies in memory: a block load with a dxt of 0 does
/// not interleave the odd rows in TMEM as the sampler reads them, so the data of those
/// rows is stored with its 32-bit halves of every 64 bits swapped (texel index XOR 2).
constexpr uint32_t stored_column(uint32_t column, uint32_t block_row) {
    return (block_row & 1) != 0 ? column ^ 2 : column;
}

/// The tiled bitmap's size and tiles.
constexpr uint32_t tiled_width = 20;
constexpr uint32_t tiled_height = 12;
constexpr uint32_t tiled_tile = 8;

/// The 20 x 12 RGBA16 bitmap cut into tiles 8 wide and 8 high (widths 8, 8, 4; heights 8, 4),
/// stored tile after tile as the loader reads it.
inline synthetic_rom::BitmapAsset tiled_bitmap(uint32_t blue) {
    constexpr uint32_t stored_width = 24;
    synthetic_rom::BitmapAsset bitmap =
        synthetic_rom::BitmapAsset::of(0, 16, tiled_width, stored_width, tiled_height, tiled_tile, tiled_tile);
    for (uint32_t row = 0; row < tiled_height; row += tiled_tile) {
        for (uint32_t column = 0; column < stored_width; column += tiled_tile) {
            for (uint32_t y = row; y < std::min(row + tiled_tile, tiled_height); ++y) {
                for (uint32_t m = 0; m < tiled_tile; ++m) {
                    const uint16_t t = texel_of(column + stored_column(m, y - row), y, blue);
                    bitmap.texels.push_back(static_cast<uint8_t>(t >> 8));
                    bitmap.texels.push_back(static_cast<uint8_t>(t));
                }
            }
        }
    }
    return bitmap;
}

/// Where a picture is and how it is cut.
struct PicturePlace {
    uint32_t left, top, width, height, blue, tile_width, tile_height;
};

/// The tiled bitmap at (left, top).
constexpr PicturePlace tiled_place(uint32_t left, uint32_t top, uint32_t blue) {
    return {left, top, tiled_width, tiled_height, blue, tiled_tile, tiled_tile};
}

/// Expects a `width` x `height` picture of tiles `tile_width` x `tile_height` placed at
/// (left, top): texel (x, y) at pixel (left + x, top + y). The renderer lays each
/// rectangle's edges half a pixel in at its sample positions, so a pixel on a tile's
/// first column or row shows its texel half over what lies before it (`under` the
/// picture, or the previous tile's last texel) and every other pixel its texel alone.
inline void expect_picture(const std::function<Rgb5(uint32_t, uint32_t)>& pixel,
                           const std::function<Rgb5(uint32_t, uint32_t)>& under, const PicturePlace& at) {
    const auto texel = [&](int32_t x, int32_t y) {
        return x < 0 || y < 0 ? under(at.left + x, at.top + y) : of_5551(texel_of(x, y, at.blue));
    };
    for (int32_t y = 0; y < static_cast<int32_t>(at.height); ++y) {
        for (int32_t x = 0; x < static_cast<int32_t>(at.width); ++x) {
            const bool column_edge = x % at.tile_width == 0, row_edge = y % at.tile_height == 0;
            std::vector<Rgb5> mixed = {texel(x, y)};
            if (column_edge) {
                mixed.push_back(texel(x - 1, y));
            }
            if (row_edge) {
                mixed.push_back(texel(x, y - 1));
            }
            if (column_edge && row_edge) {
                mixed.push_back(texel(x - 1, y - 1));
            }
            const Rgb5 seen = pixel(at.left + x, at.top + y);
            const auto within = [&](uint32_t Rgb5::*channel) {
                uint32_t low = 31, high = 0;
                for (const Rgb5& m : mixed) {
                    low = std::min(low, m.*channel);
                    high = std::max(high, m.*channel);
                }
                return seen.*channel + 1 >= low && seen.*channel <= high + 1;
            };
            const bool alone = mixed.size() == 1;
            const Rgb5 want = texel(x, y);
            const bool ok = alone ? blended_as(seen, want) : within(&Rgb5::r) && within(&Rgb5::g) && within(&Rgb5::b);
            ASSERT_TRUE(ok) << "texel " << x << ", " << y << " at pixel " << at.left + x << ", " << at.top + y
                            << ": saw " << seen.r << " " << seen.g << " " << seen.b << ", want " << want.r << " "
                            << want.g << " " << want.b << (alone ? "" : " over what lies before it");
        }
    }
}

} // namespace sprite_pictures
