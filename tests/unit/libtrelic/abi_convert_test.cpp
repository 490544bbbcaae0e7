// Float and double to integer as translated code converts them (trunc.w, trunc.l):
// toward zero, and the FPU's invalid result, the largest positive value, for NaN and
// for every value whose integer part does not fit, on either side of the range.
#include <gtest/gtest.h>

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

} // namespace
} // namespace abi_convert_test
