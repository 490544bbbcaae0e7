// Float and double to integer as translated code converts them (trunc, round, cvt, ceil,
// floor): each its own rounding, and the FPU's invalid result, the largest positive value,
// for NaN and for every value whose integer part does not fit, on either side of the range;
// and the FPU's default NaN as the result of every invalid float operation.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "trelic/abi.h"

namespace abi_convert_test {
namespace {

constexpr float float_nan = std::numeric_limits<float>::quiet_NaN();
constexpr float float_inf = std::numeric_limits<float>::infinity();
constexpr double double_nan = std::numeric_limits<double>::quiet_NaN();
constexpr double double_inf = std::numeric_limits<double>::infinity();
constexpr int32_t word_invalid = 0x7FFFFFFF;
constexpr int32_t word_min = std::numeric_limits<int32_t>::min();
constexpr int64_t doubleword_invalid = 0x7FFFFFFFFFFFFFFF;
constexpr int64_t doubleword_min = std::numeric_limits<int64_t>::min();

TEST(AbiConvert, FloatToWord) {
    struct Case {
        float value;
        int32_t word;
    };
    const Case cases[] = {
        {2.75f, 2},
        {-2.75f, -2},
        {-0.5f, 0},
        {2147483520.0f, 2147483520}, // the largest float below 2^31
        {-2147483648.0f, word_min},  // -2^31 itself fits
        {2147483648.0f, word_invalid},
        {-2147483904.0f, word_invalid}, // the float next below -2^31 (-2^31 - 1 has none)
        {float_inf, word_invalid},
        {-float_inf, word_invalid},
        {float_nan, word_invalid},
        {-float_nan, word_invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(TRUNC_W_S(c.value), c.word);
        EXPECT_EQ(trelic::truncate_to_word(c.value), c.word);
    }
}

TEST(AbiConvert, DoubleToWord) {
    struct Case {
        double value;
        int32_t word;
    };
    const Case cases[] = {
        {2147483647.9, 2147483647},
        {-2147483648.0, word_min},
        {-2147483648.9, word_min}, // toward zero it still fits
        {2147483648.0, word_invalid},
        {-2147483649.0, word_invalid},
        {1e300, word_invalid},
        {-1e300, word_invalid},
        {double_inf, word_invalid},
        {-double_inf, word_invalid},
        {double_nan, word_invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(TRUNC_W_D(c.value), c.word);
        EXPECT_EQ(trelic::truncate_to_word(c.value), c.word);
    }
}

TEST(AbiConvert, FloatAndDoubleToDoubleword) {
    struct Case {
        double value;
        int64_t doubleword;
    };
    const Case cases[] = {
        {-7.5, -7},
        {9223372036854774784.0, 9223372036854774784}, // the largest double below 2^63
        {-9223372036854775808.0, doubleword_min},
        {9223372036854775808.0, doubleword_invalid},
        {-9223372036854777856.0, doubleword_invalid}, // the double next below -2^63
        {-double_inf, doubleword_invalid},
        {double_nan, doubleword_invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(TRUNC_L_D(c.value), c.doubleword);
        // Every case is exact in single precision too, except the largest double below 2^63.
        if (static_cast<double>(static_cast<float>(c.value)) == c.value || std::isnan(c.value)) {
            EXPECT_EQ(TRUNC_L_S(static_cast<float>(c.value)), c.doubleword);
        }
    }
}

// round.w rounds halfway cases to even whatever the mode; cvt.w follows the mode; ceil and
// floor round up and down; all four give the invalid result where trunc does.
TEST(AbiConvert, RoundingConversionsToWord) {
    struct Case {
        double value;
        int32_t round, nearest, upward, ceil, floor;
    };
    const Case cases[] = {
        {0.5, 0, 0, 1, 1, 0},
        {2.5, 2, 2, 3, 3, 2},
        {-0.5, 0, 0, 0, 0, -1},
        {-2.5, -2, -2, -2, -2, -3},
        {1.5, 2, 2, 2, 2, 1},
        {-3.5, -4, -4, -3, -3, -4},
        {0.49999997, 0, 0, 1, 1, 0},
        {-2147483648.0, word_min, word_min, word_min, word_min, word_min},
        {2147483648.0, word_invalid, word_invalid, word_invalid, word_invalid, word_invalid},
        {1e10, word_invalid, word_invalid, word_invalid, word_invalid, word_invalid},
        {-double_inf, word_invalid, word_invalid, word_invalid, word_invalid, word_invalid},
        {double_nan, word_invalid, word_invalid, word_invalid, word_invalid, word_invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const float single = static_cast<float>(c.value);
        std::fesetround(FE_UPWARD);
        EXPECT_EQ(ROUND_W_D(c.value), c.round);
        EXPECT_EQ(ROUND_W_S(single), c.round);
        EXPECT_EQ(CVT_W_D(c.value), c.upward);
        EXPECT_EQ(CVT_W_S(single), c.upward);
        std::fesetround(FE_TONEAREST);
        EXPECT_EQ(CVT_W_D(c.value), c.nearest);
        EXPECT_EQ(CVT_W_S(single), c.nearest);
        EXPECT_EQ(CEIL_W_D(c.value), c.ceil);
        EXPECT_EQ(CEIL_W_S(single), c.ceil);
        EXPECT_EQ(FLOOR_W_D(c.value), c.floor);
        EXPECT_EQ(FLOOR_W_S(single), c.floor);
    }
    // 2^31 - 0.5 rounds to 2^31, which does not fit.
    EXPECT_EQ(ROUND_W_D(2147483647.5), word_invalid);
    EXPECT_EQ(ROUND_L_D(9223372036854775808.0), doubleword_invalid);
}

TEST(AbiConvert, InvalidFloatOperationsGiveTheDefaultNan) {
    const float zero = 0.0f;
    EXPECT_EQ(std::bit_cast<uint32_t>(ADD_S(float_inf, -float_inf)), 0x7FBFFFFFu);
    EXPECT_EQ(std::bit_cast<uint32_t>(SUB_S(float_inf, float_inf)), 0x7FBFFFFFu);
    EXPECT_EQ(std::bit_cast<uint32_t>(MUL_S(zero, float_inf)), 0x7FBFFFFFu);
    EXPECT_EQ(std::bit_cast<uint32_t>(DIV_S(zero, zero)), 0x7FBFFFFFu);
    EXPECT_EQ(std::bit_cast<uint64_t>(ADD_D(double_inf, -double_inf)), 0x7FF7FFFFFFFFFFFFull);
    EXPECT_EQ(std::bit_cast<uint64_t>(DIV_D(0.0, 0.0)), 0x7FF7FFFFFFFFFFFFull);
    // Ordinary results and infinities pass unchanged.
    EXPECT_EQ(ADD_S(1.5f, 2.25f), 3.75f);
    EXPECT_EQ(DIV_D(1.0, 0.0), double_inf);
}

} // namespace
} // namespace abi_convert_test
