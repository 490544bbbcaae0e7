#pragma once
// The copies of a load into the TMEM image, run when the frame's loads are replayed.
// TMEM keeps the console's byte order. Three rules lay out every load: rows are
// `line` words apart and wrap inside TMEM; every second row is written with the two
// 32-bit halves of each word swapped; and 32-bit RGBA texels are split, red and green
// into the lower 2 KiB and blue and alpha to the same offsets in the upper 2 KiB.
// Sources are read from emulated RAM through the checked accessor: bytes outside the
// 8 MiB read as 0.
#include <array>
#include <cstdint>

namespace Vexo {

using TMEMImage = std::array<uint8_t, 4096>;

/// Where a load's texels come from and how many it moves.
struct LoadSource {
    uint32_t start = 0;    // RDRAM byte address of the first texel
    int64_t rowBytes = 0;  // between source rows
    int64_t rows = 0;      // load tile and TLUT; below 1 copies nothing
    int64_t count = 0;     // 64-bit words per row (tile, block) or entries per row (TLUT)
};

/// `line` and `tmemWord` are the tile's; `split` its 32-bit RGBA split.
void copyTileToTMEM(TMEMImage& tmem, const uint8_t* rdram, const LoadSource& source, uint32_t tmemWord, uint32_t line,
                    bool split);
void copyBlockToTMEM(TMEMImage& tmem, const uint8_t* rdram, const LoadSource& source, uint32_t tmemWord,
                     uint32_t line, uint32_t dxt, bool split);
void copyTLUTToTMEM(TMEMImage& tmem, const uint8_t* rdram, const LoadSource& source, uint32_t tmemWord, uint32_t line,
                    bool split);

} // namespace Vexo
