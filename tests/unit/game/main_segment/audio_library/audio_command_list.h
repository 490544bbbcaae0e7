#pragma once
// Reading an audio command list back from emulated RAM for comparison with tables of
// expected (w0, w1) pairs.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "emulated_ram.h"

namespace test {

struct AudioCommand {
    uint32_t w0;
    uint32_t w1;
    bool operator==(const AudioCommand&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const AudioCommand& command) {
    return out << std::hex << "{0x" << command.w0 << ", 0x" << command.w1 << "}" << std::dec;
}

inline std::vector<AudioCommand> read_commands(const EmulatedRam& ram, uint32_t start, uint32_t end) {
    std::vector<AudioCommand> commands;
    for (uint32_t at = start; at < end; at += 8) {
        commands.push_back({ram.read_u32(at), ram.read_u32(at + 4)});
    }
    return commands;
}

} // namespace test
