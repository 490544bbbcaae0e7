/*
 * Binds the RAM pointer and a record's guest address once, so that callers name a field by its
 * byte offset alone. Each accessor adds the offset and hands the sum to guest_memory.h. The view
 * holds no copy of the record, so a read gives what guest memory holds at that moment.
 */
#pragma once
// A view of one big-endian guest record in emulated RAM: typed fields at fixed
// offsets from its guest address, through the host-order word layout.
#include <cstdint>

#include "game/kit/guest_memory.h"

namespace game::kit {

class GuestRecord {
public:
    GuestRecord(uint8_t* rdram, uint32_t address) : rdram_(rdram), address_(address) {}

    uint32_t address() const { return address_; }
    uint32_t field_address(uint32_t offset) const { return address_ + offset; }

    // With the record at 0x80001000, u32(8) reads the word at 0x80001008. The sum must be
    // 4-aligned for words and floats, 2-aligned for halves.
    uint32_t u32(uint32_t offset) const { return guest_word(rdram_, address_ + offset); }
    int32_t s32(uint32_t offset) const { return guest_s32(rdram_, address_ + offset); }
    uint16_t u16(uint32_t offset) const { return guest_u16(rdram_, address_ + offset); }
    int16_t s16(uint32_t offset) const { return guest_s16(rdram_, address_ + offset); }
    uint8_t u8(uint32_t offset) const { return guest_u8(rdram_, address_ + offset); }
    int8_t s8(uint32_t offset) const { return guest_s8(rdram_, address_ + offset); }
    float f32(uint32_t offset) const { return guest_f32(rdram_, address_ + offset); }

    // The setters are const because they change guest memory, not the view.
    void set_u32(uint32_t offset, uint32_t value) const { guest_word(rdram_, address_ + offset) = value; }
    void set_s32(uint32_t offset, int32_t value) const {
        // The cast keeps the bits: -1 is stored as 0xFFFFFFFF, and s32 reads -1 back.
        guest_word(rdram_, address_ + offset) = static_cast<uint32_t>(value);
    }
    void set_u16(uint32_t offset, uint16_t value) const { guest_put_u16(rdram_, address_ + offset, value); }
    void set_u8(uint32_t offset, uint8_t value) const { guest_put_u8(rdram_, address_ + offset, value); }
    void set_f32(uint32_t offset, float value) const { guest_put_f32(rdram_, address_ + offset, value); }

private:
    uint8_t* rdram_;
    uint32_t address_;
};

} // namespace game::kit
