#include <gtest/gtest.h>

#include "emulated_ram.h"
#include "platform/clock.h"
#include "platform/thread_name.h"
#include "trelic/rdram.h"

#include <thread>

namespace virtual_memory_test {

// The opened window ends at 512 MiB: its last byte is usable, the next page faults.
TEST(EmulatedRamReservation, OpenWindowAndGuardedRest) {
    test::EmulatedRam ram;
    ram.write_u8(0x9FFFFFFF, 0x5A);
    EXPECT_EQ(ram.read_u8(0x9FFFFFFF), 0x5A);
    EXPECT_DEATH({ ram.write_u32(0xA0000000, 1); }, "");
}

// A zero-extended KSEG0 address (a translation bug) lands in the guard page, not in host memory.
TEST(EmulatedRamReservation, ZeroExtendedAddressFaults) {
    test::EmulatedRam ram;
    EXPECT_DEATH({ trelic::mem_wu(ram.rdram(), gpr{0x80000000u}) = 1; }, "");
}

TEST(ThreadNames, FullNameKeptBeyondKernelLimit) {
    std::string seen;
    std::thread worker([&] {
        platform::set_current_thread_name("SP Task Thread with a long name");
        seen = platform::current_thread_name();
    });
    worker.join();
    EXPECT_EQ(seen, "SP Task Thread with a long name");
}

TEST(MonotonicClock, SleepUntilReachesDeadline) {
    const int64_t start = platform::monotonic_ns();
    platform::sleep_until_ns(start + 2'000'000);
    EXPECT_GE(platform::monotonic_ns() - start, 2'000'000);
}

} // namespace virtual_memory_test
