// The lookup tables of the RSP's reciprocal instructions.
#include <gtest/gtest.h>

#include "trelic/rsp.h"

namespace rsp_tables_test {
namespace {

// The square-root table's definition, counted up literally: slow, but free of the
// shortcut the runtime takes.
uint16_t inverse_sqrt_by_counting(uint32_t index) {
    const uint64_t a = (index & 1) != 0 ? (512 + index) >> 1 : 512 + index;
    uint64_t b = uint64_t{1} << 17;
    while (a * (b + 1) * (b + 1) < (uint64_t{1} << 44)) {
        ++b;
    }
    return static_cast<uint16_t>(b >> 1);
}

TEST(RspTables, ReciprocalEntriesAtTheEndsOfTheTable) {
    trelic::init_rsp_tables();
    const auto table = trelic::rsp_reciprocal_table();
    EXPECT_EQ(table[0], 0xFFFF);
    EXPECT_EQ(table[1], 0xFF00);
    EXPECT_EQ(table[2], 0xFE01);
    EXPECT_EQ(table[511], 0x0040);
    // 1 / (512 + i) shrinks as i grows; with the dropped leading bit the stored
    // fraction must never rise from one entry to the next.
    for (size_t i = 2; i < table.size(); ++i) {
        EXPECT_LE(table[i], table[i - 1]) << "entry " << i;
    }
}

TEST(RspTables, InverseSquareRootEntries) {
    trelic::init_rsp_tables();
    const auto table = trelic::rsp_inverse_sqrt_table();
    EXPECT_EQ(table[0], 0x6A09); // a = 512
    EXPECT_EQ(table[1], 0xFFFF); // a = 256
    EXPECT_EQ(table[2], 0x6955);
    for (uint32_t i = 0; i < table.size(); ++i) {
        ASSERT_EQ(table[i], inverse_sqrt_by_counting(i)) << "entry " << i;
    }
}

TEST(RspTables, FillingTwiceGivesTheSameTables) {
    trelic::init_rsp_tables();
    const auto reciprocal = trelic::rsp_reciprocal_table();
    const auto inverse_sqrt = trelic::rsp_inverse_sqrt_table();
    const std::vector<uint16_t> first_reciprocal(reciprocal.begin(), reciprocal.end());
    const std::vector<uint16_t> first_inverse_sqrt(inverse_sqrt.begin(), inverse_sqrt.end());
    trelic::init_rsp_tables();
    EXPECT_EQ(std::vector<uint16_t>(reciprocal.begin(), reciprocal.end()), first_reciprocal);
    EXPECT_EQ(std::vector<uint16_t>(inverse_sqrt.begin(), inverse_sqrt.end()), first_inverse_sqrt);
}

} // namespace
} // namespace rsp_tables_test
