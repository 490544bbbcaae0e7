/*
 * Sorts a draw call's blender settings into what fixed-function blending can express and what it
 * cannot. It first counts the blender passes that really run, then classifies each one by its four
 * selectors, and finally combines the two into the fast path or a special case. The result depends
 * on the argument alone.
 */
#include "renderer/interpreter/blender_analysis.h"

#include <algorithm>

#include "renderer/common/console_graphics.h"

namespace Vexo {

namespace {

constexpr uint32_t ForceBlendBit = rcp::FORCE_BL;
constexpr uint32_t ColorIn = rcp::G_BL_CLR_IN;
constexpr uint32_t Memory = rcp::G_BL_CLR_MEM;
constexpr uint32_t AlphaIn = rcp::G_BL_A_IN;
constexpr uint32_t OneMinusA = rcp::G_BL_1MA;
constexpr uint32_t Zero = rcp::G_BL_0;

// The blender's selectors of one cycle: P and M pick a colour, A and B their weights.
struct Selectors {
    uint32_t p;
    uint32_t a;
    uint32_t m;
    uint32_t b;
};

// `cycle` counts from 0 here, while `rcp::blenderCycle` is asked with 1 or 2.
Selectors selectors(uint32_t low, uint32_t cycle) {
    const rcp::BlenderCycle fields = rcp::blenderCycle(cycle + 1);
    return {fields.p.of(low), fields.a.of(low), fields.m.of(low), fields.b.of(low)};
}

bool passesThrough(const Selectors& s) {
    // Besides a zero weight, the same colour on both sides passes: P x A + P x (1 - A) is P again.
    return s.a == Zero || s.b == Zero || (s.p == s.m && s.b == OneMinusA);
}

} // namespace

BlenderAnalysis analyzeBlender(uint64_t otherModes) {
    BlenderAnalysis result;
    const auto low = static_cast<uint32_t>(otherModes);
    const auto high = static_cast<uint32_t>(otherModes >> 32);
    const uint32_t cycleType = high & rcp::OtherModeH::CycleType.mask();
    // Copy and fill modes run no blender pass at all.
    int32_t passes = cycleType == rcp::G_CYC_2CYCLE ? 2 : (cycleType == rcp::G_CYC_1CYCLE ? 1 : 0);
    if ((low & ForceBlendBit) == 0) {
        // Without the force bit the last pass is dropped: two-cycle mode keeps one pass, one-cycle
        // mode none.
        passes = std::max(passes - 1, 0);
    }
    if (passes == 0) {
        result.fastPath = true;
        return result;
    }

    const Selectors c0 = selectors(low, 0);
    // `x` means that cycle 0 passes through or weighs M by 1 - A; `y` means that it does not pass
    // through. Both together are the ordinary 1 - A mix, which sets neither `cycle0Passthrough`
    // nor `cycle0Blends`.
    bool x = false;
    bool y = false;
    if (passesThrough(c0)) {
        result.cycle0Passthrough = true;
        x = true;
    } else {
        y = true;
        if (c0.b == OneMinusA) {
            x = true;
        } else {
            result.cycle0Blends = true;
        }
    }
    result.cycle0ReadsMemory = c0.p == Memory || c0.m == Memory;
    const bool r0 = result.cycle0ReadsMemory;

    const Selectors c1 = selectors(low, 1);
    // With a single pass the cycle 1 flags stay false, whatever its selectors say.
    if (passes == 2) {
        if (passesThrough(c1)) {
            result.cycle1Passthrough = true;
        } else if (c1.b != OneMinusA) {
            result.cycle1Blends = true;
        }
        result.cycle1ReadsMemory = c1.p == Memory || c1.m == Memory;
    }

    // A memory read in cycle 0 with a weight other than 1 - A is slow in any mode. The ordinary
    // mix of input and memory is fast as a single pass but slow when a second pass follows it.
    const bool slow = (r0 && !x) ||
                      (passes == 2 && ((r0 && x && y) || (result.cycle1Blends && result.cycle1ReadsMemory)));
    result.fastPath = !slow;
    if (slow && passes == 2) {
        // Case 1 also meets the conditions of case 2, so it has to be tested first. A slow blend
        // that fits neither keeps 0.
        if (c0.m == Memory && c1.m == Memory && c0.p == ColorIn && c1.p == ColorIn && c0.a == AlphaIn &&
            c1.a == AlphaIn && c0.b == OneMinusA && c1.b == OneMinusA) {
            result.specialCase = 1;
        } else if (c0.m == Memory && c1.m == Memory && c1.b == OneMinusA && c0.b == OneMinusA && c1.p == ColorIn &&
                   c0.p != Memory) {
            result.specialCase = 2;
        }
    }
    return result;
}

} // namespace Vexo
