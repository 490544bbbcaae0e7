// Multiply/divide and the 64-bit helper entries where no MIPS oracle applies:
// zero divisors and overflowing quotients (which must never trap on the host
// and give the console's results), shift counts, float conversions, and the
// FCSR rounding mode kept in the host's.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "emulated_ram.h"
#include "trelic/abi.h"

namespace abi_arithmetic_test {
namespace {

// Feeds tables of edge-case operands to the divide functions, the 64-bit helpers and the
// rounding-mode setter, and compares each outcome with constants written out by hand. Divides hand
// back lo and hi through references, while helpers take each 64-bit value as two argument words
// and leave the result in r2:r3 or f0. The last test changes the host's rounding mode, which
// outlives a test body, so it finishes by writing mode 0 again.
constexpr uint64_t all_ones = ~uint64_t{0};

// One division: lo expects the quotient and hi the remainder. Operands are whole 64-bit register
// values even for the 32-bit divides, so one function type serves all four operations.
struct DivideCase {
    const char* name;
    void (*divide)(gpr, gpr, uint64_t&, uint64_t&);
    uint64_t dividend;
    uint64_t divisor;
    uint64_t lo;
    uint64_t hi;
};

TEST(AbiArithmetic, DividesNeverTrapAndGiveTheConsolesResults) {
    // A word sits sign-extended in a register, here as 0xFFFFFFFF80000000. The unsigned divides
    // follow the same rule, which is why divu 0x80000000 / 0 expects this value in hi.
    const gpr int_min = trelic::sign_extend_word(0x80000000u);
    const gpr int64_min = uint64_t{1} << 63;
    // By zero, the remainder is the dividend and the quotient all ones, except that a negative
    // dividend of a signed divide gives 1. The minimum divided by -1 wraps back to itself with
    // remainder 0.
    const DivideCase cases[] = {
        {"div 5 / 0", trelic::div32, 5, 0, all_ones, 5},
        {"div -5 / 0", trelic::div32, trelic::sign_extend_word(-5), 0, 1, trelic::sign_extend_word(-5)},
        {"div 0 / 0", trelic::div32, 0, 0, all_ones, 0},
        {"div INT_MIN / 0", trelic::div32, int_min, 0, 1, int_min},
        {"div INT_MIN / -1", trelic::div32, int_min, all_ones, int_min, 0},
        // Only the low 32 bits of the operands count.
        {"div 0x1_00000007 / 0x1_00000000", trelic::div32, 0x100000007u, 0x100000000u, all_ones, 7},
        {"divu 5 / 0", trelic::divu32, 5, 0, all_ones, 5},
        {"divu 0x80000000 / 0", trelic::divu32, int_min, 0, all_ones, int_min},
        {"divu 0x80000000 / 0xFFFFFFFF", trelic::divu32, int_min, all_ones, 0, int_min},
        {"ddiv 5 / 0", trelic::ddiv, 5, 0, all_ones, 5},
        {"ddiv -5 / 0", trelic::ddiv, static_cast<uint64_t>(-5), 0, 1, static_cast<uint64_t>(-5)},
        {"ddiv INT64_MIN / 0", trelic::ddiv, int64_min, 0, 1, int64_min},
        {"ddiv INT64_MIN / -1", trelic::ddiv, int64_min, all_ones, int64_min, 0},
        {"ddivu INT64_MIN / 0", trelic::ddivu, int64_min, 0, all_ones, int64_min},
        {"ddivu 0 / 0", trelic::ddivu, 0, 0, all_ones, 0},
    };
    for (const DivideCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Through volatile, so the compiler cannot settle the division at build time.
        volatile uint64_t dividend = c.dividend;
        volatile uint64_t divisor = c.divisor;
        // No row expects 0x5555, so a divide that leaves lo or hi unwritten fails.
        uint64_t lo = 0x5555, hi = 0x5555;
        c.divide(dividend, divisor, lo, hi);
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
    }
}

// One helper call with two 64-bit operands. For the shifts, b holds the count rather than a second
// operand of the same kind.
struct HelperCase {
    const char* name;
    trelic_func_t* helper;
    uint64_t a;
    uint64_t b;
    uint64_t result;
};

TEST(AbiArithmetic, SixtyFourBitHelpersHandleZeroDivisorsShiftsAndOverflow) {
    test::EmulatedRam ram;
    const uint64_t int64_min = uint64_t{1} << 63;
    // Negative as a signed value, and every hex digit differs, so a shifted result shows which
    // digits moved.
    const uint64_t a = 0xFEDCBA9876543210u;
    // The multiply row drops the carry out of bit 63: (2^63 + 1) * 2 is 2^64 + 2, which leaves 2.
    const HelperCase cases[] = {
        {"__ull_div / 0", __ull_div_trelic, a, 0, all_ones},
        {"__ull_rem / 0", __ull_rem_trelic, a, 0, a},
        {"__ll_div positive / 0", __ll_div_trelic, 0x0123456789ABCDEFu, 0, all_ones},
        {"__ll_div negative / 0", __ll_div_trelic, a, 0, 1},
        {"__ll_div INT64_MIN / -1", __ll_div_trelic, int64_min, all_ones, int64_min},
        {"__udivdi3 / 0", __udivdi3_trelic, a, 0, all_ones},
        {"__umoddi3 / 0", __umoddi3_trelic, a, 0, a},
        {"__divdi3 negative / 0", __divdi3_trelic, a, 0, 1},
        {"__divdi3 INT64_MIN / -1", __divdi3_trelic, int64_min, all_ones, int64_min},
        {"__ll_mul wraps", __ll_mul_trelic, int64_min + 1, 2, 2},
        // The shift count is a3 & 63: 64 shifts by nothing, whatever a2 holds.
        {"__ull_rshift 64", __ull_rshift_trelic, a, 0xFFFFFFFF00000040u, a},
        {"__ll_lshift 64", __ll_lshift_trelic, a, 64, a},
        // 36 moves the high word's top bits into the low word and clears the high word.
        {"__ull_rshift 36", __ull_rshift_trelic, a, 0xFFFFFFFF00000024u, 0x0FEDCBA9u},
        {"__ll_lshift 36", __ll_lshift_trelic, a, 36, 0x6543210000000000u},
    };
    for (const HelperCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The high word goes first in each pair, so a fills a0:a1 and b fills a2:a3.
        const trelic_context ctx = test::call(ram.rdram(), c.helper,
                                              {static_cast<uint32_t>(c.a >> 32), static_cast<uint32_t>(c.a),
                                               static_cast<uint32_t>(c.b >> 32), static_cast<uint32_t>(c.b)});
        // Each half is extended on its own: for the result 0xFEDCBA9876543210, r2 must be
        // 0xFFFFFFFFFEDCBA98 and r3 0x76543210.
        EXPECT_EQ(ctx.r2, trelic::sign_extend_word(static_cast<uint32_t>(c.result >> 32)));
        EXPECT_EQ(ctx.r3, trelic::sign_extend_word(static_cast<uint32_t>(c.result)));
    }
}

TEST(AbiArithmetic, SixtyFourBitConversionHelpers) {
    test::EmulatedRam ram;
    // Returns the whole context, so the caller picks f0.d or f0.fl to match the helper's result
    // type.
    auto with_a = [&](trelic_func_t* helper, uint64_t a) {
        return test::call(ram.rdram(), helper, {static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(a)});
    };
    const double two_pow_63 = 9223372036854775808.0;
    const double two_pow_64 = 18446744073709551616.0;

    // 2^64 - 1 needs 64 significant bits and a double has 53, so it rounds up to 2^64.
    EXPECT_EQ(with_a(u64_to_double_trelic, all_ones).f0.d, two_pow_64);
    // Bit 63 counts as magnitude here; a signed conversion would give -2^63.
    EXPECT_EQ(with_a(u64_to_double_trelic, uint64_t{1} << 63).f0.d, two_pow_63);
    EXPECT_EQ(with_a(u64_to_double_trelic, (uint64_t{1} << 53) + 1).f0.d, 9007199254740992.0); // ties to even
    EXPECT_EQ(with_a(u64_to_double_trelic, 0x0123456789ABCDEFu).f0.d, 81985529216486895.0);
    EXPECT_EQ(with_a(u64_to_float_trelic, all_ones).f0.fl, static_cast<float>(two_pow_64));
    // 2^24 + 1 lies halfway between two floats, and the tie goes to the even one, 2^24.
    EXPECT_EQ(with_a(u64_to_float_trelic, 16777217u).f0.fl, 16777216.0f);
    EXPECT_EQ(with_a(u64_to_float_trelic, 0x8000000000000000u).f0.fl, static_cast<float>(two_pow_63));
    // The same bits that gave 2^64 as unsigned are -1 as signed.
    EXPECT_EQ(with_a(s64_to_float_trelic, all_ones).f0.fl, -1.0f);
    EXPECT_EQ(with_a(s64_to_float_trelic, uint64_t{1} << 63).f0.fl, static_cast<float>(-two_pow_63));
    EXPECT_EQ(with_a(s64_to_float_trelic, 0x7FFFFFFFFFFFFFFFu).f0.fl, static_cast<float>(two_pow_63));

    struct TruncateCase {
        float value;
        int64_t result;
    };
    const TruncateCase truncations[] = {
        {-2.75f, -2},
        {2.75f, 2},
        {-0.5f, 0},
        {9223371487098961920.0f, 9223371487098961920}, // the largest float below 2^63
        // Beyond the range and NaN: the FPU's invalid result, whatever the sign.
        {1e20f, std::numeric_limits<int64_t>::max()},
        {-1e20f, std::numeric_limits<int64_t>::max()},
        {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<int64_t>::max()},
    };
    for (const TruncateCase& c : truncations) {
        SCOPED_TRACE(c.value);
        // The argument is a float, so the context is filled by hand and the helper called on it
        // directly.
        trelic_context ctx = test::make_context();
        ctx.f12.fl = c.value;
        float_to_s64_trelic(ram.rdram(), &ctx);
        // The cast to unsigned comes before the shift so the upper word is taken as plain bits: -2
        // gives all ones in r2 and 0xFFFFFFFFFFFFFFFE in r3.
        EXPECT_EQ(ctx.r2, trelic::sign_extend_word(static_cast<uint32_t>(static_cast<uint64_t>(c.result) >> 32)));
        EXPECT_EQ(ctx.r3, trelic::sign_extend_word(static_cast<uint32_t>(c.result)));
    }
}

TEST(AbiArithmetic, CopOneControlKeepsTheRoundingModeInTheHost) {
    struct ModeCase {
        uint32_t written;
        int mode;
        int host_mode;
        double rounded_up_half; // 2.5 rounded in the mode
        double rounded_down_half; // -2.5 rounded in the mode
    };
    // Modes 0 and 1 round both samples alike, so only the host_mode check tells them apart. In the
    // last two rows the low two bits of 0x01000006 are 2 and those of 0xFFFFFFFD are 1.
    const ModeCase cases[] = {
        {0, 0, FE_TONEAREST, 2.0, -2.0},
        {1, 1, FE_TOWARDZERO, 2.0, -2.0},
        {2, 2, FE_UPWARD, 3.0, -2.0},
        {3, 3, FE_DOWNWARD, 2.0, -3.0},
        // Only the two mode bits count.
        {0x01000006, 2, FE_UPWARD, 3.0, -2.0},
        {0xFFFFFFFD, 1, FE_TOWARDZERO, 2.0, -2.0},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "written 0x" << std::hex << c.written);
        set_cop1_cs(c.written);
        EXPECT_EQ(get_cop1_cs(), c.mode);
        EXPECT_EQ(std::fegetround(), c.host_mode);
        // Volatile keeps the compiler from folding nearbyint at build time, where the mode just
        // set would not apply.
        volatile double up = 2.5, down = -2.5;
        EXPECT_EQ(std::nearbyint(up), c.rounded_up_half);
        EXPECT_EQ(std::nearbyint(down), c.rounded_down_half);
    }
    // The last row leaves the host rounding toward zero, which would carry over into later tests
    // in the same process.
    set_cop1_cs(0);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

} // namespace
} // namespace abi_arithmetic_test
