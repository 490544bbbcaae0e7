// The fault watcher on real guest threads: it waits on its own queue above every
// other thread, and each notification reports the faulted thread's id to the main
// loop through the two fault words.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../runtime/threads_scenario.h"
#include "main_segment/fault_thread.h"
#include "pallix/message_queue.h"
#include "pallix/threads.h"

namespace {

using namespace threads_test;
namespace fault = game::main_segment::fault;

constexpr uint32_t fault_thread_record = 0x8002F5A0u;
constexpr uint32_t fault_thread_stack = 0x8002F570u;
constexpr int32_t fault_thread_priority = 250;

constexpr uint32_t never_started = thread_address(3);
constexpr uint32_t already_stopped = thread_address(4);

uint16_t& thread_state(uint8_t* rdram, uint32_t t) {
    return trelic::mem_hu(rdram, trelic::sign_extend_word(t + fault::thread_state));
}

/// Notifies the watcher as the fault event would; it outranks us, so it has run by
/// the time the send returns.
void report_fault(uint8_t* rdram, uint32_t faulted) {
    word(rdram, fault::faulted_thread) = faulted;
    word(rdram, fault::pending) = 0;
    word(rdram, fault::thread_id) = 0;
    SCENARIO_CHECK_EQ(pallix::send_message(rdram, fault::queue, fault::event_message, pallix::OS_MESG_NOBLOCK), 0);
}

/// The watcher is back on its empty queue, waiting for the next notification.
void check_watcher_waits(uint8_t* rdram) {
    SCENARIO_CHECK(pallix::mesg_queue_is_empty(rdram, fault::queue));
    SCENARIO_CHECK_EQ(pallix::thread_record(rdram, fault_thread_record)->queue, fault::queue);
}

void fault_driver(uint8_t* rdram, trelic_context*) {
    pallix::create_thread(rdram, fault_thread_record, 0, fault::thread_entry, 0,
                          fault_thread_stack, fault_thread_priority);
    pallix::start_thread(rdram, fault_thread_record); // runs at once and parks on its queue

    const auto* queue = reinterpret_cast<const pallix::OSMesgQueue*>(trelic::guest_ptr32(rdram, fault::queue));
    SCENARIO_CHECK_EQ(queue->msgCount, 1);
    SCENARIO_CHECK_EQ(queue->msg, fault::queue_messages);
    check_watcher_waits(rdram);

    // A faulted thread that is not stopped yet.
    word(rdram, never_started + fault::thread_id_field) = 23;
    thread_state(rdram, never_started) = 0;
    report_fault(rdram, never_started);
    SCENARIO_CHECK_EQ(word(rdram, fault::pending), 1u);
    SCENARIO_CHECK_EQ(word(rdram, fault::thread_id), 23u);
    check_watcher_waits(rdram);

    // One that is stopped already is reported all the same.
    word(rdram, already_stopped + fault::thread_id_field) = 6;
    thread_state(rdram, already_stopped) = fault::state_stopped;
    report_fault(rdram, already_stopped);
    SCENARIO_CHECK_EQ(word(rdram, fault::pending), 1u);
    SCENARIO_CHECK_EQ(word(rdram, fault::thread_id), 6u);
    SCENARIO_CHECK_EQ(thread_state(rdram, already_stopped), fault::state_stopped);
    check_watcher_waits(rdram);

    // A notification with no faulted thread recorded reports nothing.
    report_fault(rdram, 0);
    SCENARIO_CHECK_EQ(word(rdram, fault::pending), 0u);
    SCENARIO_CHECK_EQ(word(rdram, fault::thread_id), 0u);
    check_watcher_waits(rdram);

    signal_done();
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

[[noreturn]] void fault_watcher_scenario() {
    Boot boot;
    trelic::overlays::add_loaded_function(fault::thread_entry, qzFaultThread);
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
    ram.write_u32(fault::faulted_thread, 0x8002FA80u);
    EXPECT_EQ(test::v0(test::call(ram.rdram(), qzGetFaultedThread, {})), 0x8002FA80u);
}

} // namespace
