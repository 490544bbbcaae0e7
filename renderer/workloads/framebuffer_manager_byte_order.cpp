#include "renderer/workloads/framebuffer_manager_byte_order.h"

#include <cstring>

namespace Vexo {

namespace {

uint32_t swapWord(uint32_t value) {
    return ((value & 0xFFu) << 24) | ((value & 0xFF00u) << 8) | ((value >> 8) & 0xFF00u) | (value >> 24);
}

} // namespace

void copyToConsoleOrder(const uint8_t* src, uint32_t skip, uint32_t length, uint32_t readable,
                        std::vector<uint8_t>& hostBytes) {
    if (hostBytes.size() < length) {
        hostBytes.resize(length);
    }
    if (skip != 0) {
        // Data that starts inside a word: each byte from its mirrored place in its word.
        for (uint32_t byte = 0; byte < length; ++byte) {
            const uint32_t from = (skip + byte) ^ 3;
            hostBytes[byte] = from < readable ? src[from] : 0;
        }
        return;
    }
    const uint32_t wholeWords = length / 4;
    for (uint32_t word = 0; word < wholeWords; ++word) {
        uint32_t value = 0;
        std::memcpy(&value, src + word * 4, sizeof(value));
        value = swapWord(value);
        std::memcpy(hostBytes.data() + word * 4, &value, sizeof(value));
    }
    for (uint32_t byte = wholeWords * 4; byte < length; ++byte) {
        const uint32_t from = byte ^ 3;
        hostBytes[byte] = from < readable ? src[from] : 0;
    }
}

uint32_t copyRAMToConsoleOrder(const uint8_t* rdram, uint32_t address, uint64_t length,
                               std::vector<uint8_t>& hostBytes) {
    const uint32_t inside = rdramBytesFrom(address, length);
    if (inside == 0) {
        return 0;
    }
    const uint32_t wordStart = address & ~3u;
    copyToConsoleOrder(rdram + wordStart, address - wordStart, inside, FramebufferRDRAMSize - wordStart, hostBytes);
    return inside;
}

uint32_t writeConsoleOrderToRAM(uint8_t* rdram, uint32_t address, const uint8_t* src, uint64_t length) {
    const uint32_t inside = rdramBytesFrom(address, length);
    if ((address & 3) != 0) {
        // MENDED: rows that start inside a word go byte by byte to their mirrored places; they came out byte-swapped.
        for (uint32_t byte = 0; byte < inside; ++byte) {
            rdram[(address + byte) ^ 3] = src[byte];
        }
        return inside;
    }
    uint8_t* destination = rdram + address;
    const uint32_t wholeWords = inside / 4;
    for (uint32_t word = 0; word < wholeWords; ++word) {
        uint32_t value = 0;
        std::memcpy(&value, src + word * 4, sizeof(value));
        value = swapWord(value);
        std::memcpy(destination + word * 4, &value, sizeof(value));
    }
    // The rest of a partial last word keeps what the CPU or an earlier readback left.
    const uint32_t tailStart = wholeWords * 4;
    const uint32_t room = FramebufferRDRAMSize - address - tailStart;
    for (uint32_t byte = 0; tailStart + byte < inside; ++byte) {
        const uint32_t to = byte ^ 3;
        if (to < room) {
            destination[tailStart + to] = src[tailStart + byte];
        }
    }
    return inside;
}

} // namespace Vexo
