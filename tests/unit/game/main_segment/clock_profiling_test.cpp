// Profiling slots timed on a test-driven clock: runs and their figures, pauses that
// leave time out, the interrupt mask of mode 2 across nested sections, the reset of
// all slots, and slot numbers outside the table.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "clock_fixture.h"
#include "game/main_segment/profiling.h"

namespace clock_test {
namespace clock_profiling_test {
namespace {

namespace prof = game::main_segment::profiling;

constexpr uint32_t out = 0x80100000u; // query results
constexpr uint32_t table_bytes = prof::slot_count * prof::slot_size;

// There is no range check, so the tests use it only with slots 0 to 39.
uint32_t slot_address(int32_t slot) {
    return prof::slots + prof::slot_size * static_cast<uint32_t>(slot);
}

class Profiling : public ControlledClock {
protected:
    // The saved mask must be marked empty before the reset, because the reset puts a saved mask
    // back into the thread. Mode 1 then times sections without touching interrupts.
    void SetUp() override {
        ControlledClock::SetUp();
        ram.write_u32(prof::saved_mask, prof::nothing_saved);
        ram.write_u32(prof::mode, 1);
        test::call(rdram(), qzProfReset, {});
    }

    void set_mode(int32_t mode) { ram.write_u32(prof::mode, static_cast<uint32_t>(mode)); }
    void start(int32_t slot) { test::call(rdram(), qzProfStart, {static_cast<uint32_t>(slot)}); }
    void stop(int32_t slot) { test::call(rdram(), qzProfStop, {static_cast<uint32_t>(slot)}); }
    void pause(int32_t slot, uint32_t flag) { test::call(rdram(), qzProfPause, {static_cast<uint32_t>(slot), flag}); }
    // The arguments are the slot, then pairs of a key and a result address, ended by key 0. Key 1
    // answers the average, 2 the total and 3 the last run, each as a double; key 4 answers the run
    // count as a 32-bit word.
    void query(std::initializer_list<uint32_t> arguments) { test::call(rdram(), qzProfQuery, arguments); }

    double field(int32_t slot, uint32_t offset) { return read_f64(slot_address(slot) + offset); }
    int32_t count(int32_t slot) { return static_cast<int32_t>(ram.read_u32(slot_address(slot) + prof::count)); }
    uint8_t paused(int32_t slot) { return ram.read_u8(slot_address(slot) + prof::paused); }
    uint8_t active(int32_t slot) { return ram.read_u8(slot_address(slot) + prof::active); }
    uint32_t nesting() { return ram.read_u32(prof::nesting); }
    uint32_t saved_mask() { return ram.read_u32(prof::saved_mask); }
};

TEST_F(Profiling, AddHandsOutFreeSlotsInOrderAndMinusOneWhenAllAreActive) {
    for (uint32_t i = 0; i < 40; ++i) {
        // Each slot gets a different name address, so the next check can tell whether the name
        // went to the slot that was returned.
        EXPECT_EQ(test::v0(test::call(rdram(), qzProfAdd, {0x80200000u + i})), i);
        EXPECT_EQ(ram.read_u32(slot_address(static_cast<int32_t>(i)) + prof::name), 0x80200000u + i);
        EXPECT_EQ(active(static_cast<int32_t>(i)), 1);
    }
    EXPECT_EQ(test::v0(test::call(rdram(), qzProfAdd, {0x80300000u})), 0xFFFFFFFFu);

    // Freeing one slot in the middle of a full table leaves a single possible answer for the next
    // add.
    test::call(rdram(), qzProfResetSlot, {17});
    EXPECT_EQ(test::v0(test::call(rdram(), qzProfAdd, {0x80300000u})), 17u);
    // A start marks a slot active too, so add passes over it.
    test::call(rdram(), qzProfResetSlotWrapper, {17});
    // This slot has no name, but its start fills the table again, so the add that follows has to
    // fail.
    start(17);
    EXPECT_EQ(test::v0(test::call(rdram(), qzProfAdd, {0x80300000u})), 0xFFFFFFFFu);
}

TEST_F(Profiling, ModeZeroLeavesSlotAndMaskAlone) {
    set_mode(0);
    ram.fill(slot_address(3), prof::slot_size, 0x5A);
    // A paused slot ignores start and stop anyway, so with the fill's 0x5A left here the test
    // could pass without mode 0 having any effect.
    ram.write_u8(slot_address(3) + prof::paused, 0);
    const std::vector<uint8_t> before = ram.read_bytes(slot_address(3), prof::slot_size);
    start(3);
    set_time(1.0);
    stop(3);
    EXPECT_EQ(ram.read_bytes(slot_address(3), prof::slot_size), before);
    EXPECT_EQ(thread_mask(), pallix::all_interrupts_mask);
    EXPECT_EQ(saved_mask(), prof::nothing_saved);
}

// The runs last 0.5 - 0.0 = 0.5 and 2.5 - 1.0 = 1.5 seconds. The total is therefore 2.0, the
// average 1.0 and the last run 1.5. The half second between the runs counts for nothing.
TEST_F(Profiling, TwoRunsGiveCountTotalLastAndAverage) {
    start(4);
    set_time(0.5);
    stop(4);
    set_time(1.0);
    start(4);
    EXPECT_EQ(field(4, prof::start), 1.0);
    set_time(2.5);
    stop(4);

    // A start time of -1.0 marks a slot that is not running; 0.0 cannot do so because it is a
    // valid time. The slot stays active after the stop, so add will not hand it out.
    EXPECT_EQ(field(4, prof::start), -1.0);
    EXPECT_EQ(active(4), 1);
    ram.fill(out, 0x40, 0xEE);
    query({4, 1, out, 2, out + 8, 3, out + 16, 4, out + 24, 0});
    EXPECT_EQ(read_f64(out), 1.0);
    EXPECT_EQ(read_f64(out + 8), 2.0);
    EXPECT_EQ(read_f64(out + 16), 1.5);
    EXPECT_EQ(ram.read_u32(out + 24), 2u);
    // A stop without a start changes nothing.
    stop(4);
    EXPECT_EQ(count(4), 2);
    EXPECT_EQ(field(4, prof::total), 2.0);
}

TEST_F(Profiling, QueryAnswersZeroForASlotThatNeverRanAndStopsAtKeyZeroOrPastFour) {
    ram.fill(out, 0x40, 0xEE);
    // With no completed runs an average would divide by zero, so the answer has to be a plain 0.0.
    // The pair after key 0 is there to catch a query that reads on.
    query({9, 1, out, 4, out + 8, 0, 3, out + 16});
    EXPECT_EQ(read_f64(out), 0.0);
    EXPECT_EQ(ram.read_u32(out + 8), 0u);
    EXPECT_EQ(ram.read_u64(out + 16), 0xEEEEEEEEEEEEEEEEu) << "read past key 0";

    // An unknown key ends the list just as 0 does: neither its own address nor that of the valid
    // key 4 behind it is written.
    query({9, 5, out + 24, 4, out + 32, 0});
    EXPECT_EQ(ram.read_u32(out + 24), 0xEEEEEEEEu);
    EXPECT_EQ(ram.read_u32(out + 32), 0xEEEEEEEEu) << "read past key 5";
}

// The run starts at 0, pauses at 1, resumes at 3 and stops at 4. Resuming moves the start forward
// by the two paused seconds, from 0.0 to 2.0, so the stop computes 4.0 - 2.0 = 2.0 without needing
// a separate sum of pauses.
TEST_F(Profiling, PausedTimeIsLeftOutOfTheRun) {
    start(6);
    set_time(1.0);
    pause(6, 1);
    EXPECT_EQ(field(6, prof::pause_start), 1.0);
    set_time(2.0);
    stop(6); // a paused slot ignores its stop
    EXPECT_EQ(count(6), 0);
    EXPECT_EQ(field(6, prof::start), 0.0);
    start(6); // and its start
    EXPECT_EQ(field(6, prof::start), 0.0);
    set_time(3.0);
    pause(6, 0);
    EXPECT_EQ(field(6, prof::start), 2.0);
    EXPECT_EQ(paused(6), 0);
    set_time(4.0);
    stop(6);
    EXPECT_EQ(field(6, prof::last), 2.0);
    EXPECT_EQ(count(6), 1);
}

TEST_F(Profiling, PausingAnIdleSlotOnlyStoresTheFlagByte) {
    // The value 9.25 is a marker: a pause that took the time of an idle slot would replace it with
    // 1.0.
    ram.write_f64(slot_address(8) + prof::pause_start, 9.25);
    set_time(1.0);
    // Only the low byte of 0x103 is kept, so the flag reads 3. Any non-zero byte counts as paused,
    // not just 1, as the refused start below shows.
    pause(8, 0x103);
    EXPECT_EQ(paused(8), 3);
    EXPECT_EQ(field(8, prof::pause_start), 9.25);
    start(8);
    EXPECT_EQ(field(8, prof::start), -1.0) << "a paused slot does not start";
    EXPECT_EQ(active(8), 0);
    pause(8, 0x100); // only the low byte counts: a resume
    EXPECT_EQ(paused(8), 0);
    // A resume must not shift the start of an idle slot: moving -1.0 by a pause length would make
    // the slot look as if it were running.
    EXPECT_EQ(field(8, prof::start), -1.0);
}

TEST_F(Profiling, PauseAllPausesAndResumesEverySlot) {
    // Slots 0 and 39 are the two ends of the table, so a loop that is one short at either end
    // shows up.
    start(0);
    start(39);
    set_time(1.0);
    test::call(rdram(), qzProfPauseAll, {1});
    for (int32_t slot = 0; slot < 40; ++slot) {
        EXPECT_EQ(paused(slot), 1) << "slot " << slot;
    }
    set_time(2.0);
    test::call(rdram(), qzProfPauseAll, {0});
    set_time(3.0);
    stop(0);
    stop(39);
    // Both slots ran from 0 to 3 with one second paused, which leaves 2.0.
    EXPECT_EQ(field(0, prof::last), 2.0);
    EXPECT_EQ(field(39, prof::last), 2.0);
    EXPECT_EQ(paused(5), 0);
    // Slot 5 was idle, so pausing all slots at 1.0 set its flag but stored no pause time.
    EXPECT_EQ(field(5, prof::pause_start), 0.0);
}

// The first start saves the thread's mask and sets it to 1. Nesting counts only the sections
// inside the outermost one, so it is 0 after the first start and 1 after the second. A stop at
// nesting 1 lowers the count; a stop at 0 restores the saved mask.
TEST_F(Profiling, MaskedModeMasksFromTheOutermostStartToTheLastStop) {
    set_mode(prof::masked_mode);
    start(1);
    EXPECT_EQ(thread_mask(), 1);
    EXPECT_EQ(saved_mask(), static_cast<uint32_t>(pallix::all_interrupts_mask));
    EXPECT_EQ(nesting(), 0u);
    start(2);
    EXPECT_EQ(nesting(), 1u);
    set_time(0.75);
    stop(2);
    EXPECT_EQ(nesting(), 0u);
    EXPECT_EQ(thread_mask(), 1) << "still inside the outer section";
    stop(1);
    EXPECT_EQ(thread_mask(), pallix::all_interrupts_mask);
    EXPECT_EQ(saved_mask(), prof::nothing_saved);
    EXPECT_EQ(field(2, prof::last), 0.75);
    // Both slots started at 0 and stopped at 0.75, so nesting has no influence on the measured
    // times.
    EXPECT_EQ(field(1, prof::last), 0.75);

    // A paused slot's start masks nothing.
    pause(3, 1);
    // A paused slot ignores its stop as well, so a mask taken here would have no matching stop to
    // restore it.
    start(3);
    EXPECT_EQ(thread_mask(), pallix::all_interrupts_mask);
    // Other modes never mask.
    set_mode(3);
    start(4);
    EXPECT_EQ(thread_mask(), pallix::all_interrupts_mask);
    EXPECT_EQ(saved_mask(), prof::nothing_saved);
}

TEST_F(Profiling, ResetClearsAllFortySlotsRestoresASavedMaskAndRestartsTimer107) {
    // The fill gives every field a wrong value first, so a field that the reset skips is noticed.
    ram.fill(prof::slots, table_bytes, 0x77);
    // The word directly before the table guards against a clearing loop that runs below slot 0.
    ram.write_u32(prof::slots - 4, 0xCAFEF00Du);
    // This mask differs from both the current 1 and the full mask, so the check can tell a real
    // restore from a default. The nesting of 3 set next must not hold the restore back.
    ram.write_u32(prof::saved_mask, 0x00000C01u);
    ram.write_u32(prof::nesting, 3);
    pallix::host_thread_state().interrupt_mask = 1;
    set_time(6.5);

    test::call(rdram(), qzProfReset, {});

    EXPECT_EQ(thread_mask(), 0x00000C01);
    EXPECT_EQ(saved_mask(), prof::nothing_saved);
    EXPECT_EQ(nesting(), 0u);
    for (int32_t slot = 0; slot < 40; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(field(slot, prof::last), 0.0);
        // The idle mark is -1.0, so clearing the table with zeros alone would leave each slot
        // looking as if it had started at time 0.
        EXPECT_EQ(field(slot, prof::start), -1.0);
        EXPECT_EQ(field(slot, prof::pause_start), 0.0);
        EXPECT_EQ(field(slot, prof::total), 0.0);
        EXPECT_EQ(ram.read_u32(slot_address(slot) + prof::name), 0u);
        EXPECT_EQ(count(slot), 0);
        EXPECT_EQ(ram.read_u16(slot_address(slot) + prof::paused), 0u); // paused and active
        EXPECT_EQ(ram.read_u16(slot_address(slot) + 0x2A), 0x7777u) << "padding is left alone";
    }
    EXPECT_EQ(ram.read_u32(prof::slots - 4), 0xCAFEF00Du);
    // This address is timer 107's record: the record of 101 is at 0x8002D968, and six records of 8
    // bytes further is 0x8002D998. It holds the wrap count and then the last count, here with 6.5
    // / 0.25 = 26 wraps.
    EXPECT_EQ(ram.read_u32(0x8002D998u), ram.read_u32(ms::clock::wraps));
    EXPECT_EQ(ram.read_u32(0x8002D998u + 4), ram.read_u32(ms::clock::last_count));
}

TEST_F(Profiling, NumbersThatNameNoSlotChangeNothing) {
    // In masked mode an accepted start would also touch the thread's interrupt mask, which is
    // checked after the loop.
    set_mode(prof::masked_mode);
    ram.fill(prof::slots - 0x30, table_bytes + 0x30, 0x3C);
    ram.write_u32(prof::nesting, 0);
    // The snapshot begins 0x30 bytes before the table and ends 4 bytes after it, so writes just
    // outside either end are seen as well as writes to real slots.
    const std::vector<uint8_t> before = ram.read_bytes(prof::slots - 0x30, table_bytes + 0x34);
    for (int32_t slot : {-1, 40, -40}) {
        const auto s = static_cast<uint32_t>(slot);
        start(slot);
        stop(slot);
        pause(slot, 1);
        test::call(rdram(), qzProfAddCount, {s, 5});
        test::call(rdram(), qzProfResetSlot, {s});
        test::call(rdram(), qzProfResetSlotWrapper, {s});
    }
    EXPECT_EQ(ram.read_bytes(prof::slots - 0x30, table_bytes + 0x34), before);
    EXPECT_EQ(thread_mask(), pallix::all_interrupts_mask);

    ram.fill(out, 16, 0xEE);
    // 0xFFFFFFFF is slot -1. The query still writes its results, with the same zeros as for a slot
    // that never ran, so a caller does not read old memory.
    query({0xFFFFFFFFu, 1, out, 4, out + 8, 0});
    EXPECT_EQ(read_f64(out), 0.0);
    EXPECT_EQ(ram.read_u32(out + 8), 0u);
}

TEST_F(Profiling, AddCountAddsToTheCompletedRuns) {
    // The count is signed and is changed without a range check: 0 + 4 - 10 = -6. The total stays
    // as it was because no time has been measured.
    test::call(rdram(), qzProfAddCount, {12, 4});
    test::call(rdram(), qzProfAddCount, {12, static_cast<uint32_t>(-10)});
    EXPECT_EQ(count(12), -6);
    EXPECT_EQ(field(12, prof::total), 0.0);
}

TEST(ProfilingFunctions, EveryRoutineStandsAtItsGuestAddress) {
    const std::vector<std::pair<uint32_t, trelic_func_t*>> expected = {
        {0x80000BE0u, qzProfAdd},   {0x80000CA4u, qzProfStart}, {0x80000D58u, qzProfStop},
        {0x80000E50u, qzProfAddCount}, {0x80000EC8u, qzProfQuery}, {0x80000FC8u, qzProfReset},
        {0x80001038u, qzStubArg},   {0x80001040u, qzProfPause}, {0x8000110Cu, qzProfPauseAll}};
    std::vector<std::pair<uint32_t, trelic_func_t*>> listed;
    for (const auto& f : ms::profiling_functions()) {
        listed.emplace_back(f.position, f.function);
    }
    // Order matters in this comparison, so the list has to keep the routines by rising address,
    // with none left out or added.
    EXPECT_EQ(listed, expected);
}

} // namespace
} // namespace clock_profiling_test
} // namespace clock_test
