// STRG's conversions, called at their places in the image as the formatter calls them:
// the integer field (widths, flags, signs, radixes, digits kept from the right), the
// float with two cut-off fraction digits, the digit characters and the width reader.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "strings_world.h"

namespace engine_test {
namespace strings_conversions_test {
namespace {

class StringConversions : public StringsWorld {
protected:
    static constexpr uint32_t start = 3; // a field is written from the position on
    static constexpr uint8_t untouched = 0xEE;

    void SetUp() override {
        StringsWorld::SetUp();
        buffer_ = alloc(64);
        position_ = alloc(4);
    }

    /// The bytes from the position on up to the first untouched one, and how far the position moved.
    std::pair<std::string, uint32_t> written() {
        std::string field;
        for (uint32_t at = buffer_ + start; ram.read_u8(at) != untouched; ++at) {
            field += static_cast<char>(ram.read_u8(at));
        }
        EXPECT_EQ(ram.read_bytes(buffer_, start), std::vector<uint8_t>(start, untouched))
            << "nothing before the position";
        return {field, ram.read_u32(position_) - start};
    }

    std::pair<std::string, uint32_t> format_int(int32_t value, uint32_t radix, int32_t width, uint32_t left,
                                                uint32_t zero) {
        ram.fill(buffer_, 64, untouched);
        ram.write_u32(position_, start);
        call_routine(strg::qzStrFormatInt_offset, {static_cast<uint32_t>(value), radix, position_, buffer_,
                                                   static_cast<uint32_t>(width), left, zero});
        return written();
    }

    std::pair<std::string, uint32_t> format_float(float value) {
        ram.fill(buffer_, 64, untouched);
        ram.write_u32(position_, start);
        game::kit::GuestCall call = caller();
        call.single(value).word(position_).word(buffer_).call(routine_address(strg::qzStrFormatFloat_offset));
        return written();
    }

    uint32_t buffer_ = 0;
    uint32_t position_ = 0;
};

TEST_F(StringConversions, IntegerFieldsFillFromTheRightWithTheirSignPaddingAndAlignment) {
    constexpr int32_t none = -1;
    struct Case {
        int32_t value;
        uint32_t radix;
        int32_t width;
        uint32_t left, zero;
        const char* field;
    };
    const Case cases[] = {
        {0, 10, none, 0, 0, "0"},
        {0, 10, 0, 0, 0, "0"},
        {0, 10, 3, 0, 1, "000"},
        {42, 10, 5, 0, 0, "   42"},
        {42, 10, 5, 1, 0, "42   "},
        {-42, 10, 5, 0, 0, "  -42"},
        {-42, 10, 5, 0, 1, "-0042"},
        {-42, 10, 5, 1, 0, "-42  "},
        {-42, 10, 5, 1, 1, "-42  "}, // left alignment overrides the zeros
        {-42, 10, none, 0, 1, "-42"},
        {-42, 10, 3, 0, 1, "-42"},
        {-42, 10, 2, 0, 1, "42"}, // the digits fill the field: no sign
        {-42, 10, 2, 1, 0, "42"},
        {-42, 10, 1, 0, 0, "2"},
        {12345, 10, 2, 0, 0, "45"}, // the field keeps the low-order digits
        {12345, 10, 2, 1, 0, "45"},
        {255, 16, none, 0, 0, "ff"},
        {-1, 16, none, 0, 0, "-1"}, // signed in every radix
        {5, 2, none, 0, 0, "101"},
        {5, 2, 8, 0, 1, "00000101"},
        {-5, 2, 6, 1, 0, "-101  "},
        {0x7FFFFFFF, 16, none, 0, 0, "7fffffff"},
        {0x10000000, 16, none, 0, 0, "10000000"},
        {std::numeric_limits<int32_t>::min(), 10, none, 0, 0, "-2147483648"},
        {std::numeric_limits<int32_t>::min(), 16, 12, 0, 0, "   -80000000"},
        {std::numeric_limits<int32_t>::min(), 2, none, 0, 0, "-10000000000000000000000000000000"},
        {2000000000, 10, none, 0, 0, "2000000000"},
        {1410065408, 10, none, 0, 0, "1410065408"},
        {0x4000000A, 0x1000A, none, 0, 0, "1073741834"}, // the radix is the low half of its word
        {12, 0, 4, 0, 0, "    "},                        // no radix below 2 has digits
        {-12, 1, none, 0, 0, "  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " radix " << c.radix << " width " << c.width << " left " << c.left
                                        << " zero " << c.zero);
        const auto [field, advance] = format_int(c.value, c.radix, c.width, c.left, c.zero);
        EXPECT_EQ(field, c.field);
        EXPECT_EQ(advance, std::string(c.field).size()) << "the position grows by the field's width";
    }
}

TEST_F(StringConversions, FloatsGiveTheirIntegerDigitsAndTwoFractionDigitsCutOff) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {3.14159f, "3.14"},
        {-0.5f, "-0.50"},
        {0.0f, "0.00"},
        {-0.0f, "0.00"},  // not below 0
        {2.999f, "2.99"}, // no rounding
        {1.23456f, "1.23"},
        {10.0f, "10.00"},
        {-123.456f, "-123.45"},
        {0.05f, "0.05"},
        {0.99999994f, "0.99"}, // the tenfold fraction stays below 10 in double precision
        {2000000000.0f, "2000000000.00"},
        // Truncation past the word's range gives 0x7FFFFFFF, and so do the fraction's digits,
        // whose low half 0xFFFF is no digit.
        {1e10f, "2147483647.  "},
        {-1e10f, "-2147483647.  "},
        {std::numeric_limits<float>::quiet_NaN(), "2147483647.  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto [text, advance] = format_float(c.value);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(advance, std::string(c.text).size());
    }
}

TEST_F(StringConversions, DigitCharactersAndValues) {
    const std::pair<uint32_t, uint32_t> characters[] = {{0, '0'},  {9, '9'},      {10, 'a'},      {15, 'f'},
                                                        {16, ' '}, {0xFFFF, ' '}, {0x1000A, 'a'}, {0x10010, ' '}};
    for (const auto& [value, character] : characters) {
        EXPECT_EQ(call_routine(strg::qzStrHexDigit_offset, {value}).v0, character) << value;
    }
    const std::pair<uint32_t, int32_t> values[] = {{'0', 0}, {'9', 9}, {'5', 5},   {'/', 0},
                                                   {':', 0}, {'a', 0}, {0x135, 5}, {0, 0}};
    for (const auto& [character, value] : values) {
        EXPECT_EQ(static_cast<int32_t>(call_routine(strg::qzStrDigitValue_offset, {character}).v0), value) << character;
    }
}

TEST_F(StringConversions, TheWidthReaderTakesEveryByteAsADigitAndWraps) {
    const std::pair<const char*, uint32_t> cases[] = {
        {"0", 0}, {"12", 12}, {"", 0}, {"1a2", 102}, {"-5", 5}, {"4294967301", 5}, {"00000000000000000000000042", 42},
    };
    for (const auto& [digits, value] : cases) {
        EXPECT_EQ(call_routine(strg::qzStrParseDecimal_offset, {text(digits)}).v0, value) << digits;
    }
}

} // namespace
} // namespace strings_conversions_test
} // namespace engine_test
