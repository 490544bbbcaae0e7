// Number conversion and the small C-library routines: division with the
// correction step and its trap, byte comparison, the square root, and the
// converters' constants read from the game's data.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "formatted_output_fixture.h"

namespace c_library_test {
namespace {

using printf_test::PrintfWorld;
using printf_test::VarArgs;
namespace ms = game::main_segment;
namespace lib = game::main_segment::c_library;

constexpr uint32_t result_at = 0x80250000u;

// 7 / -2 starts as -3 remainder 1; a negative quotient with a positive remainder gains one and the
// remainder loses the denominator, giving -2 remainder 3. -7 / 2 keeps -3 remainder -1, its
// remainder being negative already.
TEST_F(PrintfWorld, LdivTruncatesAndCorrectsANegativeQuotientWithAPositiveRemainder) {
    struct Case {
        int32_t numerator, denominator, quot, rem;
    };
    const Case cases[] = {
        {7, 2, 3, 1},     {-7, 2, -3, -1},  {-7, -2, 3, -1},  {0, 5, 0, 0},
        {7, -2, -2, 3},   // the correction: still quot x den + rem = num
        {INT_MIN, 1, INT_MIN, 0}, {INT_MAX, 10, 214748364, 7}, {1209, 10, 120, 9},
    };
    for (const Case& c : cases) {
        // The fill reaches past the two result words, so a write beyond the remainder shows at
        // offset 8.
        ram.fill(result_at, 16, 0xEE);
        const trelic_context ctx = test::call(ram.rdram(), lib::ldiv,
                                              {result_at, static_cast<uint32_t>(c.numerator),
                                               static_cast<uint32_t>(c.denominator)});
        EXPECT_EQ(test::v0(ctx), result_at);
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(result_at)), c.quot) << c.numerator << " / " << c.denominator;
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(result_at + 4)), c.rem) << c.numerator << " / " << c.denominator;
        EXPECT_EQ(ram.read_u32(result_at + 8), 0xEEEEEEEEu);
    }
}

TEST_F(PrintfWorld, LldivDividesSixtyFourBitsTheSameWay) {
    struct Case {
        int64_t numerator, denominator, quot, rem;
    };
    const Case cases[] = {
        {1234567890123456789LL, 10, 123456789012345678LL, 9},
        {-7, 2, -3, -1},
        {7, -2, -2, 3},
        {LLONG_MIN, 3, LLONG_MIN / 3, LLONG_MIN % 3},
        {0x100000000LL, 0x10000LL, 0x10000LL, 0},
    };
    for (const Case& c : cases) {
        const auto n = static_cast<uint64_t>(c.numerator);
        const auto d = static_cast<uint64_t>(c.denominator);
        // A 64-bit argument starts at an even argument word, so the numerator takes words 2 and 3
        // and the denominator 4 and 5, high half first. Word 1 is padding, filled with a value
        // that would spoil the result if read.
        const trelic_context ctx = test::call(ram.rdram(), lib::lldiv,
                                              {result_at, 0xDEADBEEFu, static_cast<uint32_t>(n >> 32),
                                               static_cast<uint32_t>(n), static_cast<uint32_t>(d >> 32),
                                               static_cast<uint32_t>(d)});
        EXPECT_EQ(test::v0(ctx), result_at);
        EXPECT_EQ(static_cast<int64_t>(ram.read_u64(result_at)), c.quot) << c.numerator << " / " << c.denominator;
        EXPECT_EQ(static_cast<int64_t>(ram.read_u64(result_at + 8)), c.rem) << c.numerator << " / " << c.denominator;
    }
}

// Both calls end the process, so they run in a child process. The second is INT_MIN / -1, whose
// quotient 2147483648 does not fit a signed word.
TEST_F(PrintfWorld, LdivByZeroOrOverflowingStopsTheGameAsTheDivideTrap) {
    EXPECT_EXIT(test::call(ram.rdram(), lib::ldiv, {result_at, 5, 0}), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(test::call(ram.rdram(), lib::ldiv, {result_at, 0x80000000u, 0xFFFFFFFFu}),
                ::testing::ExitedWithCode(1), "");
}

TEST_F(PrintfWorld, BcmpFindsAnyDifferenceAtEveryAlignment) {
    const uint32_t a = 0x80260000u;
    const uint32_t b = 0x80261000u;
    for (uint32_t offset_a : {0u, 1u, 2u, 3u}) {
        for (uint32_t offset_b : {0u, 1u, 3u}) {
            for (uint32_t length : {0u, 1u, 5u, 37u}) {
                std::vector<uint8_t> bytes(length);
                for (uint32_t i = 0; i < length; ++i) {
                    // 37 is odd, so no two bytes of a range are equal, and a comparison that pairs
                    // the wrong positions finds a difference.
                    bytes[i] = static_cast<uint8_t>(i * 37 + 11);
                }
                ram.fill(a, 64, 0x11);
                ram.fill(b, 64, 0x22); // bytes around the ranges differ
                ram.write_bytes(a + offset_a, bytes);
                ram.write_bytes(b + offset_b, bytes);
                const auto compare = [&] {
                    return test::v0(test::call(ram.rdram(), lib::bcmp, {a + offset_a, b + offset_b, length}));
                };
                EXPECT_EQ(compare(), 0u) << offset_a << " " << offset_b << " " << length;
                // Length 37 tries positions 0, 18 and 36. For length 0 the last one wraps to
                // 0xFFFFFFFF, and the break leaves before it can serve as an index.
                for (uint32_t at : {0u, length / 2, length - 1}) {
                    if (length == 0) {
                        break;
                    }
                    ram.write_u8(b + offset_b + at, static_cast<uint8_t>(bytes[at] ^ 0x40));
                    EXPECT_EQ(compare(), 1u) << offset_a << " " << offset_b << " " << length << " at " << at;
                    ram.write_u8(b + offset_b + at, bytes[at]);
                }
            }
        }
    }
}

TEST_F(PrintfWorld, SqrtfIsTheSinglePrecisionRoot) {
    for (float x : {0.0f, 1.0f, 2.0f, 1e-30f, 12345.678f, 3.4e38f}) {
        // The argument goes in f12 and the result comes back in f0, so the context is built by
        // hand instead of from argument words. Exact equality holds because an IEEE square root is
        // correctly rounded.
        trelic_context ctx = test::make_context();
        ctx.f12.fl = x;
        lib::sqrtf(ram.rdram(), &ctx);
        EXPECT_EQ(ctx.f0.fl, std::sqrt(x)) << x;
    }
    // NaN is unequal to itself, so this input cannot go through the comparison above.
    trelic_context ctx = test::make_context();
    ctx.f12.fl = -4.0f;
    lib::sqrtf(ram.rdram(), &ctx);
    EXPECT_TRUE(std::isnan(ctx.f0.fl));
}

// The converters' constants come with the game's data: odd values there show in the text.
TEST_F(PrintfWorld, ThePowerTableScalesTheDigits) {
    // 0.5 x 2e4 is 10000, where 1e4 would give 5000; the extra digit moves the text from
    // 5.000000e-01 to 1.000000e+00.
    ram.write_f64(ms::digit_tables::powers_of_ten + 8 * 2, 2e4); // 0.5 is scaled by this entry
    EXPECT_EQ(print("%e", VarArgs().real(0.5)), "1.000000e+00");
}

TEST_F(PrintfWorld, TheStepScaleTakesTheNextEightDigits) {
    // The first digits, 3333, are made without this constant. The next eight-digit group is then
    // 3333333, one digit short, and gets a leading zero; six of its digits, 033333, complete the
    // ten places.
    ram.write_f64(ms::digit_tables::hundred_million, 1e7);
    EXPECT_EQ(print("%.10f", VarArgs().real(1.0 / 3)), "0.3333033333");
}

// The replaced zero digit shows for 0.0 and also for the subnormal 5e-320, which prints as zero.
// Precision and width still apply to it, hence 7.00 padded to eight columns.
TEST_F(PrintfWorld, NotANumberInfinityAndZeroTextsComeFromTheData) {
    ram.write_bytes(ms::digit_tables::not_a_number_text, {'N', 'a', 'N'});
    ram.write_bytes(ms::digit_tables::infinity_text, {'I', 'n', 'f'});
    ram.write_bytes(ms::digit_tables::zero_text, {'7', 0});
    EXPECT_EQ(print("%f|%g|%e|%f|%8.2f",
                    VarArgs()
                        .real(std::numeric_limits<double>::quiet_NaN())
                        .real(std::numeric_limits<double>::infinity())
                        .real(0.0)
                        .real(0.0)
                        .real(5e-320)),
              "NaN|Inf|7.000000e+00|7.000000|    7.00");
}

TEST_F(PrintfWorld, TheFieldRecordKeepsTheNormalisedExponentOfItsDouble) {
    // _Ldtob leaves the value's exponent field at the bias in the record's copy.
    const uint32_t record = 0x80270000u;
    const uint32_t text = 0x80270100u;
    test::RecordWriter(ram, record)
        .u64(0, std::bit_cast<uint64_t>(-12345.678))
        .u32(8, text)
        .u32(12, 1) // the sign is in the prefix already
        .u32(36, 2)
        .u32(40, 0)
        .u32(48, 0);
    for (uint32_t offset = 16; offset < 36; offset += 4) {
        ram.write_u32(record + offset, 0);
    }
    test::call(ram.rdram(), _Ldtob, {record, 'e'});
    // -12345.678 is about -1.507 x 2^13, so its top halfword starts as 0xC0C8. With the exponent
    // field set to 0x3FF it reads 0xBFF8: the sign and mantissa bits stay.
    EXPECT_EQ(ram.read_u16(record), 0xBFF8u);
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(record + 20)), 4); // "1.23"
    EXPECT_EQ(ram.read_bytes(text, 8), (std::vector<uint8_t>{'1', '.', '2', '3', 'e', '+', '0', '4'}));
    // The exponent part, e+04, is counted apart from the four characters of 1.23.
    EXPECT_EQ(ram.read_u32(record + 28), 4u);
}

TEST(CLibraryFunctions, EveryRoutineStandsAtItsGuestAddress) {
    const std::vector<std::pair<uint32_t, trelic_func_t*>> expected = {
        {0x80010050u, lib::sqrtf}, {0x80018CD0u, lib::bcmp},  {0x80018DF0u, _Litob}, {0x80019090u, _Genld},
        {0x80019600u, _Ldtob},     {0x80019B50u, lib::lldiv}, {0x80019C50u, lib::ldiv}};
    // Both tables are joined and sorted by address, so their own order does not matter, while a
    // missing, extra or doubled entry breaks the equality with the list above.
    std::vector<std::pair<uint32_t, trelic_func_t*>> listed;
    for (const game::kit::RoutineTable table : {ms::c_library_functions(), ms::c_library::arithmetic_functions()}) {
        for (const auto& f : table) {
            listed.emplace_back(f.position, f.function);
        }
    }
    std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    EXPECT_EQ(listed, expected);
}

} // namespace
} // namespace c_library_test
