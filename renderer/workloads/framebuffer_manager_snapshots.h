#pragma once
// Copies of framebuffer bytes taken while a frame was interpreted, so that the
// workload thread can later draw what the game had in RDRAM at that moment. One store
// per workload; its byte vector keeps its capacity from frame to frame.
#include <cstdint>
#include <optional>
#include <vector>

namespace Vexo {

class RAMSnapshotStore {
public:
    struct Entry {
        uint32_t pairIndex = 0;
        uint32_t address = 0;
        uint32_t offset = 0; // into the store's bytes
        uint32_t length = 0;
    };

    void reset();
    void store(uint32_t pairIndex, uint32_t address, const uint8_t* src, uint32_t length);
    /// Stores the RDRAM bytes of `length` bytes from `address` under that address, from
    /// the start of the word it lies in (the first bytes of a row inside a word lie
    /// mirrored before it) and never past RDRAM.
    void storeFromWord(uint32_t pairIndex, uint32_t address, const uint8_t* rdram, uint64_t length);
    /// The newest copy of `address` taken at or before `pairIndex`.
    std::optional<Entry> find(uint32_t pairIndex, uint32_t address) const;
    const uint8_t* data(const Entry& entry) const { return bytes.data() + entry.offset; }

    uint32_t usedBytes = 0;
    std::vector<uint8_t> bytes;
    std::vector<Entry> entries; // insertion order
};

} // namespace Vexo
