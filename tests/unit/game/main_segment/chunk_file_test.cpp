/*
 * Drives the chunk-file reader through its host interface: opening yields a record with form type,
 * length and cursor, and walking reads RAM at the cursor, moves it on and returns a tag, a size
 * and a guest address. Tag 0 stands for the end and for a search without a match. The tests check
 * the cursor on the record itself, and place damaged files at the edge of the open memory window,
 * where an overrun faults.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chunk_file_bytes.h"
#include "emulated_ram.h"
#include "game/main_segment/chunk_file.h"
#include "trelic/rdram.h"

namespace chunk_file_test {
namespace {

using game::main_segment::four_cc;

constexpr uint32_t file_address = 0x80200000u;
constexpr uint32_t window_end = static_cast<uint32_t>(trelic::kseg0_base + trelic::rdram_open_size);

game::main_segment::ChunkFile place(test::EmulatedRam& ram, const std::vector<uint8_t>& bytes, uint32_t at = file_address) {
    ram.write_bytes(at, bytes);
    // The length passed is the true byte count, independent of the size word in the file's header,
    // so a test can make the two disagree.
    return game::main_segment::open_chunk_file(ram.rdram(), at, static_cast<uint32_t>(bytes.size()));
}

TEST(ChunkFile, IteratesChunksBackToBackAndSkipsPadding) {
    test::EmulatedRam ram;
    // Odd data sizes: the next header follows the data with no alignment gap.
    const auto bytes = test::chunk_file_bytes("MODL", {{"PAD ", {0, 0, 0}}, {"DATA", {1, 2, 3}}, {"EMPT", {}}, {"TAIL", {9}}});
    game::main_segment::ChunkFile file = place(ram, bytes);
    EXPECT_EQ(file.form_type, four_cc("MODL"));
    EXPECT_EQ(file.length, bytes.size());
    EXPECT_EQ(file.cursor, 12u);

    game::main_segment::Chunk chunk = game::main_segment::next_chunk(ram.rdram(), file);
    EXPECT_EQ(chunk.tag, four_cc("DATA"));
    EXPECT_EQ(chunk.size, 3u);
    // File header 12, padding chunk 8 + 3, then this chunk's own header 8: the data stands at
    // 0x8020001F.
    EXPECT_EQ(chunk.data, file_address + 12 + 11 + 8);
    EXPECT_EQ(ram.read_bytes(chunk.data, 3), (std::vector<uint8_t>{1, 2, 3}));

    chunk = game::main_segment::next_chunk(ram.rdram(), file);
    EXPECT_EQ(chunk.tag, four_cc("EMPT"));
    EXPECT_EQ(chunk.size, 0u);
    chunk = game::main_segment::next_chunk(ram.rdram(), file);
    EXPECT_EQ(chunk.tag, four_cc("TAIL"));
    EXPECT_EQ(chunk.data, file_address + 12 + 11 + 11 + 8 + 8);
    EXPECT_EQ(game::main_segment::next_chunk(ram.rdram(), file).tag, 0u);
    // Asked again, the end stays the end.
    EXPECT_EQ(game::main_segment::next_chunk(ram.rdram(), file).tag, 0u);

    game::main_segment::rewind_chunk_file(file);
    EXPECT_EQ(game::main_segment::next_chunk(ram.rdram(), file).tag, four_cc("DATA"));
}

TEST(ChunkFile, FileWithoutChunksEndsAtOnce) {
    test::EmulatedRam ram;
    game::main_segment::ChunkFile file = place(ram, test::chunk_file_bytes("NONE", {}));
    EXPECT_EQ(file.length, 12u);
    EXPECT_EQ(game::main_segment::next_chunk(ram.rdram(), file).tag, 0u);
}

TEST(ChunkFile, FindsTheNthMatchAndKeepsTheCursor) {
    test::EmulatedRam ram;
    game::main_segment::ChunkFile file =
        place(ram, test::chunk_file_bytes("MODU", {{"CODE", {1}}, {"RELA", {2, 2}}, {"CODE", {3, 3, 3}}}));
    ASSERT_EQ(game::main_segment::next_chunk(ram.rdram(), file).tag, four_cc("CODE"));
    const uint32_t cursor = file.cursor;

    // n counts matches from 0 and from the start of the file, so 1 is the second CODE even though
    // the walk has passed the first.
    game::main_segment::Chunk second = game::main_segment::find_chunk(ram.rdram(), file, four_cc("CODE"), 1);
    EXPECT_EQ(second.tag, four_cc("CODE"));
    EXPECT_EQ(second.size, 3u);
    EXPECT_EQ(ram.read_u8(second.data), 3);
    EXPECT_EQ(file.cursor, cursor);

    EXPECT_EQ(game::main_segment::find_chunk(ram.rdram(), file, four_cc("CODE"), 2).tag, 0u);
    EXPECT_EQ(game::main_segment::find_chunk(ram.rdram(), file, four_cc("BSS "), 0).tag, 0u);
    EXPECT_EQ(file.cursor, cursor);
}

// A file flush against the end of the open window: damaged sizes must end the
// iteration rather than send a read past the file (which would fault here).
TEST(ChunkFile, DamagedSizesEndIterationInsideTheFile) {
    test::EmulatedRam ram;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<std::string> tags;
    };
    // Takes the bytes by value, so the intact file is left as it is for the next case. The size is
    // written big-endian.
    auto with_size = [](std::vector<uint8_t> bytes, size_t at, uint32_t size) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<uint8_t>(size >> (24 - 8 * i));
        }
        return bytes;
    };
    const auto good = test::chunk_file_bytes("TEST", {{"AAAA", {1, 2}}, {"PAD ", {0}}, {"BBBB", {3, 4, 5, 6}}});
    std::vector<uint8_t> cut_header = good;
    // 43 - 4 - 8 + 5 = 36 bytes, of which the last 5 are the stump of an 8-byte header.
    cut_header.resize(good.size() - 4 - 8 + 5); // the last chunk's header is cut short
    std::vector<uint8_t> cut_data = good;
    cut_data.resize(good.size() - 1);
    // The two cut files get a FORM size that matches their new length, so it is the chunk's own
    // bounds that must stop the walk. AAAA is still returned in both, as its data is complete.
    const Case cases[] = {
        {"intact", good, {"AAAA", "BBBB"}},
        {"FORM size larger than the data", with_size(good, 4, 0x7FFFFFF0u), {"AAAA", "BBBB"}},
        {"header cut", with_size(cut_header, 4, static_cast<uint32_t>(cut_header.size() - 8)), {"AAAA"}},
        {"data cut", with_size(cut_data, 4, static_cast<uint32_t>(cut_data.size() - 8)), {"AAAA"}},
        // n + 8 wraps to 0: the cursor would never move past this padding chunk.
        {"size wraps the cursor", with_size(good, 12 + 10 + 4, 0xFFFFFFF8u), {"AAAA"}},
        {"too short for a header", {'F', 'O', 'R', 'M', 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::main_segment::ChunkFile file = place(ram, c.bytes, window_end - static_cast<uint32_t>(c.bytes.size()));
        std::vector<std::string> seen;
        // The limit of ten keeps a walk that returns the same chunk again and again from running
        // for ever; the tag list would then differ.
        for (game::main_segment::Chunk chunk = game::main_segment::next_chunk(ram.rdram(), file); chunk.tag != 0 && seen.size() < 10;
             chunk = game::main_segment::next_chunk(ram.rdram(), file)) {
            seen.push_back({static_cast<char>(chunk.tag >> 24), static_cast<char>(chunk.tag >> 16),
                            static_cast<char>(chunk.tag >> 8), static_cast<char>(chunk.tag)});
            // Added in 64 bits, since a damaged size near 2^32 could wrap a 32-bit sum back below
            // the window's end.
            EXPECT_LE(uint64_t{chunk.data} + chunk.size, uint64_t{window_end});
        }
        EXPECT_EQ(seen, c.tags);
    }
}

} // namespace
} // namespace chunk_file_test
