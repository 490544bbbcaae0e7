#pragma once
// The background commands of the 2D microcodes. A background is an image larger than
// texture memory: it is cut into horizontal strips, each loaded into TMEM and drawn
// as a texture rectangle, wrapping around the image's bottom and right edges. The copy
// form draws the image unscaled; the one-cycle form scales it and clips it to the
// scissor. With the framebuffer fast path on, an image the texture system can supply
// whole is drawn with one rectangle instead.
#include <cstdint>

namespace Vexo {

struct State;

/// The background record (console offsets in comments).
struct BackgroundRecord {
    uint16_t imageX = 0;   // 0: image x of the upper-left corner, 10.5
    uint16_t imageW = 0;   // 2: image width, 10.2
    int16_t frameX = 0;    // 4: screen x, 10.2
    uint16_t frameW = 0;   // 6: screen width, 10.2
    uint16_t imageY = 0;   // 8: image y, 10.5
    uint16_t imageH = 0;   // 10: image height, 10.2
    int16_t frameY = 0;    // 12: screen y, 10.2
    uint16_t frameH = 0;   // 14: screen height, 10.2
    uint32_t imagePtr = 0; // 16: segmented address of the image
    uint16_t imageLoad = 0; // 20: load mode
    uint8_t imageFmt = 0;  // 22: texel format (2 = colour-indexed)
    uint8_t imageSiz = 0;  // 23: texel size (0 = 4-bit to 3 = 32-bit)
    uint16_t imagePal = 0; // 24: palette (low byte used)
    uint16_t imageFlip = 0; // 26: bit 0 mirrors horizontally
    uint16_t scaleW = 0;   // 28: 5.10 scale (one-cycle); TMEM width (copy)
    uint16_t scaleH = 0;   // 30: 5.10 scale (one-cycle); rows per strip, 10.2 (copy)
    int32_t imageYorig = 0; // 32: image y origin, 20.5 (one-cycle)
};

/// Reads the record at a physical address; what lies outside the 8 MiB reads as 0.
BackgroundRecord readBackgroundRecord(const uint8_t* rdram, uint32_t address);

/// The copy form of the record at physical `address`.
void drawBackgroundCopy(State& state, uint32_t address);

/// The one-cycle (scaled) form of the record at physical `address`.
void drawBackground1Cycle(State& state, uint32_t address);

/// Backgrounds refused for the process so far; the first few are reported on standard error.
/// MENDED: an empty image, texels past 32 bits or strips of no rows would divide by zero or never end.
uint64_t refusedBackgroundCount();

} // namespace Vexo
