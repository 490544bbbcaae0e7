#include "renderer/interpreter/blender_analysis.h"

#include <algorithm>

namespace Vexo {

namespace {

constexpr uint32_t ForceBlendBit = 1u << 14;

// The blender's selectors of one cycle: P and M pick a colour (1 = memory), A and B
// its weights (3 = constant, B = 0 the complement of A).
struct Selectors {
    uint32_t p;
    uint32_t a;
    uint32_t m;
    uint32_t b;
};

Selectors selectors(uint32_t low, uint32_t cycle) {
    const uint32_t shift = cycle == 0 ? 2 : 0;
    return {(low >> (28 + shift)) & 3, (low >> (24 + shift)) & 3, (low >> (20 + shift)) & 3,
            (low >> (16 + shift)) & 3};
}

bool passesThrough(const Selectors& s) {
    return s.a == 3 || s.b == 3 || (s.p == s.m && s.b == 0);
}

} // namespace

BlenderAnalysis analyzeBlender(uint64_t otherModes) {
    BlenderAnalysis result;
    const auto low = static_cast<uint32_t>(otherModes);
    const auto high = static_cast<uint32_t>(otherModes >> 32);
    const uint32_t cycleType = (high >> 20) & 3;
    int32_t passes = cycleType == 1 ? 2 : (cycleType == 0 ? 1 : 0);
    if ((low & ForceBlendBit) == 0) {
        passes = std::max(passes - 1, 0);
    }
    if (passes == 0) {
        result.fastPath = true;
        return result;
    }

    const Selectors c0 = selectors(low, 0);
    bool x = false;
    bool y = false;
    if (passesThrough(c0)) {
        result.cycle0Passthrough = true;
        x = true;
    } else {
        y = true;
        if (c0.b == 0) {
            x = true;
        } else {
            result.cycle0Blends = true;
        }
    }
    result.cycle0ReadsMemory = c0.p == 1 || c0.m == 1;
    const bool r0 = result.cycle0ReadsMemory;

    const Selectors c1 = selectors(low, 1);
    if (passes == 2) {
        if (passesThrough(c1)) {
            result.cycle1Passthrough = true;
        } else if (c1.b != 0) {
            result.cycle1Blends = true;
        }
        result.cycle1ReadsMemory = c1.p == 1 || c1.m == 1;
    }

    const bool slow = (r0 && !x) ||
                      (passes == 2 && ((r0 && x && y) || (result.cycle1Blends && result.cycle1ReadsMemory)));
    result.fastPath = !slow;
    if (slow && passes == 2) {
        if (c0.m == 1 && c1.m == 1 && c0.p == 0 && c1.p == 0 && c0.a == 0 && c1.a == 0 && c0.b == 0 &&
            c1.b == 0) {
            result.specialCase = 1;
        } else if (c0.m == 1 && c1.m == 1 && c1.b == 0 && c0.b == 0 && c1.p == 0 && c0.p != 1) {
            result.specialCase = 2;
        }
    }
    return result;
}

} // namespace Vexo
