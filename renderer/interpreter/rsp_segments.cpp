// Segmented address translation and the image commands whose addresses the RSP
// resolves before the RDP sees them.
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"

namespace Vexo {

namespace {

constexpr uint32_t ExtendedAddressBit = 0x80000000u;
constexpr uint32_t ExtendedAddressMask = 0x7FFFFFFFu;
constexpr uint32_t SegmentOffsetMask = 0x00FFFFFFu;
// Clears the low three bits and everything above 24 bits: 0x00123457 becomes 0x00123450.
constexpr uint32_t AlignedMask8 = 0x00FFFFF8u;
constexpr uint32_t AlignedMask4 = 0x00FFFFFCu;

} // namespace

// With segments[6] = 0x00200000, address 0x06001234 gives 0x00201234. An extended address bypasses
// the table and keeps its top bit.
uint32_t RSP::fromSegmented(uint32_t address) const {
    if ((address & ExtendedAddressBit) != 0 && state->extendRDRAM) {
        return address;
    }
    return (address & SegmentOffsetMask) + segments[(address >> 24) & 0xFu];
}

uint32_t RSP::fromSegmentedMasked(uint32_t address) const {
    const uint32_t physical = fromSegmented(address);
    // The bit is tested on the sum, so a segment base can carry it as well: base 0x80800000 plus
    // 0x10 gives 0x00800010. Extended addresses are not aligned.
    if ((physical & ExtendedAddressBit) != 0 && state->extendRDRAM) {
        return physical & ExtendedAddressMask;
    }
    return physical & AlignedMask8;
}

// Differs from fromSegmentedMasked in keeping 4-byte steps: 0x00123457 becomes 0x00123454.
uint32_t RSP::fromSegmentedMasked4(uint32_t address) const {
    const uint32_t physical = fromSegmented(address);
    if ((physical & ExtendedAddressBit) != 0 && state->extendRDRAM) {
        return physical & ExtendedAddressMask;
    }
    return physical & AlignedMask4;
}

void RSP::setSegment(uint32_t index, uint32_t base) {
    segments[index & (SegmentCount - 1)] = base;
}

void RSP::setColorImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address) {
    // The address goes on unmasked, so alignment and a set extended bit are left to the RDP.
    state->rdp->setColorImage(fmt, siz, width, fromSegmented(address));
}

void RSP::setDepthImage(uint32_t address) {
    state->rdp->setDepthImage(fromSegmented(address));
}

void RSP::setTextureImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address) {
    state->rdp->setTextureImage(fmt, siz, width, fromSegmented(address));
}

} // namespace Vexo
