// The engine's fill and copy against byte-wise references, and its ROM reader against
// a ROM image: DMA pieces, the word-read head, and the fatal odd request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "emulated_ram.h"
#include "qev/hooks/pi_word_read.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/file_slots.h"
#include "game/main_segment/memory_copy.h"
#include "pallix/external_messages.h"
#include "pallix/message_queue.h"
#include "registered_functions.h"
#include "trelic/game_registry.h"

namespace memory_copy_test {
namespace {

namespace ms = game::main_segment;

// Must hold the furthest copy compared with the image: 8200 bytes from 0x1004 end at 0x300C. The
// tests of the image's end use offsets relative to this value.
constexpr uint32_t rom_bytes = 0x6000;
// A multiple of 8, so an offset added to it is directly the alignment being tested.
constexpr uint32_t buffer = 0x80100000u;
constexpr uint8_t guard = 0xEE;

// The defaulted comparison lets a whole log be checked against a list of expected transfers in one
// step.
struct Transfer {
    uint32_t destination, source, length;
    bool operator==(const Transfer&) const = default;
};
// The logs are globals because the wrappers below are plain functions called with only the memory
// and the context, and have no fixture to write to.
std::vector<Transfer> dma_log;
std::vector<uint32_t> word_read_log;

// Notes the arguments before forwarding, since the call works on the same context and may
// overwrite its registers. The real transfer still takes place, so the copied bytes can be checked
// too.
TRELIC_FUNC void logged_rom_dma(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    dma_log.push_back({args.word(0), args.word(1), args.word(2)});
    qzRomDma(rdram, ctx);
}

// The address is logged before the read, so a read outside the image appears in the log as well.
TRELIC_FUNC void logged_rom_word_read(uint8_t* rdram, trelic_context* ctx) {
    word_read_log.push_back(game::kit::Arguments(rdram, ctx).word(0));
    qev::pi_read_io(rdram, ctx);
}

// Multiplying by 7 alone would repeat every 256 bytes; the added page number makes the pages
// differ, so data fetched from the wrong page is noticed. Offset 0 gives 0x31 and offset 0x100
// gives 0x32.
uint8_t rom_byte(uint32_t offset) {
    return static_cast<uint8_t>(offset * 7 + (offset >> 8) + 0x31);
}

class MemoryCopy : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<uint8_t> rom(rom_bytes);
        for (uint32_t i = 0; i < rom_bytes; ++i) {
            rom[i] = rom_byte(i);
        }
        trelic::set_rom_contents(std::move(rom));
        // The queue must exist before the first transfer, because completions are delivered to it.
        // It has room for one message.
        pallix::create_message_queue(rdram(), ms::boot::dma_queue, ms::boot::dma_messages, 1);
        // Registering the wrappers at the guest addresses of the two routines makes the copy's
        // calls pass through them. A test that calls qzRomDma directly leaves no entry in the log.
        registered_.add(ms::qzRomDma_address, logged_rom_dma);
        registered_.add(ms::rom_word_read_address, logged_rom_word_read);
        dma_log.clear();
        word_read_log.clear();
        ram.fill(buffer - 16, 0x3000, guard);
    }

    uint8_t* rdram() { return ram.rdram(); }
    void copy(uint32_t destination, uint32_t source, uint32_t count) {
        test::call(rdram(), qzMemCopy, {destination, source, count});
    }
    /// No completion message may be left behind: every transfer was waited for.
    int32_t pending_completions() {
        // The word at +8 of a guest message queue holds the number of messages waiting in it.
        return static_cast<int32_t>(ram.read_u32(ms::boot::dma_queue + 8));
    }
    // Computed from the formula rather than read back from the image, so it is an independent
    // reference. A count of zero gives an empty vector.
    std::vector<uint8_t> rom_range(uint32_t offset, uint32_t count) {
        std::vector<uint8_t> bytes(count);
        for (uint32_t i = 0; i < count; ++i) {
            bytes[i] = rom_byte(offset + i);
        }
        return bytes;
    }

    test::EmulatedRam ram;
    test::RegisteredFunctions registered_;
};

TEST_F(MemoryCopy, FillWritesTheLowByteOfTheValueOverExactlyTheCount) {
    // Start offsets 0 to 7 cover each alignment within a doubleword. The furthest fill ends at 7 +
    // 31 = 38, well inside the 64 bytes compared.
    for (uint32_t offset = 0; offset < 8; ++offset) {
        for (uint32_t count : {0u, 1u, 2u, 3u, 5u, 8u, 13u, 31u}) {
            ram.fill(buffer, 64, guard);
            // Only the low byte of 0x1FF may be used, so the expected filler is 0xFF.
            test::call(rdram(), qzMemSet, {buffer + offset, 0x1FFu, count});
            std::vector<uint8_t> expected(64, guard);
            std::fill_n(expected.begin() + offset, count, 0xFF);
            EXPECT_EQ(ram.read_bytes(buffer, 64), expected) << "offset " << offset << " count " << count;
        }
    }
}

TEST_F(MemoryCopy, RamCopiesGoByteByByteFromTheLowestAddressUp) {
    struct Case {
        uint32_t source_offset, destination_offset, count;
    };
    // Overlaps included: upwards the copy repeats the source's start, downwards it moves.
    const Case cases[] = {{0, 0x100, 0}, {1, 0x203, 1},  {3, 0x106, 7},  {0, 0x100, 64}, {5, 0x10B, 33},
                          {0, 1, 20},    {0, 3, 20},     {8, 5, 20},     {2, 2, 9}};
    for (const Case& c : cases) {
        std::vector<uint8_t> memory(0x300);
        for (size_t i = 0; i < memory.size(); ++i) {
            memory[i] = static_cast<uint8_t>(i * 13 + 1);
        }
        ram.write_bytes(buffer, memory);
        // The model must also copy upwards one byte at a time; memmove would give another result
        // for overlaps. From +0 to +1 with count 20, each step reads the byte just written, so the
        // first byte spreads over all 20.
        for (uint32_t i = 0; i < c.count; ++i) {
            memory[c.destination_offset + i] = memory[c.source_offset + i];
        }
        copy(buffer + c.destination_offset, buffer + c.source_offset, c.count);
        EXPECT_EQ(ram.read_bytes(buffer, 0x300), memory)
            << "from +" << c.source_offset << " to +" << c.destination_offset << " count " << c.count;
    }
    // A source in RAM must reach neither the DMA nor the word reader.
    EXPECT_TRUE(dma_log.empty());
    EXPECT_TRUE(word_read_log.empty());
}

TEST_F(MemoryCopy, RomCopiesMatchTheImageForEveryEvenAlignmentAndSize) {
    for (uint32_t destination_offset : {0u, 2u, 4u, 6u}) {
        for (uint32_t source : {0x0u, 0x2u, 0x106u, 0x1004u}) {
            for (uint32_t count : {0u, 2u, 4u, 6u, 8u, 10u, 30u, 4096u, 4098u, 8200u}) {
                // The refilled window runs to buffer + 0x2018, beyond the longest case, which ends
                // at 6 + 8200 = 0x200E. The guard bytes checked on both sides are therefore fresh
                // in each round.
                ram.fill(buffer - 8, 0x2020, guard);
                copy(buffer + destination_offset, source, count);
                SCOPED_TRACE(testing::Message() << "destination +" << destination_offset << " source 0x" << std::hex
                                                << source << " count 0x" << count);
                EXPECT_EQ(ram.read_bytes(buffer + destination_offset, count), rom_range(source, count));
                EXPECT_EQ(ram.read_u8(buffer + destination_offset - 1), guard);
                EXPECT_EQ(ram.read_u8(buffer + destination_offset + count), guard);
                EXPECT_EQ(pending_completions(), 0);
            }
        }
    }
}

TEST_F(MemoryCopy, LongRomCopiesGoInPiecesOf4096BytesInOrder) {
    copy(buffer, 0x100, 10000);
    // 10000 splits into 4096 + 4096 + 1808, with source and destination advancing together. The
    // destination stays a multiple of 8 throughout, so no piece needs a word-read head.
    EXPECT_EQ(dma_log, (std::vector<Transfer>{{buffer, 0x100, 4096}, {buffer + 4096, 0x1100, 4096},
                                              {buffer + 8192, 0x2100, 1808}}));
    EXPECT_TRUE(word_read_log.empty());
    EXPECT_EQ(ram.read_bytes(buffer, 10000), rom_range(0x100, 10000));
}

TEST_F(MemoryCopy, EveryPieceOfAnUnalignedCopyStartsWithWordReadsUpToTheNextMultipleOf8) {
    // The first piece of 4096 bytes needs a 6-byte head to reach buffer + 8, which leaves 4090 for
    // the DMA.
    copy(buffer + 2, 0x102, 4100);
    // The second piece, 4 bytes at a destination 2 past a multiple of 8, fits in its head.
    EXPECT_EQ(dma_log, (std::vector<Transfer>{{buffer + 8, 0x108, 4090}}));
    // The words start at the source rounded down to a multiple of 4. The second piece needs only
    // 0x1102 to 0x1105, yet three words are read, as for the full 6-byte head.
    EXPECT_EQ(word_read_log, (std::vector<uint32_t>{0x100, 0x104, 0x108, 0x1100, 0x1104, 0x1108}));
    EXPECT_EQ(ram.read_bytes(buffer + 2, 4100), rom_range(0x102, 4100));
}

TEST_F(MemoryCopy, ShortUnalignedRomCopiesUseOnlyWordReads) {
    copy(buffer + 2, 0x1002, 6);
    EXPECT_TRUE(dma_log.empty());
    // The six bytes end at 0x1007, so the word at 0x1008 is fetched but must not reach the buffer;
    // the guard check below covers that.
    EXPECT_EQ(word_read_log, (std::vector<uint32_t>{0x1000, 0x1004, 0x1008}));
    EXPECT_EQ(ram.read_bytes(buffer + 2, 6), rom_range(0x1002, 6));
    EXPECT_EQ(ram.read_u8(buffer + 8), guard);

    // The second copy is judged by its own reads, so those of the first are dropped.
    word_read_log.clear();
    copy(buffer + 6, 0x2000, 2);
    EXPECT_TRUE(dma_log.empty());
    EXPECT_EQ(word_read_log, (std::vector<uint32_t>{0x2000, 0x2004}));
    EXPECT_EQ(ram.read_bytes(buffer + 6, 2), rom_range(0x2000, 2));
    EXPECT_EQ(ram.read_u8(buffer + 8), guard);
}

TEST_F(MemoryCopy, ARomWordOutsideTheImageLeavesTheBufferAsItWasAndTheCopyGoesOn) {
    // The head buffer lives on the guest stack below the caller's sp.
    ram.fill(test::default_stack_top - 0x100, 0x100, 0xAB);
    // The wanted bytes are the last word of the image. The read after it already lies outside, but
    // contributes nothing to the copy.
    copy(buffer + 4, rom_bytes - 4, 4);
    EXPECT_EQ(word_read_log, (std::vector<uint32_t>{rom_bytes - 4, rom_bytes}));
    EXPECT_EQ(ram.read_bytes(buffer + 4, 4), rom_range(rom_bytes - 4, 4));

    // The first copy used this stack area, so the pattern is laid again before the next one.
    ram.fill(test::default_stack_top - 0x100, 0x100, 0xAB);
    copy(buffer + 4, rom_bytes, 4);
    // With the needed word outside the image, the head buffer keeps its old contents, and those
    // stack bytes are what gets copied.
    EXPECT_EQ(ram.read_bytes(buffer + 4, 4), (std::vector<uint8_t>(4, 0xAB)));
}

TEST_F(MemoryCopy, TheRomDmaRefusesBadRequestsAndRoundsAnOddLengthUp) {
    struct Case {
        uint32_t destination, source, length;
        uint32_t written; // bytes changed from the destination on
    };
    const Case cases[] = {
        {buffer + 4, 0x100, 16, 0},        // destination not 8-aligned
        {buffer, 0x101, 16, 0},            // odd source
        {buffer, 0x100, 0x400001, 0},      // too long
        {buffer, 0x100, 7, 8},             // odd length: one more byte
        {buffer, 0x102, 8, 8},
    };
    for (const Case& c : cases) {
        ram.fill(buffer, 32, guard);
        test::call(rdram(), qzRomDma, {c.destination, c.source, c.length});
        std::vector<uint8_t> expected(32, guard);
        // A refused request has written set to 0, so the range is empty and the expected buffer
        // stays all guard.
        const std::vector<uint8_t> rom = rom_range(c.source, c.written);
        std::copy(rom.begin(), rom.end(), expected.begin() + (c.destination - buffer));
        EXPECT_EQ(ram.read_bytes(buffer, 32), expected) << std::hex << c.source << " " << c.length;
        // Holds for refused requests as well: they must not leave a completion that a later wait
        // would take for its own.
        EXPECT_EQ(pending_completions(), 0);
    }
}

TEST_F(MemoryCopy, TheDmaWaitTakesOneCompletionOnlyWhenItsFlagByteIsZero) {
    // The completion is queued beforehand, so the wait that does take one finds it there and need
    // not block.
    pallix::send_external_message(ms::boot::dma_queue, 0x55, false, pallix::ExternalMessageKind::PI);
    test::call(rdram(), qzRomDmaWait, {0x01});
    const uint32_t out = 0x80200000u;
    // Success shows that the nonzero flag left the message in place. This receive also empties the
    // queue for the second half.
    EXPECT_EQ(pallix::receive_message(rdram(), ms::boot::dma_queue, out, pallix::OS_MESG_NOBLOCK), 0);

    pallix::send_external_message(ms::boot::dma_queue, 0x55, false, pallix::ExternalMessageKind::PI);
    test::call(rdram(), qzRomDmaWait, {0x100}); // only the low byte counts
    // The -1 means the queue was already empty, so the wait itself took the message.
    EXPECT_EQ(pallix::receive_message(rdram(), ms::boot::dma_queue, out, pallix::OS_MESG_NOBLOCK), -1);
}

TEST_F(MemoryCopy, AnOddRomCopyStopsTheGame) {
    // One row each for an odd destination, source and count. Copies within RAM have no such limit,
    // as the odd offsets in the RAM test show.
    const uint32_t cases[][3] = {{buffer + 1, 0x100, 8}, {buffer, 0x101, 8}, {buffer, 0x100, 4097}};
    for (const auto& c : cases) {
        // The copy runs in a child process, which must exit with status 1 and print the message,
        // so the test program itself survives and can go on to the next row.
        EXPECT_EXIT(copy(c[0], c[1], c[2]), ::testing::ExitedWithCode(1), "qzMemCopy: ROM copy with an odd");
    }
}

TEST(MemoryCopyFunctions, EveryRoutineStandsAtItsGuestAddress) {
    // The listed routines are not sorted here, so the table itself must have this ascending order.
    const std::vector<std::pair<uint32_t, trelic_func_t*>> expected = {
        {0x800026B0u, qzMemCopy}, {0x8000285Cu, qzMemSet}, {0x80004BE8u, qzRomDmaWait}, {0x800053ACu, qzRomDma}};
    std::vector<std::pair<uint32_t, trelic_func_t*>> listed;
    for (const auto& f : ms::memory_copy_functions()) {
        listed.emplace_back(f.position, f.function);
    }
    EXPECT_EQ(listed, expected);
}

} // namespace
} // namespace memory_copy_test
