// STRG's byte strings: the first place of a byte (never the terminator's), the length,
// the order that lengths decide before bytes, and the copy with its terminator.
#include <gtest/gtest.h>

#include <string>

#include "strings_world.h"

namespace engine_test {
namespace strings_search_copy_test {
namespace {

// Adds nothing to StringsWorld, whose SetUp has already loaded STRG, so each test starts with a
// valid block_ in a world of its own.
class StringBytes : public StringsWorld {};

TEST_F(StringBytes, FindCharGivesTheFirstEqualByteAndNeverTheTerminator) {
    struct Case {
        const char* text;
        uint32_t wanted;
        int found_at; // -1: none
    };
    // The last two rows pass 0xE9 zero-extended and sign-extended; both must find the same byte,
    // since a caller may hold the character either way.
    const Case cases[] = {
        {"", 'a', -1},       {"", 0, -1},
        {"abc", 0, -1},      {"abc", 'a', 0},
        {"abcb", 'b', 1},    {"abc", 'c', 2},
        {"abc", 'z', -1},    {"abc", 0x161, 0}, // the low byte counts
        {"x\xE9y", 0xE9, 1}, {"x\xE9y", 0xFFFFFFE9u, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" " << std::hex << c.wanted);
        const uint32_t s = text(c.text);
        // A miss is address 0, not the terminator's place; a hit is the text's address plus the
        // index, so 'b' in "abcb" expects s + 1.
        const uint32_t expected = c.found_at < 0 ? 0u : s + static_cast<uint32_t>(c.found_at);
        EXPECT_EQ(call_slot(block_, strg::slot::find_char, {s, c.wanted}).v0, expected);
    }
}

TEST_F(StringBytes, LengthCountsTheBytesBeforeTheTerminator) {
    // The 300 bytes of 0xFF take the count past what one byte holds and show that a high byte does
    // not end the text.
    for (const std::string& s :
         {std::string(), std::string("a"), std::string("hello world"), std::string(300, '\xFF')}) {
        EXPECT_EQ(call_slot(block_, strg::slot::length, {text(s)}).v0, s.size());
    }
}

TEST_F(StringBytes, CompareOrdersByLengthFirstThenByUnsignedBytes) {
    struct Case {
        const char* a;
        const char* b;
        int32_t order;
    };
    // "zz" comes before "aaa" because 2 is less than 3, though 'z' is above 'a'. 0xE9 is 233
    // unsigned and so above 'A' (65); read as signed it would be -23 and the order would turn
    // round.
    const Case cases[] = {
        {"abc", "abd", -1}, {"abd", "abc", 1}, {"b", "ab", -1},   {"ab", "b", 1}, {"", "", 0},
        {"abc", "abc", 0},  {"\xE9", "A", 1},  {"A", "\xE9", -1}, {"", "a", -1},  {"zz", "aaa", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.a << "\" \"" << c.b << '"');
        EXPECT_EQ(static_cast<int32_t>(call_slot(block_, strg::slot::compare, {text(c.a), text(c.b)}).v0), c.order);
    }
}

TEST_F(StringBytes, CopyTakesTheTerminatorAndGivesTheDestination) {
    const uint32_t destination = alloc(16);
    ram.fill(destination, 16, 0xEE);
    EXPECT_EQ(call_slot(block_, strg::slot::copy, {destination, text("")}).v0, destination);
    EXPECT_EQ(ram.read_bytes(destination, 2), (std::vector<uint8_t>{0x00, 0xEE}));

    ram.fill(destination, 16, 0xEE);
    EXPECT_EQ(call_slot(block_, strg::slot::copy, {destination, text("h\xE9llo")}).v0, destination);
    EXPECT_EQ(ram.read_string(destination), "h\xE9llo");
    // The five bytes and the terminator fill offsets 0 to 5, so offset 6 is the first that must
    // keep the fill.
    EXPECT_EQ(ram.read_u8(destination + 6), 0xEE) << "nothing past the terminator";
}

} // namespace
} // namespace strings_search_copy_test
} // namespace engine_test
