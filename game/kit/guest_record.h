#pragma once
// A view of one big-endian guest record in emulated RAM: typed fields at fixed
// offsets from its guest address, through the host-order word layout.
#include <bit>
#include <cstdint>

#include "trelic/abi.h"

namespace game::kit {

class GuestRecord {
public:
    GuestRecord(uint8_t* rdram, uint32_t address) : rdram_(rdram), address_(address) {}

    uint32_t address() const { return address_; }
    uint32_t field_address(uint32_t offset) const { return address_ + offset; }

    uint32_t u32(uint32_t offset) const { return trelic::mem_wu(rdram_, at(offset)); }
    int32_t s32(uint32_t offset) const { return trelic::mem_w(rdram_, at(offset)); }
    uint16_t u16(uint32_t offset) const { return trelic::mem_hu(rdram_, at(offset)); }
    int16_t s16(uint32_t offset) const { return trelic::mem_h(rdram_, at(offset)); }
    uint8_t u8(uint32_t offset) const { return trelic::mem_bu(rdram_, at(offset)); }
    int8_t s8(uint32_t offset) const { return trelic::mem_b(rdram_, at(offset)); }
    float f32(uint32_t offset) const { return std::bit_cast<float>(u32(offset)); }

    void set_u32(uint32_t offset, uint32_t value) const { trelic::mem_wu(rdram_, at(offset)) = value; }
    void set_s32(uint32_t offset, int32_t value) const { trelic::mem_w(rdram_, at(offset)) = value; }
    void set_u16(uint32_t offset, uint16_t value) const { trelic::mem_hu(rdram_, at(offset)) = value; }
    void set_u8(uint32_t offset, uint8_t value) const { trelic::mem_bu(rdram_, at(offset)) = value; }
    void set_f32(uint32_t offset, float value) const { set_u32(offset, std::bit_cast<uint32_t>(value)); }

private:
    gpr at(uint32_t offset) const { return trelic::sign_extend_word(address_ + offset); }

    uint8_t* rdram_;
    uint32_t address_;
};

} // namespace game::kit
