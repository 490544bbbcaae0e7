// The per-frame event log on a test-driven clock: event records with the scheduler
// state, the 30-event limits of a frame's lists, the five-frame ring and the
// duration of its oldest complete frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "clock_fixture.h"
#include "game/main_segment/event_log.h"
#include "game/main_segment/scheduler_state.h"

namespace clock_test {
namespace clock_event_log_test {
namespace {

namespace elog = game::main_segment::event_log;
namespace sc = game::main_segment::scheduler;

// Events are laid out by list, then frame, then index, so index 4 of frame 3 lies at list + 3 *
// frame_list_size + 4 * event_size. Nothing here limits the index; the full-list test relies on
// the next frame's block to look for an overflow.
uint32_t event_address(uint32_t list, uint32_t frame, uint32_t index) {
    return list + elog::frame_list_size * frame + elog::event_size * index;
}

// Control values are written straight into guest RAM and the routines are called with guest
// arguments, so each test sees the same memory the routines use. The base class supplies the
// clock.
class EventLog : public ControlledClock {
protected:
    // The base set-up has to run first: it sets the conversion doubles and puts the clock at 0.
    // Resetting timer 105 at that moment makes its elapsed time equal to whatever a test later
    // passes to set_time.
    void SetUp() override {
        ControlledClock::SetUp();
        ram.write_u32(elog::enabled, 1);
        ram.write_u32(elog::frame, 0);
        test::call(rdram(), qzTimerReset, {105});
    }

    // List 0 selects list A; the tests use 1 and 7 for list B.
    void log_event(uint32_t list, uint32_t value) { test::call(rdram(), qzPerfLogEvent, {list, value}); }
    void next_frame() { test::call(rdram(), qzPerfNextFrame, {}); }
    uint32_t frame() { return ram.read_u32(elog::frame); }
    uint32_t count_a(uint32_t f) { return ram.read_u32(elog::counts_a + 4 * f); }
    uint32_t count_b(uint32_t f) { return ram.read_u32(elog::counts_b + 4 * f); }
};

TEST_F(EventLog, AnEventRecordsTimer105TheValueAndTheSchedulerState) {
    // 0x61 is not a plain 0 or 1, so the record shows whether the byte is stored whole or reduced
    // to a flag.
    ram.write_u8(sc::rspBusy, 0x61);
    ram.write_u8(sc::rdpBusy, 0x01);
    ram.write_u8(sc::yieldRequested, 1);
    ram.write_u8(sc::gfxYielded, 1);
    set_time(0.75);
    log_event(0, 0x2A);
    set_time(1.25);
    ram.write_u8(sc::rspBusy, 0);
    log_event(7, 0x2C); // any non-zero list is list B

    EXPECT_EQ(count_a(0), 1u);
    EXPECT_EQ(count_b(0), 1u);
    const uint32_t a = event_address(elog::list_a, 0, 0);
    // Exact comparison works because 0.75 is three clock periods of 0.25, which a double holds
    // without rounding.
    EXPECT_EQ(read_f64(a), 0.75);
    EXPECT_EQ(ram.read_u32(a + 8), 0x2Au);
    // The top byte is rspBusy and the next is rdpBusy, both unchanged. The low bits are 3 because
    // yieldRequested and gfxYielded are both set.
    EXPECT_EQ(ram.read_u32(a + 12), 0x61010003u);
    const uint32_t b = event_address(elog::list_b, 0, 0);
    EXPECT_EQ(read_f64(b), 1.25);
    EXPECT_EQ(ram.read_u32(b + 8), 0x2Cu);
    // Only the top byte differs from the first record, since rspBusy was cleared in between: the
    // state is sampled when the event is logged.
    EXPECT_EQ(ram.read_u32(b + 12), 0x00010003u);
}

TEST_F(EventLog, EventsGoToTheCurrentFramesLists) {
    ram.write_u32(elog::frame, 3);
    // The count at counts_a + 4 * 3 alone decides the place of the next event. With 4 there, the
    // event goes to index 4 although no earlier events were logged.
    ram.write_u32(elog::counts_a + 12, 4);
    log_event(0, 0x99);
    EXPECT_EQ(ram.read_u32(event_address(elog::list_a, 3, 4) + 8), 0x99u);
    EXPECT_EQ(count_a(3), 5u);
    EXPECT_EQ(count_a(0), 0u);
}

TEST_F(EventLog, AFullListDropsEventsForBothLists) {
    // Values 100 to 129 fill indexes 0 to 29, and the 31st, 130, has to be dropped.
    for (uint32_t i = 0; i < 31; ++i) {
        log_event(0, 100 + i);
    }
    EXPECT_EQ(count_a(0), 30u);
    EXPECT_EQ(ram.read_u32(event_address(elog::list_a, 0, 29) + 8), 129u);
    EXPECT_EQ(ram.read_u32(event_address(elog::list_a, 1, 0) + 8), 0u) << "the 31st spilled into frame 1";
    // List B is still empty, yet its event is dropped as well: one full list closes the frame for
    // both.
    log_event(1, 7);
    EXPECT_EQ(count_b(0), 0u);
    EXPECT_EQ(ram.read_u32(event_address(elog::list_b, 0, 0) + 8), 0u);

    // The other way round in the next frame.
    next_frame();
    for (uint32_t i = 0; i < 30; ++i) {
        log_event(1, 200 + i);
    }
    // List B is full now, so an event for the empty list A is refused too, and so is one more for
    // list B.
    log_event(0, 5);
    log_event(1, 5);
    EXPECT_EQ(count_a(1), 0u);
    EXPECT_EQ(count_b(1), 30u);
}

TEST_F(EventLog, DisabledLoggingRecordsNothing) {
    test::call(rdram(), qzPerfLogEnable, {0});
    EXPECT_EQ(ram.read_u32(elog::enabled), 0u);
    log_event(0, 1);
    log_event(1, 1);
    EXPECT_EQ(count_a(0), 0u);
    EXPECT_EQ(count_b(0), 0u);
    // The low byte of 0x200 is zero, so logging works here only if the whole word is tested and
    // stored, not just a byte.
    test::call(rdram(), qzPerfLogEnable, {0x200});
    EXPECT_EQ(ram.read_u32(elog::enabled), 0x200u);
    log_event(0, 1);
    EXPECT_EQ(count_a(0), 1u);
}

TEST_F(EventLog, TheRingAdvancesThroughFiveFramesStampingAndClearingEach) {
    for (uint32_t f = 0; f < 5; ++f) {
        // Non-zero counts in all five frames make the clearing visible; fresh RAM could not show
        // it.
        ram.write_u32(elog::counts_a + 4 * f, 11);
        ram.write_u32(elog::counts_b + 4 * f, 12);
    }
    ram.write_u32(event_address(elog::list_a, 1, 0) + 8, 0x1234u);
    // The ring starts at frame 0, so frame 1 is entered first and the fifth step wraps back to 0.
    const uint32_t expected_frames[] = {1, 2, 3, 4, 0};
    for (uint32_t step = 0; step < 5; ++step) {
        // The times 0.5 to 2.5 are multiples of a quarter second, as set_time requires, so the
        // stamps can be compared exactly.
        const double now = 0.5 * (step + 1);
        set_time(now);
        next_frame();
        const uint32_t f = expected_frames[step];
        EXPECT_EQ(frame(), f);
        EXPECT_EQ(read_f64(elog::frame_starts + 8 * f), now);
        EXPECT_EQ(count_a(f), 0u);
        EXPECT_EQ(count_b(f), 0u);
    }
    EXPECT_EQ(ram.read_u32(event_address(elog::list_a, 1, 0) + 8), 0x1234u) << "events are not cleared";
}

TEST_F(EventLog, FrameTimeIsTheDurationOfTheOldestCompleteFrame) {
    const double starts[5] = {10.0, 10.5, 11.25, 12.0, 13.0};
    for (uint32_t f = 0; f < 5; ++f) {
        ram.write_f64(elog::frame_starts + 8 * f, starts[f]);
    }
    struct Case {
        uint32_t frame;
        double seconds;
    };
    // With frame f current, frame f + 1 is the oldest and f + 2 started right after it.
    const Case cases[] = {{0, 0.75}, {1, 0.75}, {2, 1.0}, {3, 10.0 - 13.0}, {4, 0.5}};
    for (const Case& c : cases) {
        ram.write_u32(elog::frame, c.frame);
        EXPECT_EQ(test::call(rdram(), qzPerfFrameTime, {}).f0.d, c.seconds) << "frame " << c.frame;
    }
}

TEST(EventLogFunctions, EveryRoutineStandsAtItsGuestAddress) {
    const std::vector<std::pair<uint32_t, trelic_func_t*>> expected = {{0x800048C8u, qzPerfLogEnable},
                                                                       {0x800048DCu, qzPerfMark},
                                                                       {0x800048E4u, qzPerfNextFrame},
                                                                       {0x80004958u, qzPerfLogEvent},
                                                                       {0x80004A84u, qzPerfFrameTime}};
    std::vector<std::pair<uint32_t, trelic_func_t*>> listed;
    for (const auto& f : game::main_segment::event_log_functions()) {
        listed.emplace_back(f.position, f.function);
    }
    // The vectors are compared in order and by length, so a missing, additional or reordered entry
    // fails, as does a routine listed at another routine's address.
    EXPECT_EQ(listed, expected);
}

} // namespace
} // namespace clock_event_log_test
} // namespace clock_test
