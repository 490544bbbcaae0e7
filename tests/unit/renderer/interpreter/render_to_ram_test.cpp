// Which pairs of a frame drawn at once wait for the pairs before them: without GPU
// copies every pair after the first, with them only the pairs the frame marked.
#include <gtest/gtest.h>

#include <array>

#include "renderer/interpreter/render_to_ram.h"
#include "renderer/workloads/framebuffer_pair.h"

namespace render_to_ram_test {
namespace {

TEST(RenderToRAMOrder, PairsWaitForEarlierOnesByTheCopyWithGPUOption) {
    struct Case {
        bool copyWithGPU;
        std::array<bool, 3> recorded;
        std::array<bool, 3> expected;
    };
    const Case cases[] = {
        {false, {false, false, false}, {false, true, true}},
        {false, {true, false, true}, {false, true, true}},
        {true, {false, false, false}, {false, false, false}},
        {true, {false, true, false}, {false, true, false}},
    };
    for (const Case& c : cases) {
        std::array<Vexo::FramebufferPair, 3> pairs;
        for (size_t i = 0; i < pairs.size(); ++i) {
            pairs[i].needsEarlierPairs = c.recorded[i];
        }
        Vexo::markPairsNeedingEarlierPairs(pairs, c.copyWithGPU);
        for (size_t i = 0; i < pairs.size(); ++i) {
            EXPECT_EQ(pairs[i].needsEarlierPairs, c.expected[i]) << "pair " << i << " copy " << c.copyWithGPU;
        }
    }
}

} // namespace
} // namespace render_to_ram_test
