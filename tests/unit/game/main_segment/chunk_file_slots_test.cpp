/*
 * Drives the guest-callable file routines through their argument words: a file image is written
 * into emulated RAM, opened into one of ten slots, then walked, searched or read through the
 * returned handle. The slot keeps the file's address and a cursor, and a walk returns data
 * addresses inside the image, so the image has to stay in place while it is open. Reading a chunk
 * instead hands out a block from the engine heap, which the fixture starts first and the caller
 * frees. Scalar reads, cursor reads and the LZ decoder work on plain addresses without a slot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chunk_file_bytes.h"
#include "emulated_ram.h"
#include "game/main_segment/chunk_file.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/file_slots.h"

namespace chunk_file_slots_test {
namespace {

using game::main_segment::four_cc;
namespace slot = game::main_segment::file_slot;

constexpr uint32_t file_address = 0x81000000u; // above the engine heap
constexpr uint32_t size_out = 0x81800000u;
constexpr uint32_t data_out = 0x81800004u;

// Builds the data of a GZIP chunk: the tag its content goes by once read, the unpacked size as a
// big-endian word at offset 4, then the LZ stream.
std::vector<uint8_t> gzip_data(std::string_view real_tag, const std::vector<uint8_t>& content) {
    return test::gzip_chunk_data(test::tag_of(real_tag), static_cast<uint32_t>(content.size()),
                                 test::lz_encode(content));
}

class FileSlots : public ::testing::Test {
protected:
    void SetUp() override { test::call(rdram(), qzMemStartup, {}); }

    uint8_t* rdram() { return ram.rdram(); }
    uint32_t call(trelic_func_t* function, std::initializer_list<uint32_t> args) {
        return test::v0(test::call(rdram(), function, args));
    }
    // The handle is made signed so that a full table can be compared with -1. The bytes are
    // written before the open, even when it fails.
    int32_t open(const std::vector<uint8_t>& bytes, uint32_t at = file_address) {
        ram.write_bytes(at, bytes);
        return static_cast<int32_t>(call(qzFileOpen, {at}));
    }
    uint32_t cursor(int32_t handle) { return ram.read_u32(slot::table + 16 * handle + slot::cursor); }

    test::EmulatedRam ram;
};

TEST_F(FileSlots, TenSlotsThenMinusOneAndClosedSlotsAreReused) {
    const auto bytes = test::chunk_file_bytes("MODU", {{"CODE", {1, 2}}});
    for (int32_t expected = 0; expected < 10; ++expected) {
        // The images stand 0x100 apart, so slot 4 can be told by its location, 0x81000400.
        EXPECT_EQ(open(bytes, file_address + 0x100 * expected), expected);
    }
    EXPECT_EQ(open(bytes), -1);
    EXPECT_EQ(call(qzFileGetLocation, {4}), file_address + 0x400);
    EXPECT_EQ(call(qzFileGetSize, {4}), bytes.size());
    EXPECT_EQ(call(qzFileGetFormType, {4}), four_cc("MODU"));

    // Closing -1 or 10, just outside slots 0 to 9, must free nothing: the next open still finds
    // the table full.
    call(qzFileClose, {0xFFFFFFFFu});
    call(qzFileClose, {10});
    EXPECT_EQ(open(bytes), -1);
    call(qzFileClose, {3});
    EXPECT_EQ(ram.read_u32(slot::table + 3 * 16 + slot::location), 0u);
    EXPECT_EQ(open(bytes, file_address + 0x2000), 3);
    EXPECT_EQ(call(qzFileGetLocation, {3}), file_address + 0x2000);
}

TEST_F(FileSlots, NextChunkSkipsPaddingAndEndsWithZero) {
    const int32_t h = open(test::chunk_file_bytes("TEST", {{"PAD ", {0, 0}}, {"DATA", {7, 8, 9}}, {"NULL", {}}}));
    ASSERT_EQ(h, 0);
    EXPECT_EQ(call(qzFileNextChunk, {0, size_out, data_out}), four_cc("DATA"));
    EXPECT_EQ(ram.read_u32(size_out), 3u);
    // 12 bytes of file header, 10 for the padding chunk (8 of header, 2 of data) and 8 for the
    // header of DATA itself.
    EXPECT_EQ(ram.read_u32(data_out), file_address + 12 + 10 + 8);
    // A size word is optional.
    EXPECT_EQ(call(qzFileNextChunk, {0, 0, data_out}), four_cc("NULL"));
    EXPECT_EQ(ram.read_u32(data_out), file_address + 12 + 10 + 11 + 8);
    EXPECT_EQ(call(qzFileNextChunk, {0, size_out, data_out}), 0u);
    call(qzFileRewind, {0});
    EXPECT_EQ(cursor(0), 12u);
    EXPECT_EQ(call(qzFileNextChunk, {0, size_out, data_out}), four_cc("DATA"));

    // A stray handle reaches no memory outside the slot table.
    ram.write_u32(slot::table - 16 + slot::cursor, 0x12345678u);
    // Handle -1 taken as an index would land 16 bytes before the table, where the word planted
    // above stands; it must come through unchanged.
    EXPECT_EQ(call(qzFileNextChunk, {0xFFFFFFFFu, size_out, data_out}), 0u);
    EXPECT_EQ(ram.read_u32(slot::table - 16 + slot::cursor), 0x12345678u);
}

TEST_F(FileSlots, FindChunkTakesTheNthMatchAndRestoresTheCursor) {
    const int32_t h = open(test::chunk_file_bytes("MODU", {{"CODE", {1}}, {"RELA", {2, 2}}, {"CODE", {3, 3, 3}}}));
    // Moves the cursor off the start, so that restoring it differs from rewinding. The search
    // still counts from the start of the file: n = 1 is the second CODE, though the first has been
    // passed.
    ASSERT_EQ(call(qzFileNextChunk, {static_cast<uint32_t>(h), size_out, data_out}), four_cc("CODE"));
    const uint32_t before = cursor(h);
    // The fifth argument word, n, goes on the caller's stack.
    EXPECT_EQ(call(qzFileFindChunk, {static_cast<uint32_t>(h), size_out, data_out, four_cc("CODE"), 1}), four_cc("CODE"));
    EXPECT_EQ(ram.read_u32(size_out), 3u);
    EXPECT_EQ(ram.read_u8(ram.read_u32(data_out)), 3);
    EXPECT_EQ(cursor(h), before);
    EXPECT_EQ(call(qzFileFindChunk, {static_cast<uint32_t>(h), size_out, data_out, four_cc("CODE"), 2}), 0u);
    EXPECT_EQ(cursor(h), before);
}

TEST_F(FileSlots, ScalarAndCursorReadsOfRam) {
    ram.write_bytes(file_address, {0xFF, 0xFE, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A});
    // The value comes back as 64 bits, high word in v0 and low word in v1. Two bytes FF FE give
    // 0xFFFE with no sign extension, and the unaligned eight-byte read is taken whole; size 3 is
    // no scalar and reads as zero.
    trelic_context ctx = test::call(rdram(), qzReadScalar, {file_address, 2});
    EXPECT_EQ(test::v0(ctx), 0u);
    EXPECT_EQ(test::v1(ctx), 0x0000FFFEu);
    ctx = test::call(rdram(), qzReadScalar, {file_address + 1, 8});
    EXPECT_EQ(test::v0(ctx), 0xFE010203u);
    EXPECT_EQ(test::v1(ctx), 0x04050607u);
    ctx = test::call(rdram(), qzReadScalar, {file_address, 3});
    EXPECT_EQ(test::v0(ctx), 0u);
    EXPECT_EQ(test::v1(ctx), 0u);

    constexpr uint32_t cursor_word = 0x81800010u;
    constexpr uint32_t out = 0x81800020u;
    ram.fill(out, 16, 0xEE);
    ram.write_u32(cursor_word, file_address);
    // Size 3 moves the cursor but stores nothing.
    call(qzCursorRead, {out, cursor_word, 3});
    EXPECT_EQ(ram.read_u32(cursor_word), file_address + 3);
    EXPECT_EQ(ram.read_bytes(out, 4), (std::vector<uint8_t>{0xEE, 0xEE, 0xEE, 0xEE}));
    call(qzCursorRead, {out, cursor_word, 2});
    EXPECT_EQ(ram.read_u16(out), 0x0203u);
    // Reads offsets 5 to 12; the image has 12 bytes, so the last byte is the zero of untouched
    // RAM.
    call(qzCursorRead, {out, cursor_word, 8});
    EXPECT_EQ(ram.read_u64(out), 0x04050607'08090A00ull);
    EXPECT_EQ(ram.read_u32(cursor_word), file_address + 13);
    ram.write_u32(cursor_word, file_address);
    // Unlike size 3, size 10 is copied byte for byte: ten bytes arrive and the eleventh keeps its
    // 0xEE.
    call(qzCursorRead, {out, cursor_word, 10});
    EXPECT_EQ(ram.read_bytes(out, 11),
              (std::vector<uint8_t>{0xFF, 0xFE, 1, 2, 3, 4, 5, 6, 7, 8, 0xEE}));
    EXPECT_EQ(ram.read_u32(cursor_word), file_address + 10);
}

TEST_F(FileSlots, LzDecodeGuestEntry) {
    constexpr uint32_t stream = 0x81000100u;
    constexpr uint32_t out = 0x81000200u;
    ram.write_bytes(stream, {0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 20, 0, 0, 0, 22, 0xC0, 0, 0, 0, 0x00, 0x01, 0x61, 0x62});
    call(qzLzDecode, {stream, out});
    EXPECT_EQ(ram.read_bytes(out, 5), (std::vector<uint8_t>{0x61, 0x62, 0x61, 0x62, 0x61}));
}

class ReadChunk : public FileSlots {
protected:
    uint32_t free_total() { return call(qzMemFreeTotal, {}); }
};

TEST_F(ReadChunk, CopiesPlainAndUnpacksGzipChunks) {
    std::vector<uint8_t> content(3000);
    for (size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<uint8_t>((i / 7) ^ (i % 13));
    }
    const auto packed = gzip_data("MESH", content);
    const int32_t h = open(test::chunk_file_bytes("ASET", {{"HEAD", {1, 2, 3, 4, 5}}, {"GZIP", packed}, {"GZIP", packed}}));
    // Taken after the open, so the balance at the end covers just the three blocks the reads hand
    // out.
    const uint32_t heap_before = free_total();

    EXPECT_EQ(call(qzFileReadChunk, {static_cast<uint32_t>(h), size_out, data_out, 1}), four_cc("HEAD"));
    EXPECT_EQ(ram.read_u32(size_out), 5u);
    const uint32_t head = ram.read_u32(data_out);
    EXPECT_EQ(ram.read_bytes(head, 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));

    // A packed chunk reports its inner tag, MESH, and the unpacked size, not GZIP and the stored
    // size.
    EXPECT_EQ(call(qzFileReadChunk, {static_cast<uint32_t>(h), size_out, data_out, 0}), four_cc("MESH"));
    EXPECT_EQ(ram.read_u32(size_out), 3000u);
    const uint32_t mesh = ram.read_u32(data_out);
    EXPECT_EQ(ram.read_bytes(mesh, 3000), content);

    // Kept packed: the raw chunk data, with the unpacked size.
    EXPECT_EQ(call(qzFileReadChunk, {static_cast<uint32_t>(h), size_out, data_out, 2}), four_cc("MESH"));
    EXPECT_EQ(ram.read_u32(size_out), 3000u);
    // The block holds the packed data with its header, so the reported size, 3000, is not the
    // block's length.
    const uint32_t raw = ram.read_u32(data_out);
    EXPECT_EQ(ram.read_bytes(raw, static_cast<uint32_t>(packed.size())), packed);

    EXPECT_EQ(call(qzFileReadChunk, {static_cast<uint32_t>(h), size_out, data_out, 0}), 0u);
    call(qzMemFree, {head});
    call(qzMemFree, {mesh});
    call(qzMemFree, {raw});
    EXPECT_EQ(free_total(), heap_before);
}

TEST_F(ReadChunk, DamagedGzipChunkReadsAsEndAndLeaksNothing) {
    std::vector<uint8_t> content(500, 0x33);
    auto cut_stream = gzip_data("MESH", content);
    cut_stream.resize(cut_stream.size() - 1);
    auto claims_more = gzip_data("MESH", content);
    test::put_be32(claims_more, 4, 100); // header smaller than the stream's own size
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"stream cut", cut_stream}, {"header size too small", claims_more}, {"no header", {'M', 'E', 'S'}}};
    for (const auto& [name, data] : cases) {
        SCOPED_TRACE(name);
        ram.write_bytes(file_address, test::chunk_file_bytes("ASET", {{"GZIP", data}}));
        const uint32_t h = call(qzFileOpen, {file_address});
        const uint32_t heap_before = free_total();
        // A non-zero start value proves that the failing read itself clears the address.
        ram.write_u32(data_out, 0xDEADBEEFu);
        EXPECT_EQ(call(qzFileReadChunk, {h, size_out, data_out, 0}), 0u);
        EXPECT_EQ(ram.read_u32(data_out), 0u);
        EXPECT_EQ(ram.read_u32(size_out), 0u);
        EXPECT_EQ(free_total(), heap_before);
        call(qzFileClose, {h});
    }
}

} // namespace
} // namespace chunk_file_slots_test
