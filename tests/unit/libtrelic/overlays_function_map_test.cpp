// The map behind get_function, checked against std::unordered_map over long random
// runs of inserts, overwrites and erases, over both of its halves: the console's memory,
// indexed by word, and the open-addressing table for every other address (erasure shifts
// probe runs back, the part most likely to lose an entry). Unaligned keys sit among the
// words, where a word index would take them for their word.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "trelic/function_map.h"

namespace overlays_function_map_test {
namespace {

using trelic::overlays::detail::FunctionMap;

template <int N>
void host_function(uint8_t*, trelic_context* ctx) {
    ctx->r2 = N;
}
trelic_func_t* const functions[] = {host_function<1>, host_function<2>, host_function<3>};

TEST(OverlaysFunctionMap, AgreesWithAReferenceMapThroughGrowthAndErasure) {
    FunctionMap map;
    std::unordered_map<uint32_t, trelic_func_t*> reference;
    std::mt19937 random(20240601);
    // Word-aligned addresses in a few clusters, as code sections give them; about
    // 6000 keys, enough to grow the table several times. Address 0 is a key too.
    std::uniform_int_distribution<uint32_t> word(0, 2047), byte(0, 3);
    std::uniform_int_distribution<int> cluster(0, 5), operation(0, 9), which(0, 2);
    // Outside the console's memory: 0, the uncached mirror, past its last word; inside:
    // the main segment, a loaded module, its last words (the index's edge).
    const uint32_t bases[] = {0x00000000, 0xA0000400, 0x807FE000, 0x80000400, 0x80400000, 0x7FFFF000};

    for (int step = 0; step < 200000; ++step) {
        const uint32_t address = bases[cluster(random)] + word(random) * 4 + (step % 8 == 0 ? byte(random) : 0);
        const int op = operation(random);
        if (op < 5) {
            trelic_func_t* function = functions[which(random)];
            map.insert_or_assign(address, function);
            reference[address] = function;
        } else if (op < 8) {
            map.erase(address);
            reference.erase(address);
        } else {
            const auto expected = reference.find(address);
            ASSERT_EQ(map.find(address), expected == reference.end() ? nullptr : expected->second)
                << "step " << step << " address 0x" << std::hex << address;
        }
        if (step == 150000) {
            map.clear();
            reference.clear();
        }
    }
    for (const auto& [address, function] : reference) {
        ASSERT_EQ(map.find(address), function);
    }
}

TEST(OverlaysFunctionMap, NullFunctionLeavesNoEntry) {
    FunctionMap map;
    map.insert_or_assign(0x80000400, functions[0]);
    map.insert_or_assign(0x80000400, nullptr);
    EXPECT_EQ(map.find(0x80000400), nullptr);
    map.erase(0x80000400); // already gone
    map.insert_or_assign(0x80000404, functions[1]);
    EXPECT_EQ(map.find(0x80000404), functions[1]);
}

} // namespace
} // namespace overlays_function_map_test
