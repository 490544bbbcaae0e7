/*
 * Checks SlotMap, a table whose 32-bit handles combine a slot index with a generation. insert
 * gives a handle that get and valid accept until erase; a freed slot later returns with its
 * generation one higher, so older handles to it fail. Freed slots wait in a queue before reuse,
 * and a slot leaves service after its last generation. Each test builds its own table, so exact
 * handle values follow from the order of its calls.
 */
#include "trelicui/slot_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace slot_map_test {
namespace {

using trelicui::SlotMap;
namespace bits = trelicui::handle_bits;

TEST(SlotMap, FirstHandlesAreIndicesWithGenerationOne) {
    SlotMap<int> table;
    // The index sits in the low 20 bits and the generation starts at bit 20, so 0x00100001 is slot
    // 1 in generation 1.
    EXPECT_EQ(table.insert(7), 0x00100000u);
    EXPECT_EQ(table.insert(8), 0x00100001u);
    EXPECT_EQ(*table.get(0x00100001u), 8);
    EXPECT_EQ(table.size(), 2);
    EXPECT_FALSE(table.valid(bits::null_handle));
    EXPECT_FALSE(table.valid(0x00100002u)) << "above the highest index handed out";
    EXPECT_FALSE(table.valid(0x00200000u)) << "wrong generation";
}

TEST(SlotMap, FreedSlotsWaitForSixtyFiveFreesThenComeBackOldestFirst) {
    SlotMap<int> table;
    std::vector<uint32_t> handles;
    for (int i = 0; i < 65; ++i) handles.push_back(table.insert(i));
    for (int i = 0; i < 64; ++i) table.erase(handles[static_cast<size_t>(i)]);
    // 64 waiting: still a fresh slot.
    EXPECT_EQ(bits::index_of(table.insert(100)), 65u);
    // The 65th waiting slot crosses the threshold: the next insert takes slot 0, the first one
    // erased, instead of a fresh slot 66.
    table.erase(handles[64]);
    ASSERT_EQ(table.queued_free_handles(), 65u);
    const uint32_t reused = table.insert(200);
    EXPECT_EQ(reused, bits::make(0, 2)) << "the oldest freed slot, one generation on";
    EXPECT_EQ(*table.get(reused), 200);
    EXPECT_FALSE(table.valid(handles[0])) << "the slot's earlier handle stays stale";
    EXPECT_EQ(table.get(handles[0]), nullptr);
}

TEST(SlotMap, FreedSlotIsNotReachableThroughItsNextGeneration) {
    SlotMap<int> table;
    const uint32_t handle = table.insert(1);
    table.erase(handle);
    EXPECT_FALSE(table.valid(bits::make(0, 2)));
    // An erase that went through here would destroy the value again and take the size from 0 to
    // -1.
    table.erase(bits::make(0, 2)); // nothing to erase: no double destruction
    EXPECT_EQ(table.size(), 0);
}

TEST(SlotMap, KindBitIsIgnoredAndBit31Refused) {
    SlotMap<int> table;
    const uint32_t handle = table.insert(3);
    EXPECT_TRUE(table.valid(handle | bits::kind_bit));
    EXPECT_FALSE(table.valid(handle | 0x80000000u));
}

TEST(SlotMap, SlotWhoseGenerationWouldWrapIsRetiredWithoutAliasing) {
    SlotMap<int> table;
    // Steady state: 65 live and 64 waiting, so 130 slots rotate and each runs through
    // all its generations.
    std::vector<uint32_t> live;
    for (int i = 0; i < 65; ++i) live.push_back(table.insert(i));
    const uint32_t first_of_slot0 = live[0];
    std::vector<uint32_t> slot0_handles = {first_of_slot0};
    // These 143,000 rounds go well past the 1022 reuses slot 0 has before it retires, so a slot
    // that came back after generation 1023 would add more handles to the list.
    for (int round = 0; round < 1100 * 130; ++round) {
        table.erase(live.front());
        live.erase(live.begin());
        const uint32_t next = table.insert(round);
        if (bits::index_of(next) == 0) slot0_handles.push_back(next);
        live.push_back(next);
    }
    // Slot 0 went through generations 1..1023 once each, then was retired.
    ASSERT_EQ(slot0_handles.size(), 1023u);
    for (size_t i = 0; i < slot0_handles.size(); ++i) EXPECT_EQ(bits::generation_of(slot0_handles[i]), i + 1);
    for (uint32_t handle : live) EXPECT_NE(bits::generation_of(handle), 0u);
    for (size_t i = 0; i + 1 < slot0_handles.size(); ++i) EXPECT_FALSE(table.valid(slot0_handles[i]));
    EXPECT_EQ(table.size(), 65);
}

TEST(SlotMap, RefusesA257thBlockAndKeepsValuesInPlace) {
    SlotMap<uint8_t> table;
    const uint32_t first = table.insert(uint8_t{42});
    const uint8_t* first_address = table.get(first);
    const uint32_t capacity = SlotMap<uint8_t>::slots_per_block * SlotMap<uint8_t>::max_blocks;
    uint32_t last = first;
    // Starts at 1 because `first` already occupies a slot; the loop then fills the table exactly,
    // ending at index capacity - 1.
    for (uint32_t i = 1; i < capacity; ++i) last = table.insert(uint8_t{1});
    EXPECT_EQ(bits::index_of(last), capacity - 1);
    EXPECT_EQ(table.insert(uint8_t{9}), bits::null_handle);
    EXPECT_EQ(table.get(first), first_address);
    EXPECT_EQ(*table.get(first), 42);
    EXPECT_EQ(table.size(), static_cast<int32_t>(capacity));
}

struct Counted {
    explicit Counted(std::vector<int>* log, int id) : log(log), id(id) {}
    // A temporary copy would log its id as well, so the expected {0, 1, 2} also rules out extra
    // copies.
    ~Counted() { log->push_back(id); }
    std::vector<int>* log;
    int id;
};

TEST(SlotMap, ClearDestroysInAscendingOrderAndForEachSkipsFreed) {
    // Declared before the table and so destroyed after it: the value inserted last is still live
    // when the test ends and needs this log in its destructor.
    std::vector<int> destroyed;
    SlotMap<Counted> table;
    const uint32_t a = table.insert(&destroyed, 0);
    table.insert(&destroyed, 1);
    table.insert(&destroyed, 2);
    table.erase(a);
    std::vector<uint32_t> seen;
    table.for_each([&](uint32_t handle, Counted&) { seen.push_back(handle); });
    EXPECT_EQ(seen, (std::vector<uint32_t>{0x00100001u, 0x00100002u}));
    table.clear();
    EXPECT_EQ(destroyed, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(table.insert(&destroyed, 3), 0x00100000u) << "a cleared table starts afresh";
}

} // namespace
} // namespace slot_map_test
