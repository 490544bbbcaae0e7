// The task times read from the event ring: the first task of a kind in the four frames
// from the oldest (its start and end may lie in different frames, the current frame is
// not searched), the graphics task of list B ending only once both finishes are seen,
// and the oldest frame's length. Every entry past a list's count holds a stray event.
#include <gtest/gtest.h>

#include <string>

#include "debug_display_world.h"
#include "game/main_segment/event_log.h"

namespace engine_test {
namespace debug_display_event_ring_test {
namespace {

namespace udbg = game::engine::debug_display;

// Audio tasks run from 41 to 44 and graphics tasks from 42 to 43. In list B, 48 is a second finish
// that a graphics task needs as well as 43.
constexpr int32_t audio_start = 41, gfx_start = 42, rsp_done = 43, audio_done = 44, rdp_done = 48;

/// A ring described from its oldest frame: frames[k] is the k-th frame from the oldest,
/// frames[4] the current one.
struct Case {
    std::string name;
    // Index of the frame still being recorded. The oldest frame is the one after it, modulo 5.
    uint32_t current;
    std::array<RingFrame, 5> frames;
    // Expected lengths in seconds, where 0.0 stands for a task whose start or end is not found in
    // the four searched frames.
    double gfx_a, gfx_b, audio_a, audio_b;
};

class DebugDisplayEventRing : public DebugDisplayWorld {
protected:
    // Turns the age order of a case into ring indices before writing the ring. With current 3,
    // frames[0] lands at index 4, frames[1] to frames[3] at 0 to 2, and frames[4] at 3, so the
    // last one is the current frame for any value of current.
    void set_from_oldest(const Case& c) {
        std::array<RingFrame, 5> by_index;
        for (uint32_t k = 0; k < 5; ++k) {
            by_index[(c.current + 1 + k) % 5] = c.frames[k];
        }
        set_ring(c.current, by_index);
    }
    // The timing routines return their result as a double in f0, so no integer register is looked
    // at.
    double time_of(uint32_t offset) { return routine(offset).f0_double; }
};

TEST_F(DebugDisplayEventRing, TaskTimesAcrossTheRingsFrames) {
    // Frames and lists left out of an initializer are empty. The times are sums of powers of two,
    // so each expected difference is exact: 1.265625 - 1.25 is 0.015625 without rounding. The
    // cases use different current frames, so the walk from the oldest frame also has to wrap past
    // index 4.
    const Case cases[] = {
        {"an empty ring", 2, {}, 0.0, 0.0, 0.0, 0.0},
        {"start and end in one frame",
         2,
         {RingFrame{1.0, {{1.25, gfx_start}, {1.265625, rsp_done}}, {{1.25, gfx_start}, {1.2578125, rsp_done}, {1.28125, rdp_done}}}},
         1.265625 - 1.25,
         1.28125 - 1.25,
         0.0,
         0.0},
        {"a task straddling two frames",
         0,
         {RingFrame{1.0, {{1.5, gfx_start}}}, RingFrame{2.0, {{2.0625, rsp_done}}}},
         2.0625 - 1.5,
         0.0,
         0.0,
         0.0},
        {"a start without an end", 1, {RingFrame{1.0, {{1.5, gfx_start}}, {{1.5, gfx_start}, {1.75, rsp_done}}}}, 0.0,
         0.0, 0.0, 0.0},
        {"ends before the first start are passed over, and so are later starts",
         3,
         {RingFrame{1.0, {{1.125, rsp_done}, {1.25, gfx_start}, {1.3125, gfx_start}, {1.375, rsp_done}}}},
         1.375 - 1.25,
         0.0,
         0.0,
         0.0},
        {"list B: an RDP finish before the RSP's completes the pair at the later",
         4,
         {RingFrame{0.5, {}, {{0.5, gfx_start}, {0.5625, rdp_done}, {0.59375, rsp_done}, {0.625, rdp_done}}}},
         0.0,
         0.59375 - 0.5,
         0.0,
         0.0},
        {"list B: two RDP finishes and no RSP finish end nothing",
         4,
         {RingFrame{0.5, {}, {{0.5, gfx_start}, {0.5625, rdp_done}, {0.625, rdp_done}}}},
         0.0,
         0.0,
         0.0,
         0.0},
        {"list B: the pair across frames",
         2,
         {RingFrame{0.5, {}, {{0.75, gfx_start}, {0.8125, rsp_done}}}, RingFrame{}, RingFrame{1.0, {}, {{1.0625, rdp_done}}}},
         0.0,
         1.0625 - 0.75,
         0.0,
         0.0},
        {"an end in the current frame is not searched",
         2,
         {RingFrame{}, RingFrame{}, RingFrame{}, RingFrame{3.0, {{3.5, gfx_start}}, {{3.5, audio_start}}},
          RingFrame{4.0, {{4.125, rsp_done}}, {{4.125, audio_done}}}},
         0.0,
         0.0,
         0.0,
         0.0},
        {"a frame counting none is skipped, its strays unread",
         0,
         {RingFrame{1.0}, RingFrame{2.0, {{2.25, gfx_start}, {2.375, rsp_done}}}},
         2.375 - 2.25,
         0.0,
         0.0,
         0.0},
        {"audio tasks of both lists beside graphics",
         1,
         {RingFrame{1.0,
                    {{1.125, audio_start}, {1.25, gfx_start}, {1.3125, audio_done}, {1.375, rsp_done}},
                    {{1.0625, audio_start}, {1.5, audio_done}}}},
         1.375 - 1.25,
         0.0,
         1.3125 - 1.125,
         1.5 - 1.0625},
        {"an audio task over three frames", 3,
         {RingFrame{1.0, {{1.875, audio_start}}}, RingFrame{2.0}, RingFrame{3.0, {{3.125, audio_done}}}},
         0.0, 0.0, 3.125 - 1.875, 0.0},
    };
    // The cases share one loaded module, and each rewrites the ring before reading. All four times
    // are checked for each case, so an event of one kind or list that leaks into another shows up
    // as a nonzero value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_from_oldest(c);
        EXPECT_DOUBLE_EQ(time_of(udbg::qzDebugGfxSpanA_offset), c.gfx_a);
        EXPECT_DOUBLE_EQ(time_of(udbg::qzDebugGfxSpanB_offset), c.gfx_b);
        EXPECT_DOUBLE_EQ(time_of(udbg::qzDebugAudioTimeList0_offset), c.audio_a);
        EXPECT_DOUBLE_EQ(time_of(udbg::qzDebugAudioTimeList1_offset), c.audio_b);
    }
}

TEST_F(DebugDisplayEventRing, TheOldestFrameIsTheOneAfterTheCurrentAndItsLengthTheNextStartLess) {
    // The starts rise with the index, not with age, so the expected length depends on which index
    // is taken as the oldest.
    const std::array<RingFrame, 5> starts = {RingFrame{10.0}, RingFrame{10.03125}, RingFrame{10.0625},
                                             RingFrame{10.125}, RingFrame{10.1875}};
    // With current 0 the oldest frame is 1 and the next is 2, giving 0.03125. With current 3 the
    // oldest is 4 and the next wraps to 0, giving 10.0 - 10.1875 = -0.1875: the result is a plain
    // difference that is not clamped at zero.
    const std::pair<uint32_t, double> table[] = {
        {0, 10.0625 - 10.03125}, {2, 10.1875 - 10.125}, {3, 10.0 - 10.1875}, {4, 10.03125 - 10.0}};
    for (const auto& [current, length] : table) {
        set_ring(current, starts);
        EXPECT_DOUBLE_EQ(time_of(udbg::qzDebugOldestFrameTime_offset), length) << "current frame " << current;
    }
}

// Frame 1 is the oldest here and holds a graphics start with no end. Its count is then made huge,
// so only a limit of the routine's own keeps the scan inside the frame's list, and the time has to
// stay 0.0.
TEST_F(DebugDisplayEventRing, ACountBeyondTheListsThirtyEntriesReadsNoFurther) {
    namespace ring = game::main_segment::event_log;
    std::array<RingFrame, 5> frames{};
    frames[1].a = {{1.0, gfx_start}};
    set_ring(0, frames);
    // Frame 1's other entries end nothing; right after them lies frame 2's first entry, an end.
    for (uint32_t n = 1; n < ring::events_per_frame; ++n) {
        // Entry 0 keeps the start, so the loop begins at 1. Zeroing the event values matters
        // because a stray finish inside the list would end the task and hide whether the scan
        // stopped at the list's end.
        ram.write_u32(ring::list_a + ring::frame_list_size + n * ring::event_size + ring::event_value, 0);
    }
    // Counts are one word per frame, so offset 4 is frame 1's. The value is the largest positive
    // signed integer, which a signed comparison cannot mistake for a negative count.
    ram.write_u32(ring::counts_a + 4, 0x7FFFFFFF);
    // This is written straight into the list without a count for frame 2, so a scan that keeps to
    // the counts and the list size does not reach it, while one running off frame 1's list would
    // meet it first.
    ram.write_u32(ring::list_a + 2 * ring::frame_list_size + ring::event_value, static_cast<uint32_t>(rsp_done));
    EXPECT_DOUBLE_EQ(time_of(udbg::qzDebugGfxSpanA_offset), 0.0);
}

} // namespace
} // namespace debug_display_event_ring_test
} // namespace engine_test
