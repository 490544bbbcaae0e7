#pragma once
// A reading position over an asset's bytes in RAM that never passes their end: values
// are big-endian and packed (no alignment), as the terrain files store them. A read
// that would pass the end reads nothing, returns 0 and marks the cursor overrun, so a
// loader checks once, after a group of reads, whether the file held them.
#include <bit>
#include <cstdint>

#include "game/kit/guest_memory.h"

namespace game::engine::terrain {

class AssetCursor {
public:
    AssetCursor(uint8_t* rdram, uint32_t address, uint32_t size) : rdram_(rdram), at_(address), end_(address + size) {}

    uint8_t u8() { return take(1) ? kit::guest_u8(rdram_, at_ - 1) : 0; }
    uint16_t u16() { return take(2) ? kit::guest_be16(rdram_, at_ - 2) : 0; }
    int16_t s16() { return static_cast<int16_t>(u16()); }
    uint32_t u32() { return take(4) ? kit::guest_be32(rdram_, at_ - 4) : 0; }
    float f32() { return std::bit_cast<float>(u32()); }
    /// The address of the next `bytes` bytes, which the cursor passes; 0 when they are not all there.
    uint32_t span(uint32_t bytes) { return take(bytes) ? at_ - bytes : 0; }

    uint32_t address() const { return at_; }
    uint32_t remaining() const { return end_ - at_; }
    bool overrun() const { return overrun_; }

private:
    bool take(uint32_t bytes) {
        if (overrun_ || bytes > end_ - at_) {
            overrun_ = true;
            return false;
        }
        at_ += bytes;
        return true;
    }

    uint8_t* rdram_;
    uint32_t at_;
    uint32_t end_;
    bool overrun_ = false;
};

} // namespace game::engine::terrain
