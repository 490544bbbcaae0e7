#pragma once
// One snapshot of the console's video-interface registers, and what the presentation
// derives from it: whether anything is shown, which framebuffer in RDRAM, its pixel
// size and the size of the visible picture.
#include <cstdint>

namespace Vexo {

struct DrawCall;

/// A rectangle as (x, y, width, height) in units of the picture.
struct NormalizedRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct ViewSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

/// The fourteen VI registers in hardware order.
struct VI {
    static constexpr uint32_t RegisterCount = 14;

    uint32_t status = 0;  // bits 0-1 type, 3 gamma, 4 divot, 6 serrate
    uint32_t origin = 0;  // RDRAM address the scan starts at (one line into the framebuffer)
    uint32_t width = 0;   // framebuffer line width in pixels
    uint32_t intr = 0;
    uint32_t current = 0; // current half-line; bit 0 tells the field
    uint32_t burst = 0;
    uint32_t vSync = 0;
    uint32_t hSync = 0;
    uint32_t leap = 0;
    uint32_t hStart = 0;  // bits 16-25 start, bits 0-9 end of the active line (screen pixels)
    uint32_t vStart = 0;  // bits 16-25 start, bits 0-9 end of the active area (half-lines)
    uint32_t vBurst = 0;
    uint32_t xScale = 0;  // bits 0-11 scale (2.10), bits 16-27 offset
    uint32_t yScale = 0;

    /// Takes a snapshot of the registers with the masks the hardware applies to their
    /// meaningful bits.
    static VI fromRegisters(const uint32_t* const registers[RegisterCount]);

    uint32_t type() const { return status & 0x3; }
    bool serrate() const { return (status & 0x40) != 0; }

    bool visible() const;
    /// The RDP pixel-size code: 2 for 16-bit, 3 for 32-bit pictures, 0 for blank or reserved.
    uint8_t fbSiz() const;
    uint32_t fbAddress() const;
    ViewSize viewRectangle() const;
    /// Whether both snapshots show the same picture geometry, whatever framebuffer they scan.
    bool sameDisplay(const VI& other) const;
    bool differs(const VI& other) const;
    float xScaleFactor() const;
    float yScaleFactor() const;
    float xOffset() const;
    float yOffset() const;
    float gamma() const;
    bool divotEnabled() const { return (status & 0x10) != 0; }
    NormalizedRect viewRectNormalized() const { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    NormalizedRect cropRectNormalized() const { return {0.0f, 0.0f, 1.0f, 1.0f}; }

    bool operator==(const VI&) const = default;
};

/// The State's small set of dirty bits.
struct DirtyFlags {
    uint32_t flags = 0;

    void clear() { flags = 0; }
    void assign(uint32_t value) { flags = value; }
    void reset(uint32_t bit) { flags &= ~(1u << (bit % 32)); }
    bool test(uint32_t bit) const { return ((flags >> (bit % 32)) & 1) != 0; }
    bool any() const { return flags != 0; }
};

/// Whether a rectangle's texture steps are each exactly plus or minus one texel per pixel.
bool hasUnitTexelSteps(const DrawCall& drawCall);

} // namespace Vexo
