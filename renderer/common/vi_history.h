#pragma once
// The last three VI snapshots that showed something new, each with the framebuffer
// width it was shown with, and how many fields each of the last three game frames
// stayed on screen: from those the game's frame rate is estimated.
#include <array>
#include <cstdint>

#include "renderer/common/vi.h"

namespace Vexo {

struct VIHistory {
    struct Entry {
        VI vi;
        uint32_t width = 0;
    };

    std::array<Entry, 3> entries{};
    std::array<uint32_t, 3> fieldCounts{};
    int32_t index = 0;      // entry last written; the first push writes slot 1
    int32_t countIndex = 0; // count last written

    void push(const VI& vi, uint32_t width) {
        index = (index + 1) % 3;
        entries[static_cast<size_t>(index)] = Entry{vi, width};
    }

    void pushFieldCount(uint32_t count) {
        countIndex = (countIndex + 1) % 3;
        fieldCounts[static_cast<size_t>(countIndex)] = count;
    }

    const Entry& current() const { return entries[static_cast<size_t>(index)]; }

    /// 60 divided by the fields per frame when the last three frames lasted equally long;
    /// 0 when they did not or nothing was counted.
    uint32_t rateFromFieldCounts() const {
        const uint32_t first = fieldCounts[0];
        if (first == 0 || fieldCounts[1] != first || fieldCounts[2] != first) {
            return 0;
        }
        return 60 / first;
    }
};

} // namespace Vexo
