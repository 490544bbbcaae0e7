/*
 * Takes a snapshot of the video interface registers and derives from it what is on screen: the
 * framebuffer's address and pixel size, the visible area, scales, offsets and gamma. Registers
 * that pack two fields are stored raw and masked only when decoded or compared. A separate helper
 * tells whether a rectangle draw steps one texel at a time.
 */
#include "renderer/common/vi.h"

#include <bit>
#include <cmath>

#include "renderer/common/draw_call.h"

namespace Vexo {

namespace {

constexpr uint32_t TypeBit16or32 = 0x2;
constexpr uint32_t GammaEnable = 0x8;
// 1/2.2 as the console's gamma curve is usually given; the exact float the shaders expect.
constexpr float GammaCorrection = std::bit_cast<float>(0x3EE8BA2Eu);

int32_t startField(uint32_t reg) {
    return static_cast<int32_t>((reg >> 16) & 0x3FF);
}

int32_t endField(uint32_t reg) {
    return static_cast<int32_t>(reg & 0x3FF);
}

float scaleFactor(uint32_t reg) {
    // The register holds a 10-bit fraction: 0x200 gives 2.0, 0x400 gives 1.0. A zero field gives
    // infinity, which makes the quotients in viewRectangle zero.
    return 1024.0f / static_cast<float>(reg & 0xFFF);
}

float offsetOf(uint32_t reg) {
    return static_cast<float>((reg >> 16) & 0xFFF) / 1024.0f;
}

} // namespace

// The array order is fixed by the indices below, and each pointer is dereferenced, so none may be
// null.
VI VI::fromRegisters(const uint32_t* const registers[RegisterCount]) {
    VI vi;
    vi.status = *registers[0];
    vi.origin = *registers[1] & 0xFFFFFF;
    vi.width = *registers[2] & 0xFFF;
    vi.intr = *registers[3] & 0x3FF;
    vi.current = *registers[4] & 0x3FF;
    vi.burst = *registers[5];
    vi.vSync = *registers[6] & 0x3FF;
    vi.hSync = *registers[7];
    vi.leap = *registers[8];
    vi.hStart = *registers[9];
    vi.vStart = *registers[10];
    vi.vBurst = *registers[11];
    vi.xScale = *registers[12];
    vi.yScale = *registers[13];
    return vi;
}

bool VI::visible() const {
    return type() != 0 && startField(hStart) != 0;
}

uint8_t VI::fbSiz() const {
    switch (type()) {
    case 2:
        return 2;
    case 3:
        return 3;
    default:
        return 0;
    }
}

uint32_t VI::fbAddress() const {
    if ((status & TypeBit16or32) == 0) {
        return origin;
    }
    const uint32_t lines = (serrate() && (current & 1) != 0) ? 2 : 1;
    // Bytes per line: 320 pixels at type 2 give 640, so origin 0x100280 yields 0x100000. Type 3
    // doubles that.
    const uint32_t step = (width << (type() - 1)) * lines;
    // The origin points one line past the framebuffer's start (two on the odd field).
    return origin < step ? origin : origin - step;
}

ViewSize VI::viewRectangle() const {
    uint32_t w = width;
    if (serrate()) {
        const int32_t active = endField(hStart) - startField(hStart);
        const float scanned = static_cast<float>(active) / scaleFactor(xScale);
        // A line wider than the scan holds both fields side by side.
        if (static_cast<float>(width) / 1.875f > scanned) {
            // With width 640 and 320 pixels scanned, 640 / 1.875 is about 341, so the width
            // becomes 320.
            w = width >> 1;
        }
    }
    // Also keeps the ratio below from dividing by a zero width.
    if (w == 0) {
        return {};
    }
    const int32_t vActive = endField(vStart) - startField(vStart);
    const float widthRatio = static_cast<float>(w) / static_cast<float>(width);
    // The vertical fields count half-lines, hence the 2. A halved width gives a ratio of 0.5,
    // which doubles the height.
    const float h0 = std::round(static_cast<float>(vActive) / (2.0f * scaleFactor(yScale) * widthRatio));
    // MENDED: an end before the start shows nothing, like an empty area, not a negative height.
    if (!(h0 > 0.0f)) {
        return {};
    }
    // Rounded to a multiple of 4, halves going up.
    const float n = std::round((h0 + 2.0f) * 0.25f);
    return {w, static_cast<uint32_t>(n) * 4};
}

// Origin, status and current line are left out, so swapping between framebuffers of the same
// layout still counts as the same display.
bool VI::sameDisplay(const VI& other) const {
    constexpr uint32_t StartEndMask = 0x03FF03FF;
    constexpr uint32_t ScaleMask = 0x0FFF0FFF;
    return width == other.width && (hStart & StartEndMask) == (other.hStart & StartEndMask) &&
           (vStart & StartEndMask) == (other.vStart & StartEndMask) &&
           (xScale & ScaleMask) == (other.xScale & ScaleMask) && (yScale & ScaleMask) == (other.yScale & ScaleMask);
}

bool VI::differs(const VI& other) const {
    return !(*this == other);
}

float VI::xScaleFactor() const {
    return scaleFactor(xScale);
}

float VI::yScaleFactor() const {
    return scaleFactor(yScale);
}

float VI::xOffset() const {
    return offsetOf(xScale);
}

float VI::yOffset() const {
    return offsetOf(yScale);
}

float VI::gamma() const {
    return (status & GammaEnable) != 0 ? GammaCorrection : 1.0f;
}

bool hasUnitTexelSteps(const DrawCall& drawCall) {
    // Steps have 10 fraction bits: 0x0400 is +1 and 0xFC00 is -1 in two's complement, so mirrored
    // rectangles pass too.
    const auto unit = [](uint16_t step) { return step == 0x0400 || step == 0xFC00; };
    return unit(drawCall.rectDsdx) && unit(drawCall.rectDtdy);
}

} // namespace Vexo
