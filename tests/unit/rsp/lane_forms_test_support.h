#pragma once
// Comparing a signal command's scalar and SIMD forms: everything a command leaves
// behind (DMEM, the state it saved to RAM, the registers) and the first thing
// that differs, in words.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "signal_command_fixture.h"

namespace rsp_test {

struct CommandOutcome {
    GuestDmem dmem;
    std::vector<uint8_t> saved; // the voice's 32 state bytes in RAM
    rsp::audio::State registers{nullptr};
};

/// What differs between the two forms' outcomes, or "".
inline std::string describe_difference(const CommandOutcome& scalar, const CommandOutcome& simd) {
    for (uint32_t a = 0; a < dmem_bytes; ++a) {
        if (simd.dmem.u8(a) != scalar.dmem.u8(a)) {
            char where[64];
            std::snprintf(where, sizeof where, "DMEM 0x%03X: 0x%02X, scalar 0x%02X", a, simd.dmem.u8(a),
                          scalar.dmem.u8(a));
            return where;
        }
    }
    if (simd.saved != scalar.saved) {
        return "the state saved to RAM";
    }
    if (simd.registers.r != scalar.registers.r || simd.registers.v != scalar.registers.v ||
        simd.registers.accumulator != scalar.registers.accumulator) {
        return "the registers";
    }
    return "";
}

} // namespace rsp_test
