// What each host thread keeps for itself (interrupt flags and mask, game-thread
// marks, the mod-hook register stack), address translation, and the naming and
// priority helpers of runtime threads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "pallix/interrupts.h"
#include "pallix/thread_names.h"
#include "pallix/thread_state.h"
#include "pallix/threads.h"
#include "platform/thread_name.h"

namespace threads_state_test {
namespace {

// Runs `body` on a fresh host thread, so it starts from the initial per-thread state.
template <typename Body>
void on_fresh_thread(Body body) {
    // Joining before returning lets a body capture the caller's locals by reference, and its
    // failed expectations are recorded before the test ends.
    std::thread(body).join();
}

} // namespace

TEST(ThreadsState, FreshHostThreadStartsUnmaskedAndWithoutGuestThread) {
    on_fresh_thread([] {
        const pallix::HostThreadState& state = pallix::host_thread_state();
        EXPECT_EQ(state.interrupts_enabled, 1);
        EXPECT_EQ(state.interrupt_mask, 0x3FFF01);
        EXPECT_FALSE(pallix::interrupts_masked());
        EXPECT_FALSE(pallix::is_game_thread());
        EXPECT_FALSE(pallix::is_start_thread());
        EXPECT_EQ(pallix::this_thread(), 0u);
        // The RDRAM pointer is null here, so -1 has to be answered without reading any guest
        // record.
        EXPECT_EQ(pallix::current_thread_priority(nullptr), -1);
    });
}

TEST(ThreadsState, MaskOrDisableMasksOnlyTheCallingThread) {
    on_fresh_thread([] {
        pallix::HostThreadState& state = pallix::host_thread_state();
        // Any line missing from the full mask counts, whatever extra bits are set.
        for (int32_t mask : {1, 0, 0x3FFF00, 0x3FFE01, 0x1FFF01}) {
            // The full mask 0x3FFF01 is bit 0 and bits 8 to 21. The value 1 lacks the upper group,
            // 0x3FFF00 lacks bit 0, 0x3FFE01 lacks bit 8 and 0x1FFF01 lacks bit 21.
            state.interrupt_mask = mask;
            EXPECT_TRUE(pallix::interrupts_masked()) << std::hex << mask;
        }
        for (int32_t mask : {0x3FFF01, 0x7FFFFF, -1}) {
            // 0x7FFFFF and -1 contain the full mask plus other bits, so a plain comparison with
            // 0x3FFF01 would wrongly report them as masked.
            state.interrupt_mask = mask;
            EXPECT_FALSE(pallix::interrupts_masked()) << std::hex << mask;
        }

        // The loop left the mask at -1, which masks nothing, so the result below comes from the
        // disable flag alone.
        state.interrupts_enabled = 0;
        EXPECT_TRUE(pallix::interrupts_masked());
        // Another host thread (another guest thread) keeps its own flags.
        on_fresh_thread([] { EXPECT_FALSE(pallix::interrupts_masked()); });
        state.interrupts_enabled = 1;
        EXPECT_FALSE(pallix::interrupts_masked());
    });
}

TEST(ThreadsState, StartThreadIsMarkedAsGameThread) {
    on_fresh_thread([] {
        // Sets both marks at once but gives the thread no guest record, so this_thread stays 0:
        // being a game thread does not imply having a guest thread.
        pallix::set_is_game_thread();
        EXPECT_TRUE(pallix::is_game_thread());
        EXPECT_TRUE(pallix::is_start_thread());
        EXPECT_EQ(pallix::this_thread(), 0u);
        on_fresh_thread([] { EXPECT_FALSE(pallix::is_game_thread()); });
    });
}

TEST(ThreadsState, HookRegisterStackStartsWithOneZeroedContext) {
    on_fresh_thread([] {
        std::vector<trelic_context>& stack = pallix::saved_context_stack();
        // Has to be fatal, because the comparison below takes the address of the first element.
        ASSERT_EQ(stack.size(), 1u);
        static_assert(sizeof(trelic_context) == 544);
        const trelic_context zero{};
        EXPECT_EQ(std::memcmp(&stack[0], &zero, sizeof(zero)), 0);
        stack.push_back(zero);
        // Growing the vector may move its elements but not the vector itself, so equal addresses
        // show that the accessor returns this thread's own stack and not a copy. The extra entry
        // also makes the size of 1 on the nested thread meaningful.
        EXPECT_EQ(&pallix::saved_context_stack(), &stack);
        on_fresh_thread([] { EXPECT_EQ(pallix::saved_context_stack().size(), 1u); });
    });
}

TEST(ThreadsState, VirtualToPhysical) {
    // Addresses from 0x80000000 up to 0xBFFFFFFF lose their top three bits, so 0xA0001000 becomes
    // 0x00001000. Everything outside that range is unchanged, and the cases include both
    // neighbours of it, 0x7FFFFFFF and 0xC0000000.
    const struct {
        uint32_t virtual_address;
        uint32_t physical_address;
    } cases[] = {
        {0x80123456u, 0x00123456u}, {0xA0001000u, 0x00001000u}, {0x00400000u, 0x00400000u},
        {0xC0000000u, 0xC0000000u}, {0x80000000u, 0x00000000u}, {0xBFFFFFFFu, 0x1FFFFFFFu},
        {0x7FFFFFFFu, 0x7FFFFFFFu}, {0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pallix::virtual_to_physical(c.virtual_address), c.physical_address) << std::hex << c.virtual_address;
    }
}

TEST(ThreadsState, NativeNameIsTheWholeName) {
    on_fresh_thread([] {
        // At 14 characters this fits the 15 that Linux allows for a thread name, so it must come
        // back uncut.
        pallix::set_native_thread_name("SP Task Thread");
        EXPECT_EQ(platform::current_thread_name(), "SP Task Thread");
    });
}

TEST(ThreadsState, NativePriorityAcceptsTheFiveLevelsOnly) {
    // The priority changes apply to a thread that ends right away, so the test runner's own thread
    // keeps its priority.
    on_fresh_thread([] {
        for (int level = 0; level <= 4; ++level) {
            EXPECT_NO_THROW(pallix::set_native_thread_priority(static_cast<pallix::ThreadPriority>(level)));
        }
    });
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int level : {-1, 5, 15}) {
        // An invalid level ends the process, so each is tried in a child. The anchors require the
        // message to be the only error output.
        EXPECT_EXIT(pallix::set_native_thread_priority(static_cast<pallix::ThreadPriority>(level)),
                    ::testing::ExitedWithCode(1), "^Invalid thread priority!\n$")
            << "level " << level;
    }
}

TEST(ThreadsState, GuestThreadNameComesFromThePortWhenRegistered) {
    pallix::OSThread thread{};
    thread.id = 42;
    EXPECT_EQ(pallix::get_thread_name(&thread), "Game Thread 42");
    pallix::set_thread_callbacks([](const pallix::OSThread* t) { return "Port " + std::to_string(t->id); });
    EXPECT_EQ(pallix::get_thread_name(&thread), "Port 42");
    // The callback is shared by the whole process: clearing it brings the default name back, here
    // and for later tests.
    pallix::set_thread_callbacks(nullptr);
    thread.id = -3;
    EXPECT_EQ(pallix::get_thread_name(&thread), "Game Thread -3");
}

} // namespace threads_state_test
