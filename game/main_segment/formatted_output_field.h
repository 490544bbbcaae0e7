#pragma once
// The field record that the formatted-output engine and the digit converters share
// (a big-endian guest record on the engine's stack): the argument, where the field's
// characters are, and the counts of its pieces. Also the walk over the caller's
// variable arguments that both share.
#include <cstdint>

#include "game/kit/guest_memory.h"

namespace game::main_segment::print_field {

constexpr uint32_t value = 0;       // 8 bytes: a 64-bit integer or a double
constexpr uint32_t text = 8;        // guest address of the digits or of the %s string
constexpr uint32_t lead_len = 12;   // s32: prefix characters in the prefix buffer
constexpr uint32_t lead_zeros = 16; // s32
constexpr uint32_t body_len = 20;   // s32: characters taken from `text`
constexpr uint32_t body_zeros = 24; // s32
constexpr uint32_t tail_len = 28;   // s32: characters taken from `text` + body_len
constexpr uint32_t tail_zeros = 32; // s32
constexpr uint32_t precision = 36;  // s32; -1 when none was given
constexpr uint32_t width = 40;      // s32; 0 when none was given
constexpr uint32_t nchar = 44;      // s32: characters emitted so far by this call
constexpr uint32_t flags = 48;      // u32
constexpr uint32_t qualifier = 52;  // byte: 0, 'h', 'l' or 'L'
constexpr uint32_t record_bytes = 56;

/// Flag bits.
constexpr uint32_t flag_space = 0x01;
constexpr uint32_t flag_plus = 0x02;
constexpr uint32_t flag_left = 0x04;
constexpr uint32_t flag_alternate = 0x08;
constexpr uint32_t flag_zero = 0x10;

/// The prefix buffer: prefix characters, then the converted digits.
constexpr uint32_t prefix_buffer_bytes = 32;

/// The caller's argument slots, walked through the address held in a guest variable.
class ArgumentList {
public:
    ArgumentList(uint8_t* rdram, uint32_t variable) : rdram_(rdram), variable_(variable) {}

    uint32_t word() {
        const uint32_t at = (cursor() + 3u) & ~3u;
        set_cursor(at + 4);
        return kit::guest_word(rdram_, at);
    }

    int64_t sign_extended_word() { return static_cast<int32_t>(word()); }

    uint64_t doubleword() {
        const uint32_t at = (cursor() + 7u) & ~7u;
        set_cursor(at + 8);
        return kit::guest_doubleword(rdram_, at);
    }

private:
    uint32_t cursor() const { return kit::guest_word(rdram_, variable_); }
    void set_cursor(uint32_t at) const { kit::guest_word(rdram_, variable_) = at; }

    uint8_t* rdram_;
    uint32_t variable_;
};

} // namespace game::main_segment::print_field
