/*
 * Checks next_code_point against a table of byte strings and the code points each should yield.
 * Decoding whole strings also shows where reading resumes after a bad sequence.
 */
#include "uidoc/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace utf8_test {
using namespace uidoc;

std::vector<char32_t> decode(std::string_view text) {
    std::vector<char32_t> out;
    // The loop has no increment of its own: next_code_point must advance pos even on bad input, or
    // this would never end.
    for (size_t pos = 0; pos < text.size();) {
        out.push_back(next_code_point(text, pos));
    }
    return out;
}

TEST(Utf8, DecodesEachLengthAndReplacesEachMaximalBadSubsequence) {
    constexpr char32_t bad = kReplacementCharacter;
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<char32_t> expected;
    };
    // The number of replacements shows how many bytes each one covers: E0 80 AF gives three
    // because 80 cannot follow E0, while F0 9F 98 is a valid beginning and gives one. Some
    // literals are split because a following A or b would be read as part of the hex escape.
    const Case cases[] = {
        {"one to four bytes", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {U'a', 0xE9, 0x20AC, 0x1F600}},
        {"extremes", "\x7F\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF", {0x7F, 0x80, 0xFFFF, 0x10FFFF}},
        {"overlong two-byte form", "\xC0\xAF", {bad, bad}},
        {"overlong three-byte form", "\xE0\x80\xAF", {bad, bad, bad}},
        {"surrogate", "\xED\xA0\x80", {bad, bad, bad}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {bad, bad, bad, bad}},
        {"stray continuation",
         "a\x80"
         "b",
         {U'a', bad, U'b'}},
        // A truncated sequence is one replacement; the byte that broke it starts anew.
        {"truncated then ASCII",
         "\xE2\x82"
         "A",
         {bad, U'A'}},
        {"truncated at the end", "x\xF0\x9F\x98", {U'x', bad}},
        {"invalid lead bytes", "\xF5\xFF", {bad, bad}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.bytes), c.expected) << c.name;
    }
}

} // namespace utf8_test
