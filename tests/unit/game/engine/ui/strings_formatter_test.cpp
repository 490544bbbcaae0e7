// STRG's formatted print through its export slot, called as a variadic routine is: the
// directives' widths, flags and signs, the float's double at its aligned argument words,
// strings and characters, and the odd directives (flags out of order, a second '%', a
// format that ends inside a directive) byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "strings_world.h"

namespace engine_test {
namespace strings_formatter_test {
namespace {

/// An argument: a word, a double, or a text (passed as its address).
using Argument = std::variant<uint32_t, double, std::string>;

class StringFormatter : public StringsWorld {
protected:
    static constexpr uint32_t buffer_bytes = 128;
    static constexpr uint8_t untouched = 0xEE;

    /// The buffer's text after the print; nothing may be written past its terminator.
    std::string print(const std::string& format, const std::vector<Argument>& arguments) {
        const uint32_t buffer = alloc(buffer_bytes);
        ram.fill(buffer, buffer_bytes, untouched);
        game::kit::GuestCall call = variadic_caller();
        call.word(buffer).word(text(format));
        for (const Argument& argument : arguments) {
            if (const auto* word = std::get_if<uint32_t>(&argument)) {
                call.word(*word);
            } else if (const auto* value = std::get_if<double>(&argument)) {
                call.double_precision(*value);
            } else {
                call.word(text(std::get<std::string>(argument)));
            }
        }
        call.call_export(block_, strg::slot::print);
        const std::string printed = ram.read_string(buffer);
        EXPECT_LT(printed.size(), buffer_bytes);
        for (uint32_t at = static_cast<uint32_t>(printed.size()) + 1; at < buffer_bytes; ++at) {
            EXPECT_EQ(ram.read_u8(buffer + at), untouched) << "byte " << at << " past the text";
        }
        return printed;
    }
};

constexpr uint32_t as_word(int32_t value) {
    return static_cast<uint32_t>(value);
}

TEST_F(StringFormatter, DirectivesPrintTheirArgumentsByteForByte) {
    struct Case {
        std::string format;
        std::vector<Argument> arguments;
        std::string printed;
    };
    const Case cases[] = {
        {"", {}, ""},
        {"plain text, no directive", {}, "plain text, no directive"},
        {"%5d", {as_word(42)}, "   42"},
        {"%-5d", {as_word(42)}, "42   "},
        {"%05d", {as_word(-42)}, "-0042"},
        {"%5d", {as_word(-42)}, "  -42"},
        {"%-5d", {as_word(-42)}, "-42  "},
        {"%-05d", {as_word(-42)}, "-42  "},
        {"%0d", {as_word(-5)}, "-5"},
        {"%x", {as_word(-1)}, "-1"},
        {"%x", {as_word(0xBEEF)}, "beef"},
        {"%12x", {as_word(0x7FFFFFFF)}, "    7fffffff"},
        {"%b", {as_word(5)}, "101"},
        {"%2d", {as_word(12345)}, "45"},
        {"%d", {as_word(-2147483647 - 1)}, "-2147483648"},
        {"%10d|%-10d|", {as_word(2000000000), as_word(-7)}, "2000000000|-7        |"},
        {"%.3f", {1.23456}, "1.23"},
        {"%8f", {1.23456}, "1.23"},
        {"%-08.5f", {1.23456}, "1.23"},
        {"%f", {-0.5}, "-0.50"},
        {"%f", {2.999}, "2.99"},
        {"%f", {0.0}, "0.00"},
        {"%f", {1e39}, "2147483647.  "}, // past a float's range: infinity
        {"%s|%c|%d", {std::string("abc"), as_word(0x15A), as_word(7)}, "abc|Z|7"},
        {"%-5s|%3c|", {std::string("ab"), as_word('q')}, "ab|q|"}, // no width for texts and characters
        {"%s", {std::string("")}, ""},
        {"%d %f %x", {as_word(1), 2.5, as_word(255)}, "1 2.50 ff"},
        {"%f %d %f", {3.14159, as_word(-8), 123.456}, "3.14 -8 123.45"},
        {"x=%d, y=%d.", {as_word(10), as_word(-20)}, "x=10, y=-20."},
        {"%3.1d%%", {as_word(4)}, "  4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(print(c.format, c.arguments), c.printed);
    }
}

TEST_F(StringFormatter, OddDirectivesStayOpenUntilAConversionLetter) {
    struct Case {
        std::string format;
        std::vector<Argument> arguments;
        std::string printed;
    };
    const Case cases[] = {
        // '0' then '-': the '-' is no flag there, the zeros stay.
        {"%0-5d", {as_word(42)}, "00042"},
        // A second '%' writes nothing; the next conversion letter of the text takes the argument.
        {"%%d", {as_word(7)}, "7"},
        {"100%% done: %d", {as_word(3), as_word(9)}, "1003one: 9"},
        {"%%and %d", {as_word(7), as_word(8)}, "7 8"},
        {"%q5x", {as_word(255)}, "   ff"},
        {"%5-d", {as_word(42)}, "   42"}, // a '-' after the width is skipped, not a flag
        // A format that ends inside a directive ends the text.
        {"end%", {}, "end"},
        {"end%-", {}, "end"},
        {"end%0", {}, "end"},
        {"end%12", {}, "end"},
        {"end%12.", {}, "end"},
        {"end%12.34", {}, "end"},
        {"end%zz", {}, "end"},
        // Only the last 32 digits of a width count in the reader's 32-bit value.
        {"%4294967301d", {as_word(42)}, "   42"},
        {"%7" + std::string(31, '0') + "5d|", {as_word(42)}, "   42|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(print(c.format, c.arguments), c.printed);
    }
}

} // namespace
} // namespace strings_formatter_test
} // namespace engine_test
