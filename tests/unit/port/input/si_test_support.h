#pragma once
// Helpers of the SI tests: PIF command blocks laid out as the game's pak code
// writes them, a process set up with a configuration folder and connected
// ports, and a failure tally for scenarios that run in a process of their own.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <array>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "emulated_ram.h"
#include "qev/input/input_config.h"
#include "qev/input/port_pad_state.h"
#include "qev/input/si_emulation.h"

namespace si_test {

constexpr uint32_t block_address = 0x80100000u;

/// Counts failed checks and prints each; the scenario's exit status reports them.
class Tally {
public:
    void check(bool ok, const char* format, ...) {
        if (ok) {
            return;
        }
        ++failures_;
        va_list args;
        va_start(args, format);
        std::vfprintf(stderr, format, args);
        va_end(args);
        std::fputc('\n', stderr);
    }
    [[noreturn]] void finish(const std::filesystem::path& remove_root = {}) {
        std::fflush(stderr);
        if (!remove_root.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(remove_root, ignored); // exit skips destructors
        }
        std::exit(failures_ == 0 ? 0 : 1);
    }

private:
    int failures_ = 0;
};

/// Ports 0..3 connected as `connected` says, every port with `pak`.
inline void connect_ports(std::initializer_list<bool> connected, qev::input_config::PakType pak) {
    qev::input_config::InputConfig config;
    std::array<qev::PortPadState, 4> states{};
    uint32_t port = 0;
    for (bool on : connected) {
        config.ports[port].connected = on;
        config.ports[port].pak = pak;
        states[port] = qev::pack_port_pad_state(0, 0, 0, on);
        ++port;
    }
    qev::input_config::apply_input_config(config);
    qev::store_port_pad_states(states, states);
}

/// Runs the SI transfer as the game does: the write direction, then the read
/// direction that answers the block.
inline void transfer(test::EmulatedRam& ram, uint32_t block = block_address) {
    test::call(ram.rdram(), &qev::si_raw_start_dma, {1, block});
    test::call(ram.rdram(), &qev::si_raw_start_dma, {0, block});
}

inline void clear_block(test::EmulatedRam& ram, uint32_t block = block_address) { ram.fill(block, 64, 0); }

/// A padded pak command on channel `c`: c zero bytes, lead 0xFF, tx, rx, command,
/// address, 32 data bytes, CRC. Returns the guest address of the lead byte.
inline uint32_t padded_pak_command(test::EmulatedRam& ram, uint32_t c, bool write, uint16_t address,
                                   const std::vector<uint8_t>& data = std::vector<uint8_t>(32, 0)) {
    clear_block(ram);
    const uint32_t lead = block_address + c;
    ram.write_bytes(lead, {0xFF, static_cast<uint8_t>(write ? 0x23 : 3), static_cast<uint8_t>(write ? 1 : 0x21),
                           static_cast<uint8_t>(write ? 3 : 2), static_cast<uint8_t>(address >> 8),
                           static_cast<uint8_t>(address & 0xFF)});
    ram.write_bytes(lead + 6, data);
    return lead;
}

/// A direct pak command on channel `ch`: ch zero bytes, then tx, rx, command,
/// address, data, CRC. Returns the address of its (virtual) lead byte, one before tx.
inline uint32_t direct_pak_command(test::EmulatedRam& ram, uint32_t ch, bool write, uint16_t address,
                                   const std::vector<uint8_t>& data = std::vector<uint8_t>(32, 0)) {
    clear_block(ram);
    const uint32_t tx = block_address + ch;
    ram.write_bytes(tx, {static_cast<uint8_t>(write ? 0x23 : 3), static_cast<uint8_t>(write ? 1 : 0x21),
                         static_cast<uint8_t>(write ? 3 : 2), static_cast<uint8_t>(address >> 8),
                         static_cast<uint8_t>(address & 0xFF)});
    ram.write_bytes(tx + 5, data);
    return tx - 1;
}

inline std::vector<uint8_t> bytes_of(uint8_t value) { return std::vector<uint8_t>(32, value); }

} // namespace si_test
