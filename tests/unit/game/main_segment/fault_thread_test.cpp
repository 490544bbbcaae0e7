// The fault watcher on real guest threads: it waits on its own queue above every
// other thread, and each notification reports the faulted thread's id to the main
// loop through the two fault words.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "threads_scenario.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/fault_thread.h"
#include "game/main_segment/game_globals.h"
#include "pallix/message_queue.h"
#include "pallix/threads.h"

namespace fault_thread_test {
namespace {

using namespace threads_test;
namespace ms = game::main_segment;
namespace fault = game::main_segment::fault;

constexpr uint32_t never_started = thread_address(3);
constexpr uint32_t already_stopped = thread_address(4);

uint16_t& thread_state(uint8_t* rdram, uint32_t t) {
    return pallix::thread_record(rdram, t)->state;
}

/// Notifies the watcher as the fault event would; it outranks us, so it has run by
/// the time the send returns.
void report_fault(uint8_t* rdram, uint32_t faulted) {
    word(rdram, fault::faulted_thread) = faulted;
    word(rdram, ms::qzFaultPending) = 0;
    word(rdram, ms::qzFaultThreadId) = 0;
    SCENARIO_CHECK_EQ(pallix::send_message(rdram, fault::queue, fault::event_message, pallix::OS_MESG_NOBLOCK), 0);
}

/// The watcher is back on its empty queue, waiting for the next notification.
void check_watcher_waits(uint8_t* rdram) {
    SCENARIO_CHECK(pallix::mesg_queue_is_empty(rdram, fault::queue));
    SCENARIO_CHECK_EQ(pallix::thread_record(rdram, ms::boot::fault_thread)->queue, fault::queue);
}

void fault_driver(uint8_t* rdram, trelic_context*) {
    pallix::create_thread(rdram, ms::boot::fault_thread, 0, ms::qzFaultThread_address, 0,
                          ms::boot::fault_stack_top, ms::boot::fault_priority);
    pallix::start_thread(rdram, ms::boot::fault_thread); // runs at once and parks on its queue

    const auto* queue = reinterpret_cast<const pallix::OSMesgQueue*>(trelic::guest_ptr32(rdram, fault::queue));
    SCENARIO_CHECK_EQ(queue->msgCount, 1);
    SCENARIO_CHECK_EQ(queue->msg, fault::queue_messages);
    check_watcher_waits(rdram);

    // A faulted thread that is not stopped yet.
    pallix::thread_record(rdram, never_started)->id = 23;
    thread_state(rdram, never_started) = 0;
    report_fault(rdram, never_started);
    SCENARIO_CHECK_EQ(word(rdram, ms::qzFaultPending), 1u);
    SCENARIO_CHECK_EQ(word(rdram, ms::qzFaultThreadId), 23u);
    check_watcher_waits(rdram);

    // One that is stopped already is reported all the same.
    pallix::thread_record(rdram, already_stopped)->id = 6;
    thread_state(rdram, already_stopped) = fault::state_stopped;
    report_fault(rdram, already_stopped);
    SCENARIO_CHECK_EQ(word(rdram, ms::qzFaultPending), 1u);
    SCENARIO_CHECK_EQ(word(rdram, ms::qzFaultThreadId), 6u);
    SCENARIO_CHECK_EQ(thread_state(rdram, already_stopped), fault::state_stopped);
    check_watcher_waits(rdram);

    // A notification with no faulted thread recorded reports nothing.
    report_fault(rdram, 0);
    SCENARIO_CHECK_EQ(word(rdram, ms::qzFaultPending), 0u);
    SCENARIO_CHECK_EQ(word(rdram, ms::qzFaultThreadId), 0u);
    check_watcher_waits(rdram);

    signal_done();
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

[[noreturn]] void fault_watcher_scenario() {
    Boot boot;
    trelic::overlays::add_loaded_function(ms::qzFaultThread_address, qzFaultThread);
    boot.add_function(0, fault_driver);
    boot.create(0, 6, 0, 0, 10);
    pallix::start_thread(boot.rdram(), thread_address(0));
    wait_done_and_finish();
}

TEST(FaultThread, EachNotificationReportsTheFaultedThreadToTheMainLoop) {
    RUN_SCENARIO(fault_watcher_scenario);
}

TEST(FaultThread, TheFaultedThreadRecordIsTheWordTheConsoleLibraryWrites) {
    test::EmulatedRam ram;
    ram.write_u32(fault::faulted_thread, ms::boot::idle_thread);
    EXPECT_EQ(test::v0(test::call(ram.rdram(), qzGetFaultedThread, {})), ms::boot::idle_thread);
}

} // namespace
} // namespace fault_thread_test
