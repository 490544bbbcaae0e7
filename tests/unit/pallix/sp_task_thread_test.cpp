// The SP Task thread: tasks other than graphics run through the RSP task runner
// on their own thread, followed by the SP message only; a task that fails ends
// the process. Each scenario runs in a process of its own.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "external_messages_collect.h"
#include "gfx_event_scenario.h"
#include "pallix/events.h"
#include "pallix/external_messages.h"
#include "platform/thread_name.h"
#include "trelic/rsp.h"

namespace sp_task_thread_test {
namespace {

using test::RendererCall;
using namespace std::chrono_literals;

// No message queue is created at these two addresses. They only tag messages, so a test tells an
// SP message from a DP one by the queue address it carries.
constexpr uint32_t sp_queue = 0x80400000;
constexpr uint32_t dp_queue = 0x80400020;
constexpr uint32_t task_address = 0x80300000;
constexpr uint32_t ucode_address = 0x80120000;
constexpr uint32_t ucode_data_address = 0x80130000;

// Filled in by the microcode on the thread that runs it and read by the scenario's thread, hence
// the atomics. Nothing resets it: the counts hold because each scenario has a process of its own.
struct MicrocodeRun {
    std::atomic<int> runs{0};
    std::atomic<uint32_t> ucode{0};
    std::atomic<uint32_t> dmem_task_type{0};
    std::atomic<bool> on_sp_task_thread{false};
    std::atomic<bool> sp_message_while_running{false};
};
MicrocodeRun microcode_run;

// Plays the part of the task's microcode: it notes what it was given and where it runs, then ends
// normally so that the runner goes on to the SP message.
int audio_microcode(uint8_t* rdram, uint32_t ucode) {
    microcode_run.ucode = ucode;
    // The type is the first word of the task record (offset 0x00 in write_audio_task), so reading
    // it here shows that the record was copied before the microcode started.
    microcode_run.dmem_task_type = *reinterpret_cast<const uint32_t*>(trelic::dmem() + trelic::dmem_task_offset);
    microcode_run.on_sp_task_thread = platform::current_thread_name() == "SP Task Thread";
    // The SP message must wait until the task has run.
    std::this_thread::sleep_for(50ms);
    pallix::QueuedMessage message{};
    // Empties the external queue while the task is still running. The OR keeps an early SP message
    // on record even if other messages are taken after it.
    while (pallix::try_take_external_message(message)) {
        microcode_run.sp_message_while_running = microcode_run.sp_message_while_running || message.mq == sp_queue;
    }
    // Counted last, so whoever sees runs at 1 also sees the other fields of that run.
    microcode_run.runs++;
    return trelic::rsp_exit_normal;
}

// Any value other than rsp_exit_normal counts as a failure; this 5 comes back as "exit_reason: 5"
// in the expected output.
int failing_microcode(uint8_t*, uint32_t) {
    return 5;
}

// Type 2 gets the microcode above and every other type gets nullptr, which the type 3 failure case
// relies on.
trelic::rsp_microcode_t* choose_audio_microcode(const OSTask* task) {
    return task->type == 2 ? audio_microcode : nullptr;
}

trelic::rsp_microcode_t* choose_failing_microcode(const OSTask*) {
    return failing_microcode;
}

// Clears all 16 words (0x40 bytes) first, so the fields not set below are zero. The type is the
// caller's choice, and the failure cases also pass 3.
void write_audio_task(test::EmulatedRam& ram, uint32_t type) {
    for (uint32_t word = 0; word < 16; word++) {
        ram.write_u32(task_address + word * 4, 0);
    }
    ram.write_u32(task_address + 0x00, type);
    ram.write_u32(task_address + 0x10, ucode_address);
    ram.write_u32(task_address + 0x18, ucode_data_address);
}

// Registers the microcode chooser, the task runner and both event messages before init_events, so
// that they are in place for the first submitted task. The returned log counts renderer calls.
std::shared_ptr<test::RendererCallLog> start_with_task_runner(test::EmulatedRam& ram,
                                                              trelic::get_rsp_microcode_t* choose) {
    auto log = test::install_counting_renderer();
    trelic::set_rsp_microcode_callback(choose);
    pallix::set_rsp_callbacks(trelic::init_rsp_tables, trelic::run_rsp_microcode);
    pallix::set_event_message(ram.rdram(), pallix::event_sp, sp_queue, 0x51);
    // DP gets a message too, although none is expected: without it, a wrongly sent DP event would
    // have no queue to show up on.
    pallix::set_event_message(ram.rdram(), pallix::event_dp, dp_queue, 0x52);
    pallix::init_events(ram.rdram(), test::no_window);
    return log;
}

class SpTaskThreadTest : public test::EventThreadsTest {};

TEST_F(SpTaskThreadTest, AudioTaskRunsThroughTheTaskRunnerThenPostsSpOnly) {
    auto scenario = [](test::ScenarioChecks& c) {
        test::EmulatedRam ram;
        auto log = start_with_task_runner(ram, choose_audio_microcode);
        // The test never calls init_rsp_tables itself, so a filled table shows that the start-up
        // ran the registered callback.
        c.check(trelic::rsp_reciprocal_table()[0] == 0xFFFF, "the RSP tables were prepared at start-up");

        write_audio_task(ram, 2);
        pallix::submit_rsp_task(ram.rdram(), task_address);
        const auto arrived = test::collect_messages({sp_queue, dp_queue}, 1, 3s);
        std::this_thread::sleep_for(100ms);
        // The first collection stops at one message, so a second one, sent wrongly, would still be
        // waiting. The 100 ms pause gives it time to arrive before this short look.
        const auto later = test::collect_messages({sp_queue, dp_queue}, 1, 1ms);
        test::stop_event_threads();

        c.check(microcode_run.runs == 1, "the microcode ran once");
        c.check(microcode_run.on_sp_task_thread, "on the SP Task thread");
        c.check(microcode_run.ucode == ucode_address, "with the task's microcode address");
        c.check(microcode_run.dmem_task_type == 2, "the task record was loaded into DMEM");
        c.check(!microcode_run.sp_message_while_running, "no SP message before the task has run");
        c.check(arrived.size() == 1 && arrived[0].message.mq == sp_queue && arrived[0].message.msg == 0x51,
                "the SP message follows the task");
        c.check(later.empty(), "no DP message (and nothing else) for an audio task");
        c.check(log->count(RendererCall::SendDl) == 0, "the task never reaches the renderer");
    };
    EXPECT_SCENARIO(scenario);
}

TEST_F(SpTaskThreadTest, FailedTaskEndsTheProcess) {
    struct Case {
        const char* name;
        trelic::get_rsp_microcode_t* choose;
        uint32_t type;
        // A regular expression searched for in the child's error output, hence the escaped
        // parentheses. It need not cover the whole output.
        const char* output;
    };
    const Case cases[] = {
        {"abnormal end", choose_failing_microcode, 2,
         "RSP ucode 2 exited unexpectedly. exit_reason: 5\nFailed to execute task type: 2\n"
         "Exiting with exit status '1'. Function task_thread_func"},
        {"no microcode for the type", choose_audio_microcode, 3,
         "No registered RSP ucode for 3 \\(returned `nullptr`\\)\nFailed to execute task type: 3\n"},
    };
    for (const Case& failure : cases) {
        auto run_failing_task = [&failure] {
            test::EmulatedRam ram;
            start_with_task_runner(ram, failure.choose);
            write_audio_task(ram, failure.type);
            pallix::submit_rsp_task(ram.rdram(), task_address);
            // The task fails on another thread, which should end the process during this sleep. If
            // it does not, the exit status 0 below fails the case instead of leaving it hanging.
            std::this_thread::sleep_for(10s);
            std::_Exit(0);
        };
        EXPECT_EXIT(run_failing_task(), ::testing::ExitedWithCode(1), failure.output) << failure.name;
    }
}

} // namespace
} // namespace sp_task_thread_test
