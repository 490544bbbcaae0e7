// The blender analysis by a table of other-mode words: the passes each cycle mode
// runs, pass-through, blending and memory reads per cycle, and the fast path with the
// two special cases of two-cycle blends.
#include <gtest/gtest.h>

#include "renderer/interpreter/blender_analysis.h"

namespace blender_analysis_test {
namespace {

using Vexo::analyzeBlender;
using Vexo::BlenderAnalysis;

constexpr uint32_t OneCycle = 0;
constexpr uint32_t TwoCycle = 1;
constexpr uint32_t CopyCycle = 2;
// Sits in the low word, below the blender selectors, which fill bits 16 to 31.
constexpr uint32_t ForceBlend = 1u << 14;

// Each selector is two bits wide, so values must stay within 0 to 3. otherModes does not mask
// them, and a larger value would spill into the neighbouring field.
struct Cycle {
    uint32_t p, a, m, b;
};

// The two cycles interleave: each selector of the first cycle sits two bits above the same
// selector of the second. For example, a first cycle of {0, 0, 1, 0}, an empty second one and
// force blend give 1 << 22 plus 1 << 14, a low word of 0x00404000.
uint64_t otherModes(uint32_t cycleType, Cycle c0, Cycle c1, bool forceBlend) {
    const uint32_t low = (c0.p << 30) | (c1.p << 28) | (c0.a << 26) | (c1.a << 24) | (c0.m << 22) | (c1.m << 20) |
                         (c0.b << 18) | (c1.b << 16) | (forceBlend ? ForceBlend : 0);
    // The cycle type goes to bit 20 of the high word. It is widened to 64 bits first because
    // shifting a 32-bit value by 32 is undefined.
    return (uint64_t{cycleType << 20} << 32) | low;
}

// Takes pointers to members so that a row of the table names just the flags it expects; the others
// keep their defaults.
BlenderAnalysis expect(std::initializer_list<bool BlenderAnalysis::*> set, int32_t specialCase = 0) {
    BlenderAnalysis result;
    for (auto member : set) {
        result.*member = true;
    }
    result.specialCase = specialCase;
    return result;
}

struct Case {
    const char* name;
    uint64_t otherModes;
    BlenderAnalysis expected;
};

TEST(BlenderAnalysis, ByOtherModes) {
    using B = BlenderAnalysis;
    const Cycle memoryBlend{1, 0, 1, 1};  // memory colour weighted by memory alpha
    const Cycle alphaOverMemory{0, 0, 1, 0}; // input over memory by input alpha
    // Both colours use selector 0 and neither is memory, so the rows with this first cycle expect
    // a pass-through and no memory read.
    const Cycle constant{0, 3, 0, 0};
    const Case cases[] = {
        {"one cycle without force blend runs no pass, whatever it reads", otherModes(OneCycle, memoryBlend, memoryBlend, false),
         expect({&B::fastPath})},
        {"copy mode runs no pass", otherModes(CopyCycle, memoryBlend, memoryBlend, true), expect({&B::fastPath})},
        {"alpha blend over memory has a fast path", otherModes(OneCycle, alphaOverMemory, {}, true),
         expect({&B::cycle0ReadsMemory, &B::fastPath})},
        {"memory weighted by memory alpha has none", otherModes(OneCycle, memoryBlend, {}, true),
         expect({&B::cycle0Blends, &B::cycle0ReadsMemory})},
        {"equal colours with the complement weight pass through", otherModes(OneCycle, {2, 1, 2, 0}, {}, true),
         expect({&B::cycle0Passthrough, &B::fastPath})},
        {"two cycles: memory in both with zero weights is special case 1",
         otherModes(TwoCycle, alphaOverMemory, alphaOverMemory, true),
         expect({&B::cycle0ReadsMemory, &B::cycle1ReadsMemory}, 1)},
        {"two cycles: memory in both, first colour not memory, is special case 2",
         otherModes(TwoCycle, {2, 1, 1, 0}, alphaOverMemory, true),
         expect({&B::cycle0ReadsMemory, &B::cycle1ReadsMemory}, 2)},
        {"two cycles: a second cycle that blends memory has no fast path and no special case",
         otherModes(TwoCycle, constant, memoryBlend, true),
         expect({&B::cycle0Passthrough, &B::cycle1Blends, &B::cycle1ReadsMemory})},
        {"two cycles without force blend analyse only the first",
         otherModes(TwoCycle, constant, memoryBlend, false), expect({&B::cycle0Passthrough, &B::fastPath})},
        {"two cycles: a plain second cycle keeps the fast path", otherModes(TwoCycle, constant, {0, 1, 2, 2}, true),
         expect({&B::cycle0Passthrough, &B::cycle1Blends, &B::fastPath})},
    };
    for (const Case& c : cases) {
        // Adds the row's description to a failure, since all rows share the one check below.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(analyzeBlender(c.otherModes), c.expected);
    }
}

} // namespace
} // namespace blender_analysis_test
