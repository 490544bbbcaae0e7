// The end of RSP and RDP work, the forced completion, the full reset and the pre-NMI.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "scheduler_handlers_fixture.h"

namespace scheduler_completion_test {
namespace {

using game::kit::guest_put_u8;
using game::kit::guest_word;

using namespace scheduler_test;

// Drives the scheduler's completion paths by setting its state in guest memory or starting a real
// task, then delivering SP done, DP done or a direct call. A graphics task sits in a slot until
// both the RSP and the RDP have finished; only then does its client get the done message. The
// stopped word changes this: busy bytes are still cleared, but nothing is reported or started.
// Results are read from the state cells, the client and interrupt queues and the calls recorded by
// engine_calls().
class SchedulerCompletion : public SchedulerHandlers {
protected:
    /// A graphics task started by a retrace, on both the RSP and the RDP.
    uint32_t start_graphics() {
        const uint32_t g = task(0, graphics, framebuffer_a);
        queue_task(g);
        retrace();
        EXPECT_EQ(take_started_graphics(), Messages{g});
        // Drops the events logged by the start, so that a test's expected log holds only what the
        // completion adds.
        engine_calls().events.clear();
        return g;
    }
};

TEST_F(SchedulerCompletion, SpDoneWithNothingOnTheRspChangesNothing) {
    guest_put_u8(rdram(), sc::rdpBusy, sc::rsp_graphics);
    guest_put_u8(rdram(), sc::rspFields, 7);
    // The audio task waits with rspBusy still 0, so an SP done that went on to pick new work
    // without checking for a finished task would start it.
    guest_word(rdram(), sc::audioTask) = task(1, audio);
    sp_done();
    EXPECT_EQ(byte(sc::rspFields), 7);
    EXPECT_EQ(byte(sc::rdpBusy), sc::rsp_graphics);
    EXPECT_EQ(byte(sc::rspBusy), 0) << "the waiting audio task is not started";
    EXPECT_TRUE(engine_calls().order.empty());
}

TEST_F(SchedulerCompletion, GraphicsTaskIsCompleteOnlyOnceBothSpAndDpArrived) {
    struct Case {
        bool sp_first;
        Messages log; // after the start
    };
    // The first two log values swap with the order of arrival, while 0x32 comes last either way,
    // since it belongs to the completion of the whole task.
    for (const Case& c : {Case{true, {0x2B, 0x30, 0x32}}, Case{false, {0x30, 0x2B, 0x32}}}) {
        // Gives the second order a fresh state, because the first pass has already filled doneTask
        // and used up a slot.
        SetUp();
        const uint32_t g = start_graphics();
        c.sp_first ? sp_done() : dp_done();
        EXPECT_TRUE(done_messages(0).empty());
        // After one half the task must still hold its slot; freeing it here would let the other
        // half arrive with no task to complete.
        EXPECT_EQ(word(sc::gfxSlot), g);
        c.sp_first ? dp_done() : sp_done();
        EXPECT_EQ(done_messages(0), Messages{done_message(0)});
        EXPECT_EQ(word(sc::gfxSlot), 0u);
        EXPECT_EQ(word(sc::doneTask), g);
        EXPECT_EQ(byte(sc::rspBusy), 0);
        EXPECT_EQ(byte(sc::rdpBusy), 0);
        EXPECT_EQ(engine_calls().event_values(), c.log) << (c.sp_first ? "SP first" : "DP first");
        EXPECT_EQ(engine_calls().events.back().list, sc::log_list_a);
    }
}

TEST_F(SchedulerCompletion, ADpDoneWithNoRdpWorkOutstandingCompletesNothing) {
    // The late DP done of a frame forced done, while the next frame waits in
    // the current slot for the finished frame's fields to count down.
    const uint32_t waiting = task(0, graphics, framebuffer_a);
    // gfxOut picks the current one of the word-sized slots, so the task is put exactly where a
    // completion would look for it. rdpBusy is left at 0, which is what marks the DP done as late.
    guest_word(rdram(), sc::gfxSlot + 4u * byte(sc::gfxOut)) = waiting;
    guest_put_u8(rdram(), sc::fieldsLeft, 2);
    guest_put_u8(rdram(), sc::rdpFields, 3);
    dp_done();
    EXPECT_TRUE(done_messages(0).empty());
    EXPECT_EQ(word(sc::gfxSlot + 4u * byte(sc::gfxOut)), waiting);
    EXPECT_EQ(word(sc::doneTask), 0u);
    EXPECT_EQ(byte(sc::fieldsLeft), 2);
    EXPECT_EQ(byte(sc::rdpFields), 3);
    EXPECT_TRUE(engine_calls().order.empty());
}

TEST_F(SchedulerCompletion, AfterTheStopSpAndDpClearTheBusyStateButReportNothing) {
    const uint32_t g = start_graphics();
    guest_word(rdram(), sc::stopped) = 1;
    sp_done();
    dp_done();
    EXPECT_EQ(byte(sc::rspBusy), 0);
    EXPECT_EQ(byte(sc::rdpBusy), 0);
    EXPECT_TRUE(done_messages(0).empty());
    // The graphics task keeps its slot after the stop, unlike the audio task below, whose cell is
    // cleared although its client hears nothing.
    EXPECT_EQ(word(sc::gfxSlot), g);

    // An audio task that was running when the scheduler stopped.
    const uint32_t a = task(1, audio);
    guest_word(rdram(), sc::audioTask) = a;
    guest_put_u8(rdram(), sc::rspBusy, sc::rsp_audio);
    sp_done();
    EXPECT_TRUE(done_messages(1).empty());
    EXPECT_EQ(word(sc::audioTask), 0u);
    EXPECT_TRUE(take_started_graphics().empty()) << "nothing new starts once stopped";

    guest_word(rdram(), sc::audioTask) = a;
    // Calling the start routine directly shows that it checks the stop itself and does not rely on
    // its callers.
    call(osScStartAudioTask);
    EXPECT_EQ(byte(sc::rspBusy), 0);
}

TEST_F(SchedulerCompletion, ForceDonePostsWhatIsOutstanding) {
    struct Case {
        uint8_t rsp, rdp;
        Messages posted;
    };
    const Case cases[] = {
        {0, 0, {}},
        {sc::rsp_audio, 0, {667}},
        {0, sc::rsp_graphics, {668}},
        {sc::rsp_graphics, sc::rsp_graphics, {667, 668}},
    };
    for (const Case& c : cases) {
        guest_put_u8(rdram(), sc::rspBusy, c.rsp);
        guest_put_u8(rdram(), sc::rdpBusy, c.rdp);
        // Each busy byte stands for one outstanding interrupt: RSP work posts 667 and RDP work
        // 668, in that order when both are busy. The messages go to the interrupt queue, so
        // completion still runs through the normal handlers.
        call(qzSchedForceDone);
        EXPECT_EQ(interrupt_messages(), c.posted) << "RSP " << int(c.rsp) << ", RDP " << int(c.rdp);
    }
}

TEST_F(SchedulerCompletion, ResetEmptiesTheInterruptQueueAndForgetsEveryTaskButTheCountdown) {
    for (const uint32_t m : {666u, 667u, 668u}) {
        pallix::send_message(rdram(), record + sc::record::interruptQ, m, pallix::OS_MESG_NOBLOCK);
    }
    for (uint32_t i = 0; i < sc::state_byte_count; ++i) {
        // Gives each state byte its own non-zero value, 0x41 for the first, 0x42 for the next and
        // so on, so that a byte left alone can be told from one cleared or overwritten.
        guest_put_u8(rdram(), sc::first_state_byte + i, static_cast<uint8_t>(0x41 + i));
    }
    guest_word(rdram(), sc::audioTask) = task(1, audio);
    guest_word(rdram(), sc::gfxSlot) = task(2, graphics);
    guest_word(rdram(), sc::gfxSlot + 4) = task(3, graphics);
    guest_word(rdram(), sc::doneTask) = task(4, graphics);

    call(qzSchedReset);
    EXPECT_TRUE(interrupt_messages().empty());
    EXPECT_EQ(word(sc::audioTask), 0u);
    EXPECT_EQ(word(sc::gfxSlot), 0u);
    EXPECT_EQ(word(sc::gfxSlot + 4), 0u);
    for (const uint32_t cell : {sc::rspBusy, sc::rdpBusy, sc::yieldRequested, sc::gfxYielded, sc::rspFields,
                                sc::rdpFields}) {
        EXPECT_EQ(byte(cell), 0) << std::hex << cell;
    }
    // The countdown and both slot indices survive with their fill values: gfxIn is byte 5, hence
    // 0x41 + 5 = 0x46, and gfxOut byte 6. doneTask is kept as well.
    EXPECT_EQ(byte(sc::fieldsLeft), 0x41);
    EXPECT_EQ(byte(sc::gfxIn), 0x46);
    EXPECT_EQ(byte(sc::gfxOut), 0x47);
    EXPECT_EQ(word(sc::doneTask), task_address(4));
}

TEST_F(SchedulerCompletion, PreNmiStopsTheSchedulerBlanksTheScreenAndResetsThePaks) {
    load_controller_module(rdram());
    call(osScHandlePreNmi);
    EXPECT_EQ(word(sc::stopped), 1u);
    EXPECT_EQ(engine_calls().module_lookups, Messages{sc::controller_module_tag});
    EXPECT_EQ(engine_calls().pak_resets, 1);
    vi_tick();
    {
        // The VI state is read under the events mutex, and the inner scope releases it before the
        // retrace below.
        std::lock_guard lock(pallix::events_mutex());
        EXPECT_NE(pallix::current_vi_state_locked().features & pallix::vi_feature_black, 0u);
    }

    // Stopped: retraces are ignored and tasks no longer start.
    queue_task(task(0, graphics, framebuffer_a));
    retrace();
    EXPECT_TRUE(take_started_graphics().empty());
}

TEST_F(SchedulerCompletion, PreNmiWithoutTheControllerModuleCallsNoReset) {
    call(osScHandlePreNmi);
    EXPECT_EQ(word(sc::stopped), 1u);
    // The lookup is still made once; its failure must skip only the pak reset and not the stop.
    EXPECT_EQ(engine_calls().module_lookups.size(), 1u);
    EXPECT_EQ(engine_calls().pak_resets, 0);
}

} // namespace
} // namespace scheduler_completion_test
