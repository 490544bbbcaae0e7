#pragma once
// One frame's recorded work: its framebuffer pairs with their draw calls and the
// counters the display-list interpreter keeps in it.
#include <cstdint>
#include <vector>

#include "workloads/framebuffer_pair.h"

namespace Vexo {

struct Workload {
    std::vector<FramebufferPair> fbPairs;
    uint32_t fbPairCount = 0;       // pairs in use (the list keeps earlier frames' records)
    uint32_t fbPairEndedCount = 0;  // pairs ended so far
    uint32_t drawCallCount = 0;     // incremented per closed draw call
    uint32_t vertexTestZIndexCount = 0;

    /// The last framebuffer pair in use, 0 when there is none.
    uint32_t currentFramebufferPairIndex() const { return fbPairCount == 0 ? 0 : fbPairCount - 1; }

    bool allFramebufferPairsEnded() const { return fbPairEndedCount >= fbPairCount; }

    /// Reuses the last pair when it recorded nothing, otherwise opens a new one.
    void addFramebufferPair(uint32_t colorAddress, uint8_t colorFmt, uint8_t colorSiz, uint16_t colorWidth,
                            uint32_t depthAddress) {
        const bool reuseLast = fbPairCount > 0 && fbPairs[fbPairCount - 1].drawCallCount == 0;
        if (!reuseLast) {
            if (fbPairCount == fbPairs.size()) {
                fbPairs.emplace_back();
            } else {
                fbPairs[fbPairCount] = FramebufferPair();
            }
            ++fbPairCount;
        }
        FramebufferPair& pair = fbPairs[fbPairCount - 1];
        pair.colorImage = {colorAddress, colorFmt, colorSiz, colorWidth};
        pair.depthImageAddress = depthAddress;
    }
};

} // namespace Vexo
