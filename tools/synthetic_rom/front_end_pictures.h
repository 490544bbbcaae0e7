#pragma once
// The selection screens' 'QZBT' pictures: the intro sequence's ten and the track page's, each
// of one colour of its own (16-bit RGBA texels), so that a screenshot tells them apart. The
// intro's steps place them as its page draws them: two title pictures on the first step, the
// two halves of the screen on the second (one of them by text variant), two panels on the
// third and the full-screen backdrop with the prompt on the last. The track page
// lays its full-screen picture behind the turntable and the two smaller ones at the bottom.
#include <cstdint>
#include <utility>
#include <vector>

#include "synthetic_rom/bitmap_asset_builder.h"

namespace synthetic_rom::front_end {

/// A picture by 'QZBT' id: its size in texels and its 5-bit channels.
struct SolidPicture {
    uint32_t id;
    uint16_t width, height;
    uint8_t red5, green5, blue5;
};

/// The intro's pictures in the order of the selection module's list of their ids.
inline constexpr SolidPicture intro_pictures[] = {
    {141, 200, 40, 30, 6, 6},   // step 0: the title, centred at y 100
    {152, 120, 30, 30, 24, 4},  // step 0: above it, at y 50
    {163, 320, 120, 4, 8, 20},  // step 1: the half placed past the variant's
    {174, 320, 120, 8, 22, 8},  // step 1: text variant 0's half
    {185, 320, 120, 20, 8, 24}, // text variant 2's half
    {196, 320, 120, 24, 16, 8}, // text variant 1's half
    {207, 150, 80, 6, 26, 26},  // step 2: at (17, 135)
    {218, 200, 60, 26, 10, 18}, // step 2: at (100, 50)
    {229, 64, 32, 16, 16, 16},  // not drawn by any step
    {240, 320, 240, 6, 10, 22}, // the last step's backdrop, full screen
};
/// The track page's full-screen pictures by track index.
inline constexpr SolidPicture track_pictures[] = {
    {40, 320, 240, 10, 4, 2}, {47, 320, 240, 2, 10, 4}, {42, 320, 240, 4, 2, 10},
    {49, 320, 240, 10, 10, 2}, {44, 320, 240, 2, 10, 10}, {51, 320, 240, 10, 2, 10},
};
/// The track page's two further pictures by track index, centred at the bottom.
inline constexpr SolidPicture track_captions[] = {
    {60, 120, 12, 28, 28, 28}, {67, 120, 12, 28, 28, 28}, {62, 120, 12, 28, 28, 28}, {69, 120, 12, 28, 28, 28},
    {64, 120, 12, 28, 28, 28}, {71, 120, 12, 28, 28, 28}, {80, 80, 12, 20, 20, 20},  {87, 80, 12, 20, 20, 20},
    {82, 80, 12, 20, 20, 20},  {89, 80, 12, 20, 20, 20},  {84, 80, 12, 20, 20, 20},  {25, 80, 12, 20, 20, 20},
};
/// 'QZBT' ids 0 up to the highest the selection module names.
constexpr uint32_t picture_id_count = 241;

/// The bitmap of one picture, 16-bit RGBA in tiles of at most 64 x 16 texels.
BitmapAsset picture_asset(const SolidPicture& picture);
/// (id, file) of every picture above, each packed.
std::vector<std::pair<uint32_t, std::vector<uint8_t>>> picture_files();

} // namespace synthetic_rom::front_end
