#pragma once
// Lane arithmetic of the vector unit's fixed-point products on 16-bit lanes with
// a 48-bit accumulator, shared by the signal commands, and the range check of the
// buffers the mixing commands (envelope mix, mix, pole filter) walk.
#include <cstdint>

#include "rsp/audio_microcode_state.h"

namespace rsp::audio::mixing {

constexpr int16_t saturate16(int64_t value) {
    if (value > INT16_MAX) {
        return INT16_MAX;
    }
    if (value < INT16_MIN) {
        return INT16_MIN;
    }
    return static_cast<int16_t>(value);
}

/// The accumulator's upper 32 bits, clamped to a lane (arithmetic shift: floor).
constexpr int16_t accumulator_high(int64_t accumulator) { return saturate16(accumulator >> 16); }

/// The accumulator's low 16 bits as a lane reads them: pinned to 0xFFFF or 0
/// when the upper part does not fit in 16 bits.
constexpr uint16_t accumulator_low_clamped(int64_t accumulator) {
    const int64_t high = accumulator >> 16;
    if (high > INT16_MAX) {
        return 0xFFFF;
    }
    if (high < INT16_MIN) {
        return 0;
    }
    return static_cast<uint16_t>(accumulator);
}

/// 2ab: one fractional product, without the rounding term.
constexpr int64_t fractional_product(int16_t a, int16_t b) { return 2 * static_cast<int64_t>(a) * b; }

/// Rounded fractional multiply: a × b with both read as fractions of 0x8000.
constexpr int16_t fractional_multiply(int16_t a, int16_t b) {
    return accumulator_high(fractional_product(a, b) + 0x8000);
}

/// A bus sample after adding x × volume to it, its old value weighted by `existing_weight`.
constexpr int16_t mix_sample(int16_t bus, int16_t existing_weight, int16_t x, int16_t volume) {
    return accumulator_high(fractional_product(bus, existing_weight) + 0x8000 + fractional_product(x, volume));
}

/// Mixing commands only wrap around DMEM when a list is malformed: the game's
/// buffers lie in the sample area, and anything else overwrites registers,
/// codebook or scratch. The wrap itself is what the hardware does; this only says so.
inline void report_if_outside_sample_area(const char* command, const char* buffer, uint32_t address,
                                          uint32_t bytes) {
    const uint32_t start = address & dmem_address_mask;
    if (start < dmem_buffer_base || start + static_cast<uint64_t>(bytes) > dmem_state_scratch) {
        report_bad_command_list("%s: %s buffer of %u bytes at DMEM 0x%03X lies outside the sample area", command,
                                buffer, bytes, start);
    }
}

} // namespace rsp::audio::mixing
