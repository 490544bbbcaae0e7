#pragma once
// Framebuffer bytes between RDRAM's layout (each 32-bit word a host-order integer)
// and the console's big-endian byte order that the GPU transfers read and write.
// Both directions stay inside RDRAM whatever extent a display list asked for.
#include <cstdint>
#include <vector>

namespace Vexo {

constexpr uint32_t FramebufferRDRAMSize = 0x800000;

/// How many of `length` bytes from `address` lie inside RDRAM.
constexpr uint32_t rdramBytesFrom(uint32_t address, uint64_t length) {
    if (address >= FramebufferRDRAMSize) {
        return 0;
    }
    const uint64_t room = FramebufferRDRAMSize - address;
    return static_cast<uint32_t>(length < room ? length : room);
}

/// Copies `length` bytes of RDRAM from `address` into `hostBytes` in console byte
/// order, growing it (zero-filled) when it is shorter; returns the bytes copied.
uint32_t copyRAMToConsoleOrder(const uint8_t* rdram, uint32_t address, uint64_t length,
                               std::vector<uint8_t>& hostBytes);

/// The words a readback of `length` bytes at `address` only partly covers, saved before
/// the readback overwrites them so that their other bytes can be kept.
struct ReadbackEdges {
    uint32_t address = 0;
    uint32_t length = 0;  // bytes written, already clamped to RDRAM
    uint8_t tail[4] = {}; // the last, partly written word as it was
};

/// Saves the edges of a readback of `length` bytes at `address`.
ReadbackEdges saveReadbackEdges(const uint8_t* rdram, uint32_t address, uint64_t length);

/// Converts the bytes a readback wrote in console order at `edges.address` back to
/// RDRAM layout: whole words are swapped; the bytes of a last word written only in
/// part are merged into what the word held before, byte i going to position i ^ 3.
void convertReadbackToRAM(uint8_t* rdram, const ReadbackEdges& edges);

} // namespace Vexo
