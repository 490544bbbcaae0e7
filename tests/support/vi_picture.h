#pragma once
// The video interface's registers for the usual test picture: an NTSC screen of 320 x 240
// in 16 bits, no gamma and no divot unless `status` asks for them.
#include <cstdint>

#include "renderer/common/vi.h"

namespace test {

/// The screen whose first row starts at `address`.
inline Vexo::VI picture320x240(uint32_t address, uint32_t status = 0x3202) {
    Vexo::VI vi;
    vi.status = status;
    vi.origin = address + 640;
    vi.width = 320;
    vi.hStart = (108u << 16) | 748u;
    vi.vStart = (37u << 16) | 511u;
    vi.xScale = 0x200;
    vi.yScale = 0x400;
    return vi;
}

} // namespace test
