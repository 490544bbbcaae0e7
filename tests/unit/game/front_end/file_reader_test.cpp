// The file reader from the synthetic image: its file interface at its routines wherever
// it loads, a reload that forgets the open file, names looked up in the image's table
// (extensions in its own order, a key under two extensions, a pair named twice, a short
// base name read past its end), one file open at a time, and reads through the
// 4096-byte buffer with the cartridge copies they make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_access_world.h"
#include "game/front_end/file_reader.h"
#include "game/kit/module_exports.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/module_directory.h"
#include "chunk_file_bytes.h"

namespace front_end_test {
namespace file_reader_test {
namespace {

namespace filr = game::front_end::file_reader;
namespace filr_slot = game::front_end::file_reader::slot;
namespace filr_state = game::front_end::file_reader::state;

constexpr uint32_t raw_type = four_cc("QZRW");
constexpr uint32_t piece = filr_state::buffer_bytes;

/// A file's bytes: distinct at every offset of a piece and in every piece.
std::vector<uint8_t> file_bytes(uint32_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (uint32_t k = 0; k < size; ++k) {
        bytes[k] = static_cast<uint8_t>(seed + k * 7 + (k >> 8));
    }
    return bytes;
}

std::vector<uint8_t> raw_file(const std::vector<uint8_t>& bytes) {
    return test::chunk_file_bytes("QZRW", {{"COMM", bytes}});
}

const std::vector<uint8_t> course_file = file_bytes(4 * piece, 0x11);
const std::vector<uint8_t> last_file = file_bytes(2 * piece, 0x5C);
const std::vector<uint8_t> tk_file = file_bytes(2 * piece, 0xA3);

class FileReaderModule : public FileAccessWorld {
protected:
    FileReaderModule() : FileAccessWorld(filr::module.tag()) {
        // Ids 1, 2 and 5 have files; 3 (mp01.plc) and 7 (arnA.scene) have none.
        raw_files_ = {std::nullopt, raw_file(course_file), raw_file(last_file),
                      std::nullopt, std::nullopt,          raw_file(tk_file)};
    }

    int32_t open(std::string_view name) { return signed_call(filr_slot::open, {text(name), 0x202, 0x1B6}); }
    int32_t close() { return signed_call(filr_slot::close, {0}); }
    int32_t read(uint32_t destination, uint32_t count) { return signed_call(filr_slot::read, {0, destination, count}); }
    game::kit::GuestRecord cells() { return {rdram(), image()}; }
    uint32_t buffer() { return image() + filr_state::buffer; }
    uint32_t file_data() { return cells().u32(filr_state::file_data); }
    uint32_t raw_refs(uint32_t id) { return call(qzAssetGetRefCount, {raw_type, id}); }
};

TEST_F(FileReaderModule, TheInterfaceStandsAtItsRoutinesWhereverItLoadsAndAReloadForgetsTheFile) {
    ASSERT_EQ(filr_slot::count, 5u);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        for (uint32_t slot = 0; slot < filr_slot::count; ++slot) {
            EXPECT_EQ(ram.read_u32(block_ + 4 * slot), image() + filr::exports[slot]);
        }
        const uint32_t game_offsets[] = {0x060, 0x068, 0x07C, 0x364, 0x494};
        for (uint32_t slot = 0; slot < filr_slot::count; ++slot) {
            EXPECT_EQ(ram.read_u32(block_ + 4 * slot), image() + game_offsets[slot]);
        }
        EXPECT_EQ(file_data(), 0u) << "no file open after a load";
        ASSERT_EQ(open("places/stad.plc"), 0);
        // The module's entry and shutdown allocate nothing and hold no module.
        const size_t calls = spy_calls().size();
        reload_elsewhere(filr_state::bss_end);
        EXPECT_EQ(spy_calls().size(), calls);
    }
}

TEST_F(FileReaderModule, NamesAreFoundByExtensionAndTheFirstFourCharactersOfTheBaseName) {
    struct Case {
        const char* name;
        int32_t result;
        int32_t asset; // the asset id cell afterwards
        const std::vector<uint8_t>* file;
    };
    const Case cases[] = {
        {"places/stad.plc", 0, 1, &course_file},
        {"stad.plc", 0, 1, &course_file},       // no folder
        {"a/b/c/stad.plc", 0, 1, &course_file}, // the base name follows the last '/'
        {"stad.x.plc", 0, 1, &course_file},     // the extension follows the last '.'
        {"stad.tk", 0, 5, &tk_file},            // the same key under another extension
        {"tracks/last.tk", 0, 2, &last_file},   // the table's last entry
        {"stad.scene", -1, -1, nullptr},        // a known key and extension, not together
        {"stadium.plc", -1, -1, nullptr},       // more than four characters before the '.'
        {"std.plc", -1, -1, nullptr},           // fewer
        {"stad.PLC", -1, -1, nullptr},          // extensions compare exactly
        {"stad.pl", -1, -1, nullptr},
        {"stad", -1, -1, nullptr},         // no extension: the whole name is compared
        {"places/stad.", -1, -1, nullptr}, // an empty extension
        {"stad/x.plc", -1, -1, nullptr},   // the folder's name does not count
        {"mp01.plc", -1, 3, nullptr},      // in the table, but the asset has no file
        {"arnA.scene", -1, 7, nullptr},    // in the table, the asset not in the directory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(open(c.name), c.result);
        EXPECT_EQ(cells().s32(filr_state::file_asset), c.asset);
        if (c.file != nullptr) {
            const uint32_t destination = alloc(16);
            ASSERT_EQ(read(destination, 16), 0);
            EXPECT_EQ(ram.read_bytes(destination, 16), std::vector<uint8_t>(c.file->begin(), c.file->begin() + 16));
            EXPECT_EQ(close(), 0);
        } else {
            EXPECT_EQ(file_data(), 0u);
        }
    }
}

TEST_F(FileReaderModule, AShortBaseNameIsNotReadPastItsEnd) {
    // The image names ".tk" with its terminating zero as a key; the byte after that zero
    // is a '.', which a read past the name's end would take for the fifth character.
    const uint32_t name = alloc(16);
    ram.write_bytes(name, {'.', 't', 'k', 0, '.', 0});
    EXPECT_EQ(signed_call(filr_slot::open, {name, 0, 0}), -1);
    EXPECT_EQ(file_data(), 0u);
}

TEST_F(FileReaderModule, OneFileIsOpenAtATimeAndItsAssetStaysInTheCartridge) {
    EXPECT_EQ(close(), -1) << "nothing open";
    ASSERT_EQ(open("places/stad.plc"), 0);
    const uint32_t data = file_data();
    EXPECT_LT(data, 0x80000000u) << "a cartridge address, no copy in RAM";
    EXPECT_EQ(data, call(qzAssetGetLocation, {raw_type, 1}) + 12 + 8) << "the 'COMM' chunk's data";
    EXPECT_EQ(raw_refs(1), 1u);
    EXPECT_EQ(get(raw_type), 0u) << "the raw data module is given back";

    EXPECT_EQ(open("stad.tk"), -1) << "a file is open";
    EXPECT_EQ(file_data(), data);
    EXPECT_EQ(raw_refs(5), 0u);

    EXPECT_EQ(close(), 0);
    EXPECT_EQ(close(), -1);
    EXPECT_EQ(raw_refs(1), 1u) << "closing keeps the asset's reference";
    EXPECT_EQ(open("stad.tk"), 0);
    EXPECT_EQ(close(), 0);
    EXPECT_EQ(open("stad.plc"), 0);
    EXPECT_EQ(raw_refs(1), 2u);
    EXPECT_EQ(close(), 0);
}

TEST_F(FileReaderModule, ReadsGoStraightToTheDestinationInWholePiecesAndTheLastThroughTheBuffer) {
    struct Case {
        uint32_t count;
        std::vector<uint32_t> direct; // file offsets copied straight to the destination
        uint32_t buffered;            // the file offset the buffer is filled from
    };
    const Case cases[] = {
        {1, {}, 0},
        {piece, {}, 0},
        {piece + 1, {0}, piece},
        {10000, {0, piece}, 2 * piece},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        ASSERT_EQ(open("places/stad.plc"), 0);
        const uint32_t data = file_data();
        const uint32_t destination = alloc(c.count + 16);
        ram.fill(destination + c.count, 16, 0xEE);
        memory_copies().clear();
        EXPECT_EQ(read(destination, c.count), 0);

        std::vector<MemoryCopy> expected;
        for (size_t k = 0; k < c.direct.size(); ++k) {
            expected.push_back({destination + piece * static_cast<uint32_t>(k), data + c.direct[k], piece});
        }
        expected.push_back({buffer(), data + c.buffered, piece});
        EXPECT_EQ(memory_copies(), expected);
        EXPECT_EQ(ram.read_bytes(destination, c.count),
                  std::vector<uint8_t>(course_file.begin(), course_file.begin() + c.count));
        EXPECT_EQ(ram.read_bytes(destination + c.count, 16), std::vector<uint8_t>(16, 0xEE))
            << "nothing past the count";
        EXPECT_EQ(ram.read_bytes(buffer(), piece),
                  std::vector<uint8_t>(course_file.begin() + c.buffered, course_file.begin() + c.buffered + piece));
        EXPECT_EQ(cells().s32(filr_state::buffer_held), static_cast<int32_t>(piece));
        EXPECT_EQ(cells().u32(filr_state::buffer_handed_out), c.count - c.buffered);
        EXPECT_EQ(cells().u32(filr_state::file_offset), c.buffered + piece);
        EXPECT_EQ(close(), 0);
    }
}

TEST_F(FileReaderModule, TheBufferServesTheNextReadsBeforeTheCartridgeIsReadAgain) {
    ASSERT_EQ(open("places/stad.plc"), 0);
    const uint32_t data = file_data();
    const uint32_t destination = alloc(10000);
    ASSERT_EQ(read(destination, 10000), 0);

    memory_copies().clear();
    EXPECT_EQ(read(destination, 100), 0);
    EXPECT_TRUE(memory_copies().empty()) << "served from the buffer";
    EXPECT_EQ(ram.read_bytes(destination, 100),
              std::vector<uint8_t>(course_file.begin() + 10000, course_file.begin() + 10100));
    EXPECT_EQ(cells().u32(filr_state::buffer_handed_out), 1908u);

    // The buffer's last 2188 bytes, then the next piece through the buffer again.
    EXPECT_EQ(read(destination, 3000), 0);
    EXPECT_EQ(memory_copies(), (std::vector<MemoryCopy>{{buffer(), data + 3 * piece, piece}}));
    EXPECT_EQ(ram.read_bytes(destination, 3000),
              std::vector<uint8_t>(course_file.begin() + 10100, course_file.begin() + 13100));
    EXPECT_EQ(cells().u32(filr_state::buffer_handed_out), 3000u - 2188u);

    // Closing leaves the buffer as it is; opening empties it and starts the file again.
    EXPECT_EQ(close(), 0);
    EXPECT_EQ(cells().u32(filr_state::buffer_handed_out), 812u);
    ASSERT_EQ(open("stad.tk"), 0);
    EXPECT_EQ(cells().u32(filr_state::buffer_held), 0u);
    EXPECT_EQ(cells().u32(filr_state::buffer_handed_out), 0u);
    EXPECT_EQ(cells().u32(filr_state::file_offset), 0u);
    ASSERT_EQ(read(destination, 8), 0);
    EXPECT_EQ(ram.read_bytes(destination, 8), std::vector<uint8_t>(tk_file.begin(), tk_file.begin() + 8));
}

TEST_F(FileReaderModule, APieceForAnOddDestinationGoesThroughTheBuffer) {
    // The cartridge copies only to even addresses: after one byte from the buffer the
    // next whole piece would start at an odd one.
    ASSERT_EQ(open("places/stad.plc"), 0);
    const uint32_t data = file_data();
    const uint32_t destination = alloc(10016);
    ASSERT_EQ(read(destination, 1), 0);
    memory_copies().clear();
    ASSERT_EQ(read(destination, 10000), 0);
    EXPECT_EQ(memory_copies(),
              (std::vector<MemoryCopy>{{buffer(), data + piece, piece}, {buffer(), data + 2 * piece, piece}}));
    EXPECT_EQ(ram.read_bytes(destination, 10000),
              std::vector<uint8_t>(course_file.begin() + 1, course_file.begin() + 10001));
    EXPECT_EQ(cells().u32(filr_state::buffer_handed_out), 10001u - 2 * piece);
}

TEST_F(FileReaderModule, WithoutAFileOrWithAnInconsistentBufferNothingIsCopied) {
    const uint32_t destination = alloc(64);
    ram.fill(destination, 64, 0xEE);
    memory_copies().clear();
    EXPECT_EQ(read(destination, 64), 0) << "no file open";
    EXPECT_TRUE(memory_copies().empty());
    EXPECT_EQ(signed_call(filr_slot::write, {0, destination, 64}), 0) << "writing does nothing";

    ASSERT_EQ(open("places/stad.plc"), 0);
    memory_copies().clear();
    // Counts that leave the buffer: more handed out than held, more held than it holds.
    const std::pair<int32_t, int32_t> counts[] = {{static_cast<int32_t>(piece), 5000}, {0x7FFFF000, 16}, {16, -8}};
    for (const auto& [held, handed_out] : counts) {
        SCOPED_TRACE(handed_out);
        cells().set_s32(filr_state::buffer_held, held);
        cells().set_s32(filr_state::buffer_handed_out, handed_out);
        EXPECT_EQ(read(destination, 64), 1);
        EXPECT_EQ(ram.read_bytes(destination, 64), std::vector<uint8_t>(64, 0xEE));
        EXPECT_TRUE(memory_copies().empty());
    }
}

} // namespace
} // namespace file_reader_test
} // namespace front_end_test
