// The table that places the runtime's entry points at the guest addresses of the
// routines they replace: one entry per address, in address order, and the
// entries built elsewhere (PI, 64-bit helpers) at their places.
#include <gtest/gtest.h>

#include <map>

#include "pallix/libultra_entry_points.h"
#include "trelic/libultra_entry_table.h"
#include "trelic/pi.h"

namespace entry_points_table_test {
namespace {

// Builds the lookup used by the placement test. emplace leaves an existing key alone and returns
// false in its second member, so a repeated address is reported here and the first entry stays in
// the map.
std::map<uint32_t, trelic_func_t*> table_by_address() {
    std::map<uint32_t, trelic_func_t*> by_address;
    for (const trelic::LibultraEntryPoint& entry : trelic::libultra_entry_points()) {
        EXPECT_TRUE(by_address.emplace(entry.address, entry.function).second) << std::hex << entry.address;
    }
    return by_address;
}

TEST(EntryPointsTable, AddressesAreAscendingUniqueAndInTheGameSegment) {
    const auto table = trelic::libultra_entry_points();
    // The count is exact, so adding or removing a table entry means changing this number too.
    ASSERT_EQ(table.size(), 53u);
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_NE(table[i].function, nullptr);
        EXPECT_GE(table[i].address, 0x80005000u);
        EXPECT_LT(table[i].address, 0x8000F000u);
        // Strictly smaller than the entry before proves order and uniqueness at once. The first
        // entry has no predecessor, and i - 1 would wrap around for i = 0.
        if (i > 0) {
            EXPECT_LT(table[i - 1].address, table[i].address);
        }
    }
}

TEST(EntryPointsTable, PlacesTheEntriesOfEachConcern) {
    const std::map<uint32_t, trelic_func_t*> table = table_by_address();
    // A sample of the table, not a copy of it. Addresses are unique but functions are not:
    // zero_entry_trelic stands at both 0x80006BF0 and 0x80009120, so the lookup has to go by
    // address.
    const std::pair<uint32_t, trelic_func_t*> expected[] = {
        {0x80007460u, osPiStartDma_trelic},     {0x80007190u, osCreatePiManager_trelic},
        {0x800093B0u, osEPiRawStartDma_trelic}, {0x8000574Cu, __ull_rem_trelic},
        {0x80005788u, __ull_div_trelic},        {0x8000582Cu, __ll_div_trelic},
        {0x80005888u, __ll_mul_trelic},         {0x80005630u, osSetIntMask_trelic},
        {0x80006930u, osCreateThread_trelic},   {0x80007570u, osSetTimer_trelic},
        {0x80009BF0u, osGetTime_trelic},        {0x800061DCu, osSpTaskStartGo_trelic},
        {0x80006BF0u, zero_entry_trelic},       {0x80009120u, zero_entry_trelic},
        {0x800059E0u, noop_entry_trelic},       {0x8000E654u, osContGetReadData_trelic},
    };
    for (const auto& [address, function] : expected) {
        const auto found = table.find(address);
        // Fatal, because the next check dereferences the iterator, which must not be end().
        ASSERT_NE(found, table.end()) << std::hex << address;
        EXPECT_EQ(found->second, function) << std::hex << address;
    }
}

} // namespace
} // namespace entry_points_table_test
