// The runtime's libultra entry points as translated code calls them: where each
// argument is read (a0-a3, then the caller's stack from sp + 16), how results
// land in v0/v1 (unsigned zero-extended, signed sign-extended, 64-bit split),
// and the interrupt state they keep per guest thread. Entries whose host
// operation has process-wide effects run in a child process.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "emulated_ram.h"
#include "pallix/audio.h"
#include "pallix/controller.h"
#include "pallix/interrupts.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "pallix/threads.h"
#include "pallix/time.h"
#include "pallix/timers.h"
#include "threads_scenario.h"

namespace entry_points_arguments_test {
namespace {

// The value -1 as a 64-bit register holds it after sign extension.
constexpr gpr minus_one = ~gpr{0};

// Builds the register form of a signed 32-bit value: 0xFFFFFFFB, which is -5, becomes
// 0xFFFFFFFFFFFFFFFB.
gpr sx(uint32_t value) {
    return trelic::sign_extend_word(value);
}

// Calls `function` with v0 and v1 holding a value it must not leave behind by accident.
trelic_context call_over_garbage(uint8_t* rdram, trelic_func_t* function, std::initializer_list<uint32_t> args) {
    trelic_context ctx = test::make_context();
    // Both halves are non-zero, so a result that fills only the low 32 bits would be noticed, as
    // would a routine that writes a result it should not.
    ctx.r2 = 0xDEADBEEFCAFEF00Dull;
    // Only the four register arguments are supported. The index is not checked, so callers may
    // pass at most four values.
    gpr* registers[4] = {&ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7};
    size_t index = 0;
    for (uint32_t arg : args) {
        *registers[index++] = sx(arg);
    }
    function(rdram, &ctx);
    return ctx;
}

class EntryPoints : public ::testing::Test {
protected:
    test::EmulatedRam ram;
    uint8_t* rdram() { return ram.rdram(); }
};

TEST_F(EntryPoints, VirtualToPhysicalMapsKseg0AndKseg1OnlyAndZeroExtends) {
    // Addresses from 0x80000000 to 0xBFFFFFFF keep their low 29 bits, so 0xBFFFFFFF becomes
    // 0x1FFFFFFF. Those outside come back unchanged, and the rows just beyond each end fix the
    // limits. 0xC0000000 also shows that the upper half of the register stays zero.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0x80123456u, 0x00123456u}, {0xA0001000u, 0x00001000u}, {0x00400000u, 0x00400000u},
        {0xC0000000u, 0xC0000000u}, {0xBFFFFFFFu, 0x1FFFFFFFu}, {0x7FFFFFFFu, 0x7FFFFFFFu},
        {0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const auto& [address, physical] : cases) {
        EXPECT_EQ(test::call(rdram(), osVirtualToPhysical_trelic, {address}).r2, gpr{physical}) << std::hex << address;
    }
}

TEST_F(EntryPoints, ThreadPriorityAndIdAreSignExtended) {
    constexpr uint32_t thread = 0x80100000u;
    auto* record = pallix::thread_record(rdram(), thread);
    // The values go straight into the record, so the test covers only how the entry points read
    // and extend them.
    record->priority = -5;
    record->id = -7;
    EXPECT_EQ(test::call(rdram(), osGetThreadPri_trelic, {thread}).r2, sx(static_cast<uint32_t>(-5)));
    EXPECT_EQ(test::call(rdram(), osGetThreadId_trelic, {thread}).r2, sx(static_cast<uint32_t>(-7)));
    // The largest positive value has a clear top bit, so its upper half must be zero.
    record->priority = 0x7FFFFFFF;
    EXPECT_EQ(test::call(rdram(), osGetThreadPri_trelic, {thread}).r2, gpr{0x7FFFFFFF});
}

TEST_F(EntryPoints, FixedResultsAndEntriesWithoutResult) {
    // 0x00800000 bytes are 8 MiB.
    EXPECT_EQ(call_over_garbage(rdram(), osGetMemSize_trelic, {}).r2, gpr{0x00800000});
    EXPECT_EQ(call_over_garbage(rdram(), zero_entry_trelic, {}).r2, gpr{0});
    // Routines without a result leave v0 alone.
    EXPECT_EQ(call_over_garbage(rdram(), noop_entry_trelic, {0x80001000u, 64}).r2, 0xDEADBEEFCAFEF00Dull);
    EXPECT_EQ(call_over_garbage(rdram(), osInitialize_trelic, {}).r2, 0xDEADBEEFCAFEF00Dull);
    EXPECT_EQ(call_over_garbage(rdram(), osSpTaskLoad_trelic, {0x80100000u}).r2, 0xDEADBEEFCAFEF00Dull);
}

TEST_F(EntryPoints, GetCountIsZeroExtendedAndAdvances) {
    const gpr first = test::call(rdram(), osGetCount_trelic, {}).r2;
    // The pause gives the counter time to advance between the two reads.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const gpr second = test::call(rdram(), osGetCount_trelic, {}).r2;
    EXPECT_EQ(first >> 32, 0u);
    EXPECT_EQ(second >> 32, 0u);
    // The count is 32 bits wide and may wrap between the reads, so the test asks for a different
    // value and not a larger one.
    EXPECT_NE(first, second);
}

// ---- Interrupt state: one per host thread, so one per guest thread --------------

TEST_F(EntryPoints, SetIntMaskReturnsTheOldMaskAndMasksOnlyTheCallingThread) {
    // The two latches fix the order: the first thread masks, the second looks at its own state,
    // and only then does the first unmask. Without them the second thread might look when nothing
    // is masked and prove nothing.
    std::latch masked(1);
    std::latch other_checked(1);
    // Both sides run on new threads, so each starts with the default mask of 0x3FFF01 whatever
    // earlier tests did on the main thread.
    std::thread masking([&] {
        EXPECT_EQ(test::call(rdram(), osSetIntMask_trelic, {1}).r2, gpr{0x3FFF01});
        EXPECT_TRUE(pallix::interrupts_masked());
        masked.count_down();
        other_checked.wait();
        // The old mask of 1 comes back although another thread has set its own in the meantime.
        EXPECT_EQ(test::call(rdram(), osSetIntMask_trelic, {0x3FFF01}).r2, gpr{1});
        EXPECT_FALSE(pallix::interrupts_masked());
        // A mask with the top bit set comes back sign-extended.
        test::call(rdram(), osSetIntMask_trelic, {0x80000000u});
        // Returns the mask set on the line before and puts the default back.
        EXPECT_EQ(test::call(rdram(), osSetIntMask_trelic, {0x3FFF01}).r2, 0xFFFFFFFF80000000ull);
    });
    std::thread other([&] {
        masked.wait();
        EXPECT_FALSE(pallix::interrupts_masked());
        EXPECT_EQ(test::call(rdram(), osSetIntMask_trelic, {0x3FFF01}).r2, gpr{0x3FFF01});
        other_checked.count_down();
    });
    masking.join();
    other.join();
}

// Uses the same two-latch order as the test above, so the second thread is observed while the
// first has its interrupts disabled.
TEST_F(EntryPoints, DisableAndRestoreIntActOnTheCallingThreadOnly) {
    std::latch disabled(1);
    std::latch other_checked(1);
    std::thread disabling([&] {
        // The result is the previous state: 1 when interrupts were enabled, 0 when they were
        // already disabled. A nested pair that restores the value it received therefore leaves
        // them disabled.
        EXPECT_EQ(test::call(rdram(), __osDisableInt_trelic, {}).r2, gpr{1});
        EXPECT_TRUE(pallix::interrupts_masked());
        EXPECT_EQ(test::call(rdram(), __osDisableInt_trelic, {}).r2, gpr{0});
        disabled.count_down();
        other_checked.wait();
        // Restoring sets the state directly and keeps no nesting count, so a single call with 1
        // undoes both disables.
        test::call(rdram(), __osRestoreInt_trelic, {1});
        EXPECT_FALSE(pallix::interrupts_masked());
        test::call(rdram(), __osRestoreInt_trelic, {0});
        EXPECT_TRUE(pallix::interrupts_masked());
        test::call(rdram(), __osRestoreInt_trelic, {0x100}); // any non-zero value enables
        EXPECT_FALSE(pallix::interrupts_masked());
    });
    std::thread other([&] {
        disabled.wait();
        EXPECT_FALSE(pallix::interrupts_masked());
        // A result of 1 shows that this thread was still enabled while the other one was disabled.
        EXPECT_EQ(test::call(rdram(), __osDisableInt_trelic, {}).r2, gpr{1});
        other_checked.count_down();
    });
    disabling.join();
    other.join();
}

// ---- Entries with process-wide effects, each in a child process -------------------

#define RUN_IN_CHILD(body)                                                                                 \
    EXPECT_TRUE(::test::exited_with(                                                                      \
        ::test::run_in_child(body, ::test::ChildOptions().time_limit(::threads_test::scenario_time_limit)), 0))

// Passes eight argument words: four in registers and four from the stack at sp + 16. The interval
// takes the first two stack words, the queue the third and the message the fourth.
[[noreturn]] void set_timer_child() {
    test::EmulatedRam ram;
    uint8_t* rdram = ram.rdram();
    constexpr uint32_t timer = 0x80100000u;
    // The high and low words differ and neither is zero, so exchanged halves or a shifted argument
    // would give a different number.
    const uint64_t countdown = 0x0000000200000005ull;
    const uint64_t interval = 0x0000000100000003ull;
    // Read before and after the call because the timer value is an absolute count, the countdown
    // added to some moment between the two reads.
    const uint64_t count_before = pallix::get_count64();
    // a1 is the padding before the 64-bit countdown in a2:a3.
    const trelic_context ctx = test::call(
        rdram, osSetTimer_trelic,
        {timer, 0xDEADBEEFu, static_cast<uint32_t>(countdown >> 32), static_cast<uint32_t>(countdown),
         static_cast<uint32_t>(interval >> 32), static_cast<uint32_t>(interval), 0x80110000u, 0x1234u});
    const uint64_t count_after = pallix::get_count64();
    SCENARIO_CHECK_EQ(ctx.r2, gpr{0});
    SCENARIO_CHECK(pallix::timer_interval(rdram, timer) == interval);
    const uint64_t value = pallix::timer_value(rdram, timer);
    // An exact value cannot be known, but it has to lie between the two reads once the countdown
    // is added to each.
    SCENARIO_CHECK(value >= count_before + countdown && value <= count_after + countdown);
    SCENARIO_CHECK_EQ(pallix::timer_mq(rdram, timer), 0x80110000u);
    SCENARIO_CHECK_EQ(pallix::timer_msg(rdram, timer), 0x1234u);
    // The countdown is more than eight billion counts, so the timer is stopped long before it is
    // due.
    SCENARIO_CHECK_EQ(test::call(rdram, osStopTimer_trelic, {timer}).r2, gpr{0});
    threads_test::finish();
}

TEST(EntryPointsChild, SetTimerTakesCountdownFromA2A3AndTheRestFromTheStack) {
    RUN_IN_CHILD(set_timer_child);
}

constexpr uint32_t created_thread = threads_test::thread_address(0);
constexpr uint32_t created_stack = 0x80208000u;
constexpr uint32_t created_arg = 0x80ABCDEFu;

// Runs as the new guest thread and compares its registers with what the creator passed. The stack
// pointer starts 16 bytes below the given address, at 0x80207FF0.
void created_thread_body(uint8_t* rdram, trelic_context* ctx) {
    SCENARIO_CHECK_EQ(ctx->r4, sx(created_arg));          // a3 of the creator
    SCENARIO_CHECK_EQ(ctx->r29, sx(created_stack - 16));   // sp + 16 of the creator
    // A thread address of 0 means the calling thread.
    SCENARIO_CHECK_EQ(test::call(rdram, osGetThreadPri_trelic, {0}).r2, gpr{33}); // sp + 20
    SCENARIO_CHECK_EQ(test::call(rdram, osGetThreadId_trelic, {0}).r2, gpr{9});
    // Signalled only after the checks, so the waiting side finishes only when they have passed.
    threads_test::signal_done();
    // The body does not return; the thread stays asleep until the child process ends.
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

[[noreturn]] void create_thread_child() {
    threads_test::Boot boot;
    // The function has to be known under its guest address before the thread is started, because
    // the thread is given only that address.
    boot.add_function(0, created_thread_body);
    const trelic_context ctx =
        test::call(boot.rdram(), osCreateThread_trelic,
                   {created_thread, 9, threads_test::function_address(0), created_arg, created_stack, 33});
    (void)ctx;
    const pallix::OSThread* record = pallix::thread_record(boot.rdram(), created_thread);
    SCENARIO_CHECK_EQ(record->id, 9);
    SCENARIO_CHECK_EQ(record->priority, 33);
    // Creating a thread does not run it: the state remains 0 until osStartThread.
    SCENARIO_CHECK_EQ(record->state, 0);
    test::call(boot.rdram(), osStartThread_trelic, {created_thread});
    threads_test::wait_done_and_finish();
}

TEST(EntryPointsChild, CreateThreadTakesStackPointerAndPriorityFromTheStack) {
    RUN_IN_CHILD(create_thread_child);
}

[[noreturn]] void message_child() {
    threads_test::Boot boot;
    uint8_t* rdram = boot.rdram();
    constexpr uint32_t mq = 0x80110000u, messages = 0x80120000u, out = 0x80130000u;
    // Room for two messages, so the third attempt below finds the queue full. Each call is
    // non-blocking, as nobody else would wake this thread.
    test::call(rdram, osCreateMesgQueue_trelic, {mq, messages, 2});
    SCENARIO_CHECK_EQ(test::call(rdram, osSendMesg_trelic, {mq, 1, pallix::OS_MESG_NOBLOCK}).r2, gpr{0});
    // A jammed message goes to the front, so the queue now holds 2 and then 1.
    SCENARIO_CHECK_EQ(test::call(rdram, osJamMesg_trelic, {mq, 2, pallix::OS_MESG_NOBLOCK}).r2, gpr{0});
    // Full: -1, sign-extended.
    SCENARIO_CHECK_EQ(test::call(rdram, osSendMesg_trelic, {mq, 3, pallix::OS_MESG_NOBLOCK}).r2, minus_one);
    SCENARIO_CHECK_EQ(test::call(rdram, osJamMesg_trelic, {mq, 3, pallix::OS_MESG_NOBLOCK}).r2, minus_one);
    SCENARIO_CHECK_EQ(test::call(rdram, osRecvMesg_trelic, {mq, out, pallix::OS_MESG_NOBLOCK}).r2, gpr{0});
    SCENARIO_CHECK_EQ(threads_test::word(rdram, out), 2u); // the jammed one first
    // With an output address of 0 the message is removed without being stored, which leaves the
    // queue empty for the next check.
    SCENARIO_CHECK_EQ(test::call(rdram, osRecvMesg_trelic, {mq, 0, pallix::OS_MESG_NOBLOCK}).r2, gpr{0});
    // An empty queue gives the same sign-extended -1 as a full one.
    SCENARIO_CHECK_EQ(test::call(rdram, osRecvMesg_trelic, {mq, out, pallix::OS_MESG_NOBLOCK}).r2, minus_one);
    threads_test::finish();
}

TEST(EntryPointsChild, MessageResultsAreSignExtended) {
    RUN_IN_CHILD(message_child);
}

[[noreturn]] void time_child() {
    test::EmulatedRam ram;
    // Sets the time to 0x180000000, chosen so that the low word has its top bit set and its sign
    // extension becomes visible.
    test::call(ram.rdram(), osSetTime_trelic, {0x00000001u, 0x80000000u}); // a0:a1, high word first
    const trelic_context ctx = test::call(ram.rdram(), osGetTime_trelic, {});
    SCENARIO_CHECK_EQ(ctx.r2, gpr{1});                             // high word
    SCENARIO_CHECK_EQ(ctx.r3 >> 32, 0xFFFFFFFFull);                // low word 0x8xxxxxxx, sign-extended
    // Each half is cut to 32 bits before joining; otherwise the sign bits of the low half would
    // overwrite the high word.
    const uint64_t time = (uint64_t{static_cast<uint32_t>(ctx.r2)} << 32) | static_cast<uint32_t>(ctx.r3);
    // Time keeps running after it is set, so the check allows up to five seconds of counts.
    SCENARIO_CHECK(time >= 0x180000000ull && time < 0x180000000ull + pallix::count_frequency * 5);

    // The reverse case: a high word with its top bit set and a low word starting at zero.
    test::call(ram.rdram(), osSetTime_trelic, {0xFFFFFFF0u, 0x00000000u});
    const trelic_context high = test::call(ram.rdram(), osGetTime_trelic, {});
    SCENARIO_CHECK_EQ(high.r2, sx(0xFFFFFFF0u)); // the high word is sign-extended too
    SCENARIO_CHECK_EQ(high.r3 >> 32, 0u);
    threads_test::finish();
}

TEST(EntryPointsChild, GetTimeSplitsTheCountIntoV0HighAndV1Low) {
    RUN_IN_CHILD(time_child);
}

// The callbacks are lambdas without captures, as plain function pointers require, so they leave
// their arguments in variables at namespace scope.
std::atomic<uint32_t> output_rate{0};
std::atomic<size_t> queued_samples{0};
std::atomic<const int16_t*> queued_at{nullptr};

[[noreturn]] void audio_child() {
    test::EmulatedRam ram;
    pallix::audio_callbacks_t callbacks{};
    callbacks.queue_samples = [](const int16_t* samples, size_t count) {
        queued_at.store(samples);
        queued_samples.store(count);
    };
    // Ten thousand frames are 40000 bytes, far more than the default margin, so the reported
    // length is not simply zero.
    callbacks.get_frames_remaining = [] { return uint32_t{10000}; };
    callbacks.set_frequency = [](uint32_t rate) { output_rate.store(rate); };
    pallix::set_audio_callbacks(callbacks);

    // The rate is unsigned: a top bit stays out of the upper half.
    SCENARIO_CHECK_EQ(test::call(ram.rdram(), osAiSetFrequency_trelic, {0x80000000u}).r2, gpr{0x80000000u});
    // The second call sets an ordinary rate, and the check below confirms that the callback
    // received the latest one.
    SCENARIO_CHECK_EQ(test::call(ram.rdram(), osAiSetFrequency_trelic, {32000}).r2, gpr{32000});
    SCENARIO_CHECK_EQ(output_rate.load(), 32000u);
    SCENARIO_CHECK_EQ(test::call(ram.rdram(), osAiSetNextBuffer_trelic, {0x80140000u, 8}).r2, gpr{0});
    // Eight bytes are four 16-bit samples.
    SCENARIO_CHECK_EQ(queued_samples.load(), 4u);
    SCENARIO_CHECK(queued_at.load() == reinterpret_cast<const int16_t*>(trelic::guest_ptr32(ram.rdram(), 0x80140000u)));
    // Compared with the host function instead of a fixed number, so it holds for whatever margin
    // the environment sets.
    SCENARIO_CHECK_EQ(test::call(ram.rdram(), osAiGetLength_trelic, {}).r2, gpr{pallix::get_remaining_audio_bytes()});
    threads_test::finish();
}

TEST(EntryPointsChild, AudioEntriesPassTheirArgumentsAndZeroExtend) {
    RUN_IN_CHILD(audio_child);
}

[[noreturn]] void controller_child() {
    test::EmulatedRam ram;
    pallix::input_callbacks_t callbacks{};
    // Ports 0 and 2 have a device, which gives the pattern 1 + 4 = 0b101.
    callbacks.get_connected_device_info = [](int port) {
        return pallix::ConnectedDeviceInfo{port == 0 || port == 2 ? 1u : 0u, 0};
    };
    pallix::set_input_callbacks(callbacks);
    constexpr uint32_t pattern = 0x80100003u; // a byte address, not word-aligned
    // Marks the bytes on both sides, so a store wider than one byte, or one to the wrong byte of
    // the word, would be seen.
    ram.write_u8(pattern - 1, 0xAA);
    ram.write_u8(pattern + 1, 0xAA);
    SCENARIO_CHECK_EQ(test::call(ram.rdram(), osContInit_trelic, {0x80110000u, pattern, 0x80100100u}).r2, gpr{0});
    SCENARIO_CHECK_EQ(ram.read_u8(pattern), 0b101);
    SCENARIO_CHECK_EQ(ram.read_u8(pattern - 1), 0xAA);
    SCENARIO_CHECK_EQ(ram.read_u8(pattern + 1), 0xAA);
    // Only the low byte of 0x103 is used, giving three channels.
    SCENARIO_CHECK_EQ(test::call(ram.rdram(), osContSetCh_trelic, {0x103}).r2, gpr{0});
    SCENARIO_CHECK_EQ(pallix::cont_channel_count(), 3); // the low byte
    // No poll callback or SI queue is set up here, and starting a query still reports success.
    SCENARIO_CHECK_EQ(test::call(ram.rdram(), osContStartQuery_trelic, {0x80110000u}).r2, gpr{0});
    threads_test::finish();
}

TEST(EntryPointsChild, ContInitWritesTheBitPatternByte) {
    RUN_IN_CHILD(controller_child);
}

} // namespace
} // namespace entry_points_arguments_test

#undef RUN_IN_CHILD
