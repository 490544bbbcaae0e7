// The status register's FR switch and the fatal stops of translated code, whose
// single line goes to standard output; the death tests send standard output to
// standard error in the dying child so the line can be matched.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "trelic/abi.h"

namespace abi_cop0_and_stops_test {
namespace {

constexpr uint32_t fr_bit = 0x04000000u;

void stdout_to_stderr() {
    std::fflush(stdout); // what the test runner already printed stays on standard output
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

// Odd floating register n as translated code reaches it.
uint32_t odd_register(const trelic_context& ctx, int n) {
    return ctx.f_odd[(n - 1) * 2];
}

TEST(AbiCop0, FrBitSwitchesHowOddFloatRegistersAreReached) {
    trelic_context ctx{};
    ctx.f_odd = &ctx.f0.u32h;
    ctx.f0.u64 = 0x0F0F0F0F00000000u | 0xAAAA0000u;
    ctx.f1.u64 = 0x1111111100000000u | 0xBBBB0001u;
    ctx.f2.u64 = 0x2222222200000000u | 0xCCCC0002u;
    ctx.f3.u64 = 0x3333333300000000u | 0xDDDD0003u;

    // FR = 0: odd registers are the high halves of the even ones below them.
    EXPECT_EQ(odd_register(ctx, 1), 0x0F0F0F0Fu);
    EXPECT_EQ(odd_register(ctx, 3), 0x22222222u);

    const uint32_t other_bits = 0x20000001u; // already set, so unchanged below
    ctx.cop0_status = other_bits;
    cop0_status_write(&ctx, other_bits | fr_bit);
    EXPECT_EQ(cop0_status_read(&ctx), other_bits | fr_bit);
    EXPECT_EQ(ctx.fr_mode, 1);
    EXPECT_EQ(odd_register(ctx, 1), 0xBBBB0001u);
    EXPECT_EQ(odd_register(ctx, 3), 0xDDDD0003u);

    // Writing the same value again changes nothing.
    cop0_status_write(&ctx, other_bits | fr_bit);
    EXPECT_EQ(ctx.fr_mode, 1);
    EXPECT_EQ(odd_register(ctx, 3), 0xDDDD0003u);

    cop0_status_write(&ctx, other_bits);
    EXPECT_EQ(cop0_status_read(&ctx), other_bits);
    EXPECT_EQ(ctx.fr_mode, 0);
    EXPECT_EQ(odd_register(ctx, 1), 0x0F0F0F0Fu);
    EXPECT_EQ(odd_register(ctx, 3), 0x22222222u);
}

TEST(AbiCop0DeathTest, ChangingAnyBitButFrEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    trelic_context ctx{};
    ctx.f_odd = &ctx.f0.u32h;
    EXPECT_EXIT((stdout_to_stderr(), cop0_status_write(&ctx, 0x00000001u)), testing::ExitedWithCode(1),
                "^Unhandled status register bits changed: 0x00000001\n$");
    // FR changing along with another bit: only the other bit is reported.
    ctx.cop0_status = 0x00008000u;
    EXPECT_EXIT((stdout_to_stderr(), cop0_status_write(&ctx, fr_bit | 0x00000001u)), testing::ExitedWithCode(1),
                "^Unhandled status register bits changed: 0x00008001\n$");
}

TEST(AbiStopsDeathTest, SwitchErrorAndBreakReportAndEndTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT((stdout_to_stderr(), switch_error("func_80012345", 0x80012388u, 0x800F0010u)),
                testing::ExitedWithCode(1),
                "^Switch-case out of bounds in func_80012345 at 0x80012388 for jump table at 0x800F0010\n$");
    EXPECT_EXIT((stdout_to_stderr(), do_break(0x8000ABCDu)), testing::ExitedWithCode(1),
                "^Encountered break at original vram 0x8000ABCD\n$");
}

} // namespace
} // namespace abi_cop0_and_stops_test
