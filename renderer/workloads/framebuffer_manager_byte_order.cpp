#include "workloads/framebuffer_manager_byte_order.h"

#include <cstring>

namespace Vexo {

namespace {

uint32_t swapWord(uint32_t value) {
    return ((value & 0xFFu) << 24) | ((value & 0xFF00u) << 8) | ((value >> 8) & 0xFF00u) | (value >> 24);
}

} // namespace

uint32_t copyRAMToConsoleOrder(const uint8_t* rdram, uint32_t address, uint64_t length,
                               std::vector<uint8_t>& hostBytes) {
    const uint32_t inside = rdramBytesFrom(address, length);
    if (hostBytes.size() < inside) {
        hostBytes.resize(inside);
    }
    const uint8_t* source = rdram + address;
    const uint32_t wholeWords = inside / 4;
    for (uint32_t word = 0; word < wholeWords; ++word) {
        uint32_t value = 0;
        std::memcpy(&value, source + word * 4, sizeof(value));
        value = swapWord(value);
        std::memcpy(hostBytes.data() + word * 4, &value, sizeof(value));
    }
    // A last word the copy only partly covers: its bytes lie mirrored in the host word.
    const uint32_t available = FramebufferRDRAMSize - address;
    for (uint32_t byte = wholeWords * 4; byte < inside; ++byte) {
        const uint32_t from = byte ^ 3;
        hostBytes[byte] = from < available ? source[from] : 0;
    }
    return inside;
}

ReadbackEdges saveReadbackEdges(const uint8_t* rdram, uint32_t address, uint64_t length) {
    ReadbackEdges edges;
    edges.address = address;
    edges.length = rdramBytesFrom(address, length);
    const uint32_t tailStart = edges.length & ~3u;
    if (tailStart != edges.length) {
        const uint32_t available = FramebufferRDRAMSize - address - tailStart;
        std::memcpy(edges.tail, rdram + address + tailStart, available < 4 ? available : 4);
    }
    return edges;
}

void convertReadbackToRAM(uint8_t* rdram, const ReadbackEdges& edges) {
    uint8_t* destination = rdram + edges.address;
    const uint32_t wholeWords = edges.length / 4;
    for (uint32_t word = 0; word < wholeWords; ++word) {
        uint32_t value = 0;
        std::memcpy(&value, destination + word * 4, sizeof(value));
        value = swapWord(value);
        std::memcpy(destination + word * 4, &value, sizeof(value));
    }
    const uint32_t tailStart = wholeWords * 4;
    const uint32_t tailLength = edges.length - tailStart;
    if (tailLength == 0) {
        return;
    }
    uint8_t merged[4];
    std::memcpy(merged, edges.tail, sizeof(merged));
    for (uint32_t byte = 0; byte < tailLength; ++byte) {
        merged[byte ^ 3] = destination[tailStart + byte];
    }
    const uint32_t available = FramebufferRDRAMSize - edges.address - tailStart;
    std::memcpy(destination + tailStart, merged, available < 4 ? available : 4);
}

} // namespace Vexo
