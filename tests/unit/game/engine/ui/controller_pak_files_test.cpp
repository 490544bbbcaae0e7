// CONT's Controller Pak files: ASCII to the pak's characters and back with the module's
// punctuation table, names padded with 0, reads and writes rounded to whole blocks (a
// read of part of a block through a heap block of its own), and the answers of the
// main segment's file system passed on or folded into 1 and 0.
#include <gtest/gtest.h>

#include <string>

#include "controller_world.h"

namespace engine_test {
namespace controller_pak_files_test {
namespace {

using namespace controller_world;

// The image's punctuation table, deliberately in an order of its own.
const std::string image_table = ".-,!?'&/+*#%:$";

class ControllerPakFiles : public ControllerWorld {
protected:
    // The order matters: the base set-up empties the pads, so port 0 is plugged in after it, and
    // the ids go in last because a fresh load starts with both at 0. The company code is given as
    // 0xAB3431 so that the find and create tests can see its upper bits dropped.
    void SetUp() override {
        ControllerWorld::SetUp();
        pads()[0] = {.present = true};
        load();
        slot(cont::slot::set_pak_ids, {0xAB3431u, 0x4E56524Au});
    }
    // Calls the routine at its offset in the loaded image, not through an export slot, so single
    // characters can be checked without a file call around them.
    uint32_t to_pak(uint32_t c) { return routine(cont::qzContAsciiToPakChar_offset, {c}).v0; }
    uint32_t to_ascii(uint32_t code) { return routine(cont::qzContPakCharToAscii_offset, {code}).v0; }
    uint32_t text(const std::string& value) {
        const uint32_t address = alloc(static_cast<uint32_t>(value.size()) + 1);
        ram.write_string(address, value);
        return address;
    }
};

TEST_F(ControllerPakFiles, CharactersGoToPakCodesAndBackWithTheImagesTable) {
    ASSERT_EQ(cells().u8(cont::state::pak_char_table), '.');
    // Digits count up from 16 and letters from 26, so 'Z' is 26 + 25 = 51. Punctuation takes 52
    // plus its place in the table: '$' stands at index 13 and gives 65. Characters without a code
    // still give one, '(' 32 and 'a' 59, so encoding loses information and a name may not decode
    // to what went in.
    const std::pair<uint32_t, uint32_t> to_codes[] = {
        {0, 0},     {0x1F, 0},  {' ', 15},  {'.', 52},  {'-', 53},   {'$', 65},  {'"', 32},  {'(', 32},
        {'0', 16},  {'9', 25},  {':', 19},  {'@', 25},  {'A', 26},   {'Z', 51},  {'a', 59},  {'[', 59},
        {0xFF, 59}, {0x141, 26}, // the argument's low byte
    };
    for (const auto& [c, code] : to_codes) {
        EXPECT_EQ(to_pak(c), code) << c;
    }
    // Codes outside 15 to 65 decode to '-', on both sides of the range: 14 and 66 are the nearest
    // ones.
    const std::pair<uint32_t, uint32_t> to_characters[] = {
        {0, '-'},  {14, '-'}, {15, ' '}, {16, '0'}, {25, '9'}, {26, 'A'}, {51, 'Z'},
        {52, '.'}, {64, ':'}, {65, '$'}, {66, '-'}, {255, '-'},
    };
    for (const auto& [code, c] : to_characters) {
        EXPECT_EQ(to_ascii(code), c) << code;
    }
    // The table's 14 entries cover codes 52 to 65, one after another in the image's order.
    for (uint32_t k = 0; k < image_table.size(); ++k) {
        EXPECT_EQ(to_ascii(52 + k), static_cast<uint8_t>(image_table[k])) << k;
    }
}

TEST_F(ControllerPakFiles, NamesArePaddedWithZeroAfterTheirEndAndDecodedWithATerminator) {
    const uint32_t out = alloc(32);
    ram.fill(out, 32, 0xEE);
    // The width of 4 bounds the write: two codes, two zeros, and the fifth byte keeps its 0xEE.
    routine(cont::qzContEncodePakName_offset, {out, text("AB\0CD"), 4});
    EXPECT_EQ(ram.read_bytes(out, 5), (std::vector<uint8_t>{26, 27, 0, 0, 0xEE}));

    const uint32_t codes = alloc(4);
    ram.write_bytes(codes, {26, 0, 27, 28});
    ram.fill(out, 32, 0xEE);
    // A code of 0 ends the string here, although the single-character routine turns it into '-'.
    // The 27 behind it is therefore not decoded. Three codes make four bytes with the terminator,
    // so the target needs room for one more than the count.
    routine(cont::qzContPakToAsciiString_offset, {out, codes, 3});
    EXPECT_EQ(ram.read_bytes(out, 5), (std::vector<uint8_t>{'A', 0, 0, 0, 0xEE}));
}

TEST_F(ControllerPakFiles, FindEncodesTheNamesAndUsesTheGamesCodes) {
    found_file() = 3;
    const int32_t found =
        static_cast<int32_t>(slot(cont::slot::pak_find_file, {0, text("GO 9:"), text("")}).v0);
    EXPECT_EQ(found, 3);
    const PakCall call = calls_of(find_file).at(0);
    EXPECT_EQ(call.words[0], handle_of(0));
    EXPECT_EQ(call.words[1], 0x3431u); // the company code is 16 bits
    EXPECT_EQ(call.words[2], 0x4E56524Au);
    EXPECT_EQ(call.words[3], image() + cont::state::note_name);
    EXPECT_EQ(call.words[4], image() + cont::state::note_extension);
    // G, O, space, 9 and ':' (which gives the code of '9' too), then 0 to the field's end.
    std::vector<uint8_t> name = {32, 40, 15, 25, 19};
    name.resize(16, 0);
    EXPECT_EQ(ram.read_bytes(call.words[3], 16), name);
    EXPECT_EQ(ram.read_bytes(call.words[4], 4), std::vector<uint8_t>(4, 0));

    // On a failure the caller sees -1, not the file system's own 5.
    answers()[find_file] = {5};
    EXPECT_EQ(static_cast<int32_t>(slot(cont::slot::pak_find_file, {0, text("AB"), text("X")}).v0), -1);
}

TEST_F(ControllerPakFiles, CreateHandsTheEncodedNoteToTheAllocationAndPassesItsAnswerOn) {
    const uint32_t number = alloc(4);
    answers()[allocate_file] = {9};
    game::kit::GuestCall c = caller();
    c.word(0).word(text("RECORDS")).word(text("RC")).word(700).word(number);
    // The 9 comes back unchanged, unlike the find, which replaces an error with -1.
    EXPECT_EQ(c.call_export(block_, cont::slot::create_file).v0, 9u);
    const PakCall call = calls_of(allocate_file).at(0);
    EXPECT_EQ(call.words[0], handle_of(0));
    EXPECT_EQ(call.words[1], 0x3431u);
    EXPECT_EQ(call.words[2], 0x4E56524Au);
    EXPECT_EQ(ram.read_bytes(call.words[3], 8), (std::vector<uint8_t>{43, 30, 28, 40, 43, 29, 44, 0}));
    EXPECT_EQ(ram.read_bytes(call.words[4], 4), (std::vector<uint8_t>{43, 28, 0, 0}));
    // The size goes through as given: 700 is not rounded to whole blocks as read and write sizes
    // are.
    EXPECT_EQ(call.words[5], 700u);
    EXPECT_EQ(call.words[6], number);
}

TEST_F(ControllerPakFiles, ReadsRoundToWholeBlocksThroughAHeapBlockWhenTheSizeIsNotOne) {
    struct Case {
        int32_t offset, size;
        int32_t whole_offset, whole_size;
        bool direct;
    };
    // Offsets round down and sizes round up to multiples of 32, each on its own: -8 becomes -32
    // and 40 becomes 64. The size alone decides the path, so offset 40 with size 32 still reads
    // straight into the buffer, and so does size 0.
    const Case cases[] = {
        {0, 40, 0, 64, false}, {0, 64, 0, 64, true}, {40, 32, 32, 32, true},
        {-8, 8, -32, 32, false}, {33, 1, 32, 32, false}, {0, 0, 0, 0, true},
    };
    const uint32_t buffer = alloc(128);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << ", " << c.size);
        ram.fill(buffer, 128, 0xEE);
        read_fill() = 0x40;
        controller_world::calls().clear();
        const uint32_t free_before = free_total();
        game::kit::GuestCall call = caller();
        call.word(0).word(2).signed_word(c.offset).signed_word(c.size).word(buffer);
        EXPECT_EQ(call.call_export(block_, cont::slot::read_file).v0, 0u);
        const PakCall read = calls_of(read_write_file).at(0);
        EXPECT_EQ(read.words[0], handle_of(0));
        EXPECT_EQ(read.words[1], 2u);
        EXPECT_EQ(read.words[2], cp::PFS_READ);
        EXPECT_EQ(static_cast<int32_t>(read.words[3]), c.whole_offset);
        EXPECT_EQ(static_cast<int32_t>(read.words[4]), c.whole_size);
        EXPECT_EQ(read.words[5] == buffer, c.direct);
        // The caller's buffer gets its size of what was read, and nothing past it.
        const auto delivered = static_cast<uint32_t>(c.direct ? c.whole_size : c.size);
        // Delivery counts from the start of the rounded read: for offset 33 and size 1 the caller
        // gets the first byte of the block at 32.
        for (uint32_t i = 0; i < 128; ++i) {
            EXPECT_EQ(ram.read_u8(buffer + i), i < delivered ? static_cast<uint8_t>(0x40 + i) : 0xEE) << i;
        }
        EXPECT_EQ(free_total(), free_before); // the heap block went back
    }

    // A failed read leaves the buffer as it was and still gives the block back.
    ram.fill(buffer, 128, 0xEE);
    // Size 40 takes the heap path, so the early failure must skip the copy but not the release.
    answers()[read_write_file] = {6};
    const uint32_t free_before = free_total();
    game::kit::GuestCall call = caller();
    call.word(0).word(2).word(0).word(40).word(buffer);
    EXPECT_EQ(call.call_export(block_, cont::slot::read_file).v0, 6u);
    EXPECT_EQ(ram.read_bytes(buffer, 64), std::vector<uint8_t>(64, 0xEE));
    EXPECT_EQ(free_total(), free_before);
}

TEST_F(ControllerPakFiles, WritesRoundToWholeBlocksStraightFromTheBuffer) {
    const uint32_t buffer = alloc(64);
    answers()[read_write_file] = {4};
    game::kit::GuestCall call = caller();
    // Offset 40 goes down to 32 and size 33 up to 64. All 64 bytes are taken from the caller's
    // buffer, so it must hold the rounded size, not just 33.
    call.word(0).word(1).word(40).word(33).word(buffer);
    EXPECT_EQ(call.call_export(block_, cont::slot::write_file).v0, 4u);
    const PakCall write = calls_of(read_write_file).at(0);
    EXPECT_EQ(write.words[2], cp::PFS_WRITE);
    EXPECT_EQ(write.words[3], 32u);
    EXPECT_EQ(write.words[4], 64u);
    EXPECT_EQ(write.words[5], buffer);
}

TEST_F(ControllerPakFiles, CountsAndFreeSpaceGiveOneOnlyWhenTheFileSystemAnswersZero) {
    const uint32_t words = alloc(8);
    // Each round queues one answer per routine, used up by the one call that follows.
    for (const int32_t answer : {0, 1, 5}) {
        answers()[num_files] = {answer};
        answers()[free_blocks] = {answer};
        const uint32_t expected = answer == 0 ? 1u : 0u;
        EXPECT_EQ(slot(cont::slot::get_file_counts, {0, words, words + 4}).v0, expected);
        EXPECT_EQ(slot(cont::slot::get_free_space, {0, words}).v0, expected);
    }
    const PakCall counts = calls_of(num_files).at(0);
    EXPECT_EQ(counts.words[0], handle_of(0));
    EXPECT_EQ(counts.words[1], words);
    EXPECT_EQ(counts.words[2], words + 4);
    EXPECT_EQ(calls_of(free_blocks).at(0).words[1], words);
}

TEST_F(ControllerPakFiles, FileStateAndDeleteNeedAWorkingPakAndAFileTheStateQueryFinds) {
    const uint32_t info = alloc(cont::file_info::size);
    ram.fill(info, cont::file_info::size, 0xEE);
    for (const uint8_t flags : {0x00, 0x09, 0x02}) {
        // The flags are written straight into the port's record, and no poll runs in between to
        // change them.
        port(0).set_u8(cont::port_state::pak_flags, flags);
        EXPECT_EQ(slot(cont::slot::pak_file_state, {0, 0, info}).v0, 0u) << int{flags};
        EXPECT_EQ(slot(cont::slot::delete_file, {0, 0}).v0, 0u) << int{flags};
    }
    // A pak the flags call working whose handle is not mounted: the state query refuses.
    port(0).set_u8(cont::port_state::pak_flags, 0x01);
    EXPECT_EQ(slot(cont::slot::pak_file_state, {0, 0, info}).v0, 0u);
    EXPECT_EQ(slot(cont::slot::delete_file, {0, 0}).v0, 0u);
    EXPECT_EQ(ram.read_bytes(info, cont::file_info::size), std::vector<uint8_t>(cont::file_info::size, 0xEE));
    // Deleting depends on the state query succeeding first, so the file system's delete is never
    // reached.
    EXPECT_TRUE(calls_of(delete_file).empty());
}

} // namespace
} // namespace controller_pak_files_test
} // namespace engine_test
