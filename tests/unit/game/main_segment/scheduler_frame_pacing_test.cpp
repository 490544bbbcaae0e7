// Retrace handling: frame pacing against the frame divider, the hold-swap flag, the
// two graphics slots, audio before graphics, the yield request, the watchdogs and
// the clients' retrace messages.
#include <gtest/gtest.h>

#include <vector>

#include "scheduler_handlers_fixture.h"

namespace scheduler_frame_pacing_test {
namespace {

using game::kit::guest_put_u8;
using game::kit::guest_word;

using namespace scheduler_test;

// ---- Pacing --------------------------------------------------------------------------------

struct PacingCase {
    int32_t divider;
    int extra_fields; // retraces between the one that starts the task and its completion
    bool hold;
    // Expected:
    uint8_t fields_left; // right after completion
    bool late;           // swapped in at completion
};

void PrintTo(const PacingCase& c, std::ostream* os) {
    *os << "divider " << c.divider << ", done " << c.extra_fields << " fields after its start"
        << (c.hold ? ", swap held" : "");
}

class SchedulerPacing : public SchedulerHandlers, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(SchedulerPacing, FrameIsSwappedInAndEndsAtTheFieldTheDividerGives) {
    const PacingCase c = GetParam();
    guest_word(rdram(), sc::frameDivider) = static_cast<uint32_t>(c.divider);
    guest_word(rdram(), sc::hold_swap) = c.hold ? 1 : 0;
    const uint32_t g = task(0, graphics, framebuffer_a);
    const uint32_t shown_after_swap = c.hold ? first_shown_framebuffer : framebuffer_a;

    queue_task(g);
    retrace();
    ASSERT_EQ(take_started_graphics(), Messages{g});
    retraces(c.extra_fields);
    EXPECT_EQ(word(sc::retraceCount), static_cast<uint32_t>(1 + c.extra_fields));
    sp_done();
    dp_done();
    EXPECT_EQ(done_messages(0), Messages{done_message(0)});
    EXPECT_EQ(byte(sc::fieldsLeft), c.fields_left);
    EXPECT_EQ(word(sc::doneTask), g);
    EXPECT_EQ(word(sc::gfxSlot), 0u);
    EXPECT_EQ(pallix::get_next_framebuffer(), c.late ? shown_after_swap : first_shown_framebuffer);

    const int frames_before = engine_calls().next_frames;
    for (int field = 1; field <= c.fields_left; ++field) {
        retrace();
        const bool swapped = c.late || field >= c.fields_left - 1;
        EXPECT_EQ(pallix::get_next_framebuffer(), swapped ? shown_after_swap : first_shown_framebuffer)
            << "after field " << field;
        if (field < c.fields_left) {
            EXPECT_EQ(byte(sc::gfxOut), 0) << "the frame has not ended after field " << field;
            EXPECT_EQ(engine_calls().next_frames, frames_before);
        }
    }
    // The frame ended at the last of its fields.
    EXPECT_EQ(byte(sc::fieldsLeft), 0);
    EXPECT_EQ(byte(sc::gfxOut), 1);
    EXPECT_EQ(word(sc::retraceCount), 0u);
    EXPECT_EQ(engine_calls().next_frames, frames_before + 1);
    EXPECT_EQ(word(sc::doneTask), c.late ? g : 0u);
    EXPECT_EQ(word(sc::started_gfx_tasks), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    DividerAndCompletion, SchedulerPacing,
    ::testing::Values(
        // Done in the first field of a frame of 2: swapped at the next retrace, ends at the one after.
        PacingCase{2, 0, false, 2, false},
        // Done after the frame's fields: swapped at once, ends at the next retrace.
        PacingCase{2, 1, false, 1, true}, PacingCase{2, 2, false, 1, true},
        PacingCase{1, 0, false, 1, true},
        PacingCase{7, 0, false, 7, false}, PacingCase{7, 3, false, 4, false},
        // Held: frames end on time, the shown buffer never changes.
        PacingCase{2, 0, true, 2, false}, PacingCase{2, 2, true, 1, true}));

// ---- Slots, audio and the yield request ----------------------------------------------------

TEST_F(SchedulerHandlers, TwoGraphicsTasksInOneFieldFillBothSlotsAndRunOneFrameApart) {
    const uint32_t first = task(0, graphics, framebuffer_a);
    const uint32_t second = task(1, graphics, framebuffer_b);
    queue_task(first);
    queue_task(second);
    retrace();
    EXPECT_EQ(take_started_graphics(), Messages{first});
    EXPECT_EQ(word(sc::gfxSlot), first);
    EXPECT_EQ(word(sc::gfxSlot + 4), second);
    EXPECT_EQ(byte(sc::gfxIn), 0);

    sp_done();
    dp_done();
    retrace(); // swaps the first frame in
    EXPECT_TRUE(take_started_graphics().empty()) << "the second task waits for the first frame's end";
    EXPECT_EQ(pallix::get_next_framebuffer(), framebuffer_a);
    retrace(); // the first frame ends and the other slot becomes current
    EXPECT_EQ(byte(sc::gfxOut), 1);
    EXPECT_EQ(take_started_graphics(), Messages{second});
    EXPECT_EQ(word(sc::started_gfx_tasks), 2u);
}

TEST_F(SchedulerHandlers, AFrameDoneInTheFieldItStartedInKeepsTheTasksInTheOrderTheyCame) {
    // A frame can finish before the field it started in has ended (started after an audio
    // task, between retraces): three fields to count. A task arriving meanwhile lands in the
    // slot the finished frame left, ahead of the one already waiting in the other.
    const uint32_t first = task(0, graphics, framebuffer_a);
    const uint32_t second = task(1, graphics, framebuffer_b);
    const uint32_t third = task(2, graphics, framebuffer_a);
    queue_task(first);
    retrace();
    ASSERT_EQ(take_started_graphics(), Messages{first});
    queue_task(second);
    retrace();
    guest_word(rdram(), sc::retraceCount) = 0;
    sp_done();
    dp_done();
    ASSERT_EQ(byte(sc::fieldsLeft), 3);

    queue_task(third);
    retrace();
    EXPECT_TRUE(take_started_graphics().empty()) << "nothing starts while the frame's fields count down";
    retrace();
    retrace();
    EXPECT_EQ(take_started_graphics(), Messages{second}) << "the older task first, when the frame has ended";
    sp_done();
    dp_done();
    for (int field = 0; field < 4 && byte(sc::fieldsLeft) != 0; ++field) {
        retrace();
    }
    EXPECT_EQ(take_started_graphics(), Messages{third});
    sp_done();
    dp_done();
    EXPECT_EQ(done_messages(0), (Messages{done_message(0)}));
    EXPECT_EQ(done_messages(1), (Messages{done_message(1)}));
    EXPECT_EQ(done_messages(2), (Messages{done_message(2)}));
}

TEST_F(SchedulerHandlers, AudioArrivingWithGraphicsRunsFirstAndGraphicsFollowsItsEnd) {
    add_client(0, 8);
    const uint32_t g = task(0, graphics, framebuffer_a);
    const uint32_t a = task(1, audio);
    queue_task(g);
    queue_task(a);
    retrace();
    EXPECT_TRUE(take_started_graphics().empty());
    EXPECT_EQ(byte(sc::rspBusy), sc::rsp_audio);
    EXPECT_EQ(drain(client_queue(0)).size(), 1u);

    // While audio runs, a retrace counts the field and nothing else: no client message,
    // the command queue stays untouched.
    const uint32_t later = task(2, graphics, framebuffer_b);
    queue_task(later);
    retrace();
    EXPECT_EQ(word(sc::retraceCount), 2u);
    EXPECT_TRUE(drain(client_queue(0)).empty());
    EXPECT_EQ(pallix::mesg_queue_count(rdram(), record + sc::record::cmdQ), 1);

    sp_done();
    EXPECT_EQ(done_messages(1), Messages{done_message(1)});
    EXPECT_EQ(word(sc::audioTask), 0u);
    EXPECT_EQ(take_started_graphics(), Messages{g});
    EXPECT_EQ(engine_calls().event_values(), (Messages{0x29, 0x2C, 0x2A}));
    EXPECT_EQ(engine_calls().events[0].rsp_busy, sc::rsp_audio) << "logged once the RSP is marked busy";
    EXPECT_EQ(engine_calls().events[2].rdp_busy, sc::rsp_graphics);
}

TEST_F(SchedulerHandlers, AudioWaitingBehindGraphicsAsksForAYieldAndRunsAtTheGraphicsSpDone) {
    const uint32_t g = task(0, graphics, framebuffer_a);
    queue_task(g);
    retrace();
    ASSERT_EQ(take_started_graphics(), Messages{g});
    add_client(0, 8);
    queue_task(task(1, audio));

    retrace();
    EXPECT_EQ(byte(sc::yieldRequested), 1);
    ASSERT_FALSE(engine_calls().events.empty());
    EXPECT_EQ(engine_calls().events.back().value, 0x31u);
    EXPECT_EQ(engine_calls().events.back().list, sc::log_list_b);
    EXPECT_EQ(engine_calls().events.back().yield_requested, 1);
    EXPECT_EQ(drain(client_queue(0)).size(), 1u);
    EXPECT_TRUE(interrupt_messages().empty());

    // A task still on the RSP has not been drawn: fields later nothing is forced done, so its
    // display list stays the renderer's, and the clients keep their retraces.
    retraces(3);
    EXPECT_TRUE(interrupt_messages().empty());
    EXPECT_EQ(drain(client_queue(0)).size(), 3u);
    EXPECT_EQ(byte(sc::rspBusy), sc::rsp_graphics);
    EXPECT_EQ(byte(sc::rdpBusy), sc::rsp_graphics);
    EXPECT_TRUE(done_messages(0).empty());

    // The graphics task's SP done hands the RSP to the audio task before the frame completes.
    sp_done();
    EXPECT_EQ(byte(sc::rspBusy), sc::rsp_audio);
    EXPECT_EQ(byte(sc::yieldRequested), 0);
    EXPECT_TRUE(done_messages(0).empty());
    sp_done();
    EXPECT_EQ(done_messages(1), Messages{done_message(1)});
    EXPECT_TRUE(take_started_graphics().empty()) << "the graphics task is not started again";
    EXPECT_TRUE(done_messages(0).empty()) << "the frame is not complete before its DP done";
    dp_done();
    EXPECT_EQ(done_messages(0), Messages{done_message(0)});
}

// ---- Watchdogs ----------------------------------------------------------------------------------

// A slow frame is never forced done: the game would take its display list back while the
// renderer still has it, and the frame's own late DP done would complete the next frame
// before that one is drawn.
TEST_F(SchedulerHandlers, AFrameSlowOnEitherProcessorWaitsForItsOwnMessagesAndTheNextFrameForItsOwn) {
    struct Case {
        const char* what;
        bool rsp_part_done; // its SP done came before the long wait
    };
    for (const Case c : {Case{"the RSP busy for 60 fields", false}, Case{"the RDP busy for 60 fields", true}}) {
        SCOPED_TRACE(c.what);
        SetUp();
        add_client(0, 64);
        const uint32_t slow = task(0, graphics, framebuffer_a);
        queue_task(slow);
        retrace();
        ASSERT_EQ(take_started_graphics(), Messages{slow});
        if (c.rsp_part_done) {
            sp_done();
        }
        // Each field, what the scheduler posted itself is handled as its thread would.
        const uint32_t counted = word(sc::retraceCount);
        Messages posted;
        for (int field = 0; field < 60; ++field) {
            retrace();
            for (const uint32_t message : interrupt_messages()) {
                posted.push_back(message);
                call(message == 667 ? osScHandleSpDone : osScHandleDpDone);
            }
        }
        EXPECT_TRUE(posted.empty()) << "nothing is forced done";
        EXPECT_EQ(engine_calls().perf_marks, 0);
        EXPECT_EQ(word(sc::retraceCount), counted + 60) << "every field is counted";
        EXPECT_EQ(drain(client_queue(0)).size(), 61u) << "and reaches the clients";
        EXPECT_EQ(byte(sc::rdpFields), 60);
        EXPECT_EQ(byte(sc::rspFields), c.rsp_part_done ? 0 : 60);
        EXPECT_TRUE(done_messages(0).empty());

        // The next frame is queued while the slow one is still being drawn.
        const uint32_t next = task(1, graphics, framebuffer_b);
        queue_task(next);
        retrace();
        EXPECT_TRUE(take_started_graphics().empty()) << "not started while the slow frame is drawn";
        if (!c.rsp_part_done) {
            sp_done();
        }
        dp_done();
        EXPECT_EQ(done_messages(0), Messages{done_message(0)});

        // It starts after the slow one and is done only once it has been drawn.
        retraces(4);
        ASSERT_EQ(take_started_graphics(), Messages{next});
        sp_done();
        EXPECT_TRUE(done_messages(1).empty()) << "not done before its DP done";
        dp_done();
        EXPECT_EQ(done_messages(1), Messages{done_message(1)});
        TearDown();
    }
}

// ---- Clients, the command queue and the stop ------------------------------------------------------

TEST_F(SchedulerHandlers, EveryClientGetsTheRetraceMessageAndAFullQueueLosesIt) {
    add_client(0, 1);
    add_client(1, 4);
    retraces(3);
    EXPECT_EQ(drain(client_queue(0)), Messages{record}) << "a full queue must not stall the scheduler";
    EXPECT_EQ(drain(client_queue(1)), (Messages{record, record, record}));
    EXPECT_EQ(word(sc::retrace_seen), 1u);
    EXPECT_EQ(engine_calls().clock_updates, 3);
}

TEST_F(SchedulerHandlers, CommandQueueDrainSkipsUnknownTypesAndStopsAtZero) {
    const uint32_t unknown = task(0, 3);
    const uint32_t g = task(1, graphics, framebuffer_a);
    const uint32_t after_zero = task(2, audio);
    queue_task(unknown);
    queue_task(g);
    queue_task(0);
    queue_task(after_zero);
    retrace();
    EXPECT_EQ(take_started_graphics(), Messages{g});
    EXPECT_EQ(word(sc::audioTask), 0u);
    EXPECT_EQ(drain(record + sc::record::cmdQ), Messages{after_zero});
}

TEST_F(SchedulerHandlers, StoppedRetraceOnlyUpdatesTheClock) {
    add_client(0, 4);
    guest_word(rdram(), sc::stopped) = 1;
    queue_task(task(0, graphics, framebuffer_a));
    retrace();
    EXPECT_EQ(engine_calls().clock_updates, 1);
    EXPECT_EQ(word(sc::retrace_seen), 0u);
    EXPECT_EQ(word(sc::retraceCount), 0u);
    EXPECT_TRUE(take_started_graphics().empty());
    EXPECT_TRUE(drain(client_queue(0)).empty());
    EXPECT_EQ(pallix::mesg_queue_count(rdram(), record + sc::record::cmdQ), 1);
}

TEST_F(SchedulerHandlers, GraphicsWaitsWhileASwapIsStillPending) {
    pallix::vi_swap_buffer(rdram(), framebuffer_b); // taken up only at the next VI tick
    const uint32_t g = task(0, graphics, framebuffer_a);
    queue_task(g);
    call(osScHandleRetrace);
    EXPECT_TRUE(take_started_graphics().empty());
    EXPECT_EQ(byte(sc::rspBusy), 0);
    retrace();
    EXPECT_EQ(take_started_graphics(), Messages{g});
}

TEST_F(SchedulerHandlers, FrameWithoutItsTaskAtTheSwapFieldShowsNothingNew) {
    guest_put_u8(rdram(), sc::fieldsLeft, 2);
    retrace();
    EXPECT_EQ(pallix::get_next_framebuffer(), first_shown_framebuffer);
    EXPECT_EQ(byte(sc::fieldsLeft), 1);
}

TEST_F(SchedulerHandlers, GraphicsDoneIsIgnoredUntilTheTaskLeftBothProcessors) {
    call(osScHandleGfxDone);
    EXPECT_EQ(engine_calls().perf_marks, 1) << "no task in the current slot";
    EXPECT_TRUE(engine_calls().events.empty());

    const uint32_t g = task(0, graphics, framebuffer_a);
    struct Case {
        uint32_t cell;
        uint8_t value;
    };
    for (const Case c : {Case{sc::gfxYielded, 1}, Case{sc::rspBusy, sc::rsp_graphics}, Case{sc::rdpBusy, 1}}) {
        guest_word(rdram(), sc::gfxSlot) = g;
        guest_put_u8(rdram(), c.cell, c.value);
        call(osScHandleGfxDone);
        EXPECT_EQ(word(sc::gfxSlot), g);
        EXPECT_TRUE(done_messages(0).empty());
        guest_put_u8(rdram(), c.cell, 0);
    }
    call(osScHandleGfxDone);
    EXPECT_EQ(done_messages(0), Messages{done_message(0)});
    ASSERT_EQ(engine_calls().events.size(), 1u);
    EXPECT_EQ(engine_calls().events[0].value, 0x32u);
    EXPECT_EQ(engine_calls().events[0].list, sc::log_list_a);
}

} // namespace
} // namespace scheduler_frame_pacing_test
