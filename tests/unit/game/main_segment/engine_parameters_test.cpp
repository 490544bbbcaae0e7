// The engine parameter table: the variadic set with its end keys, and the read of
// set, unset and out-of-table keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "emulated_ram.h"
#include "game/main_segment/engine_parameters.h"

namespace engine_parameters_test {
namespace {

namespace params = game::main_segment::engine_parameters;

// Guard words on either side of the 22 four-byte entries: key k lives at table + 4 * (k - 1), so
// an unchecked key 0 would land on the first and key 23 on the second.
constexpr uint32_t before_table = params::table - 4;
constexpr uint32_t after_table = params::table + 22 * 4;

class EngineParameters : public ::testing::Test {
protected:
    void SetUp() override {
        ram.write_u32(before_table, 0xBEEF0000u);
        ram.write_u32(after_table, 0xBEEF0017u);
    }

    uint32_t get(uint32_t key) { return test::v0(test::call(ram.rdram(), qzParamGet, {key})); }
    // Reads the entries straight from RAM rather than through qzParamGet, so a store is checked
    // independently of the lookup; key k ends up at index k - 1.
    std::vector<uint32_t> table() {
        std::vector<uint32_t> words;
        for (uint32_t key = 1; key <= 22; ++key) {
            words.push_back(ram.read_u32(params::table + 4 * (key - 1)));
        }
        return words;
    }

    test::EmulatedRam ram;
};

TEST_F(EngineParameters, SetStoresEachPairUntilKeyZero) {
    // The 0 stands where a key is expected, so the pair for key 7 after it must not be stored.
    test::call(ram.rdram(), qzParamsSet, {3, 0x80412345u, 0, 7, 0x80499999u});
    std::vector<uint32_t> expected(22, 0);
    expected[2] = 0x80412345u;
    EXPECT_EQ(table(), expected);
    EXPECT_EQ(get(3), 0x80412345u);
    EXPECT_EQ(get(7), 0u) << "never set";
}

TEST_F(EngineParameters, AKeyOutsideTheTableEndsTheListWithoutStoring) {
    test::call(ram.rdram(), qzParamsSet, {23, 0x11111111u, 5, 0x22222222u, 0});
    EXPECT_EQ(table(), std::vector<uint32_t>(22, 0));
    // Key 5 comes before the bad key and is kept, at index 4; key 6 comes after it and is lost.
    test::call(ram.rdram(), qzParamsSet, {5, 0x22222222u, 0xFFFFFFFFu, 0x33333333u, 6, 0x44444444u, 0});
    std::vector<uint32_t> expected(22, 0);
    expected[4] = 0x22222222u;
    EXPECT_EQ(table(), expected);
    EXPECT_EQ(ram.read_u32(before_table), 0xBEEF0000u);
    EXPECT_EQ(ram.read_u32(after_table), 0xBEEF0017u);
}

TEST_F(EngineParameters, EveryKeyCanBeSetInOneCallThroughTheStackArguments) {
    // The game module's own order, then the rest; 45 argument words in all.
    const uint32_t order[] = {11, 6, 1, 8, 14, 2, 3, 4, 15, 9, 10, 12, 18, 20, 17, 5, 7, 13, 16, 19, 21, 22};
    // Gives each key its own nonzero value, such as 0x80600014 for key 1, so a swapped or missing
    // entry shows up.
    const auto value = [](uint32_t key) { return 0x80600000u + 0x10 * key + 4; };
    std::vector<uint32_t> words;
    for (uint32_t key : order) {
        words.push_back(key);
        words.push_back(value(key));
    }
    words.push_back(0);
    // The outgoing words beyond a0..a3 sit at the caller's sp + 16.
    const uint32_t sp = test::default_stack_top - 0x200;
    trelic_context ctx = test::make_context(sp);
    gpr* registers[4] = {&ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7};
    for (size_t i = 0; i < words.size(); ++i) {
        if (i < 4) {
            *registers[i] = trelic::sign_extend_word(words[i]);
        } else {
            // Word 4 goes to sp + 16 and the last, word 44, to sp + 176, well inside the 0x200
            // bytes reserved.
            ram.write_u32(sp + 16 + 4 * static_cast<uint32_t>(i - 4), words[i]);
        }
    }
    qzParamsSet(ram.rdram(), &ctx);

    for (uint32_t key = 1; key <= 22; ++key) {
        EXPECT_EQ(get(key), value(key)) << "key " << key;
    }
    EXPECT_EQ(ram.read_u32(after_table), 0xBEEF0017u);
}

TEST_F(EngineParameters, KeysOutsideTheTableReadAsUnset) {
    test::call(ram.rdram(), qzParamsSet, {1, 0x80500000u, 22, 0x80500022u, 0});
    EXPECT_EQ(get(1), 0x80500000u);
    EXPECT_EQ(get(22), 0x80500022u);
    // The guards are nonzero, so an unchecked read of key 0 or 23 would return one of them.
    // 0x80000000 is also telling: its offset wraps in 32 bits to -4, the same word as key 0.
    for (uint32_t key : {0u, 23u, 0xFFFFFFFFu, 0x80000000u}) {
        EXPECT_EQ(get(key), 0u) << "key " << key;
    }
}

} // namespace
} // namespace engine_parameters_test
