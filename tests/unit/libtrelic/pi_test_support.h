#pragma once
// Helpers for the PI tests: a ROM image of irregular bytes, raw views of emulated RAM
// that do not go through the runtime's accessors, and counting of PI messages.
#include <cstdint>
#include <vector>

#include "emulated_ram.h"
#include "pallix/external_messages.h"

namespace pi_test {

/// A ROM image of `size` irregular bytes (no two neighbours alike, no zero runs).
inline std::vector<uint8_t> make_rom(size_t size) {
    std::vector<uint8_t> rom(size);
    uint32_t state = 0x9E3779B9u;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        rom[i] = static_cast<uint8_t>((state >> 24) | 1u);
    }
    return rom;
}

/// The host byte that holds guest byte `address`: emulated RAM keeps aligned words in
/// host (little-endian) order, so byte k of a big-endian word sits at offset k ^ 3.
inline uint8_t& raw_guest_byte(const test::EmulatedRam& ram, uint32_t address) {
    return ram.rdram()[(address - 0x80000000u) ^ 3u];
}

inline std::vector<uint8_t> raw_guest_bytes(const test::EmulatedRam& ram, uint32_t address, uint32_t count) {
    std::vector<uint8_t> bytes(count);
    for (uint32_t i = 0; i < count; ++i) {
        bytes[i] = raw_guest_byte(ram, address + i);
    }
    return bytes;
}

inline void fill_raw(const test::EmulatedRam& ram, uint32_t address, uint32_t count, uint8_t value) {
    for (uint32_t i = 0; i < count; ++i) {
        raw_guest_byte(ram, address + i) = value;
    }
}

/// Takes every posted message and returns those for `queue` (other tests' late
/// messages are dropped).
inline std::vector<pallix::QueuedMessage> take_messages_for(uint32_t queue) {
    std::vector<pallix::QueuedMessage> mine;
    pallix::QueuedMessage message{};
    while (pallix::try_take_external_message(message)) {
        if (message.mq == queue) {
            mine.push_back(message);
        }
    }
    return mine;
}

inline bool pi_requeue_flag() {
    return (pallix::get_message_requeue_flags() >> static_cast<uint32_t>(pallix::ExternalMessageKind::PI)) & 1u;
}

} // namespace pi_test
