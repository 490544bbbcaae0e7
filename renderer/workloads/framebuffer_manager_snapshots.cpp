/*
 * Appends each snapshot to one shared byte vector and records its place as an offset, so entries
 * stay valid when the vector grows, while pointers from data() do not.
 */
#include "renderer/workloads/framebuffer_manager_snapshots.h"

#include <algorithm>
#include <cstring>

#include "renderer/workloads/framebuffer_manager_byte_order.h"

namespace Vexo {

void RAMSnapshotStore::reset() {
    usedBytes = 0;
    entries.clear();
}

void RAMSnapshotStore::store(uint32_t pairIndex, uint32_t address, const uint8_t* src, uint32_t length) {
    const uint32_t offset = usedBytes;
    usedBytes += length;
    if (bytes.size() < usedBytes) {
        // Grows to one and a half times the need: 1000 used bytes give 1500, so small stores that
        // follow need no resize.
        bytes.resize(uint64_t{usedBytes} * 3 / 2);
    }
    if (length != 0) {
        std::memcpy(bytes.data() + offset, src, length);
    }
    entries.push_back(Entry{pairIndex, address, offset, length});
}

void RAMSnapshotStore::storeFromWord(uint32_t pairIndex, uint32_t address, const uint8_t* rdram, uint64_t length) {
    const uint32_t wordStart = address & ~3u;
    const uint32_t inside = rdramBytesFrom(wordStart, length + (address - wordStart));
    store(pairIndex, address, rdram + std::min(wordStart, FramebufferRDRAMSize), inside);
}

std::optional<RAMSnapshotStore::Entry> RAMSnapshotStore::find(uint32_t pairIndex, uint32_t address) const {
    // Searches from the last entry stored, so a repeated address yields its latest qualifying
    // copy.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->address == address && it->pairIndex <= pairIndex) {
            return *it;
        }
    }
    return std::nullopt;
}

} // namespace Vexo
