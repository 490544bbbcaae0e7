// PI DMA from the ROM image: guest byte order at every alignment, the completion
// message, clipping at the image's end, and the ranges that are not served.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pi_test_support.h"
#include "trelic/game_registry.h"
#include "trelic/pi.h"
#include "trelic/save_memory.h"

namespace pi_dma_test {
namespace {

using pi_test::fill_raw;
using pi_test::raw_guest_bytes;
using pi_test::take_messages_for;

// Checks PI DMA reads, refused transfers and the boot copy by comparing raw emulated RAM with a
// reference copy of the ROM image. SetUp installs the image and empties the message queue. A copy
// test paints the destination and its surroundings with sentinels, runs one transfer, then
// compares the whole stretch with what framed and rom_bytes build. For do_dma, take_messages_for
// also shows whether completion was posted. Transfers that end the process run as death tests, in
// a child process.
constexpr uint8_t sentinel = 0xA5;
constexpr uint32_t guard = 8; // bytes checked on each side of a destination

class PiDmaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // make_rom sets the low bit of every byte, so no ROM byte is zero and zero fill cannot be
        // mistaken for image data.
        rom_ = pi_test::make_rom(0x20001); // odd size: the last word of the image is partial
        // The runtime gets its own copy; rom_ stays here as the reference for expected bytes.
        trelic::set_rom_contents(std::vector<uint8_t>(rom_));
        // Called for its side effect: it drains messages left by earlier tests, and the result is
        // dropped.
        take_messages_for(0);
    }

    // What the guest bytes around a transfer must be: sentinels, then `expected`, then sentinels.
    static std::vector<uint8_t> framed(const std::vector<uint8_t>& expected) {
        std::vector<uint8_t> bytes(guard, sentinel);
        bytes.insert(bytes.end(), expected.begin(), expected.end());
        bytes.insert(bytes.end(), guard, sentinel);
        return bytes;
    }

    // Bytes past the image stay zero, which is also what a clipped read must deliver: offset
    // 0x1FFFC with count 16 gives five ROM bytes, then eleven zeros.
    std::vector<uint8_t> rom_bytes(size_t offset, size_t count) const {
        std::vector<uint8_t> bytes(count, 0);
        for (size_t i = 0; i < count && offset + i < rom_.size(); ++i) {
            bytes[i] = rom_[offset + i];
        }
        return bytes;
    }

    test::EmulatedRam ram_;
    std::vector<uint8_t> rom_;
};

TEST_F(PiDmaTest, ReadPlacesRomBytesInGuestOrderAtAnyAlignmentAndPostsOneMessage) {
    const uint32_t lengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 4095, 4096, 4097};
    // Offsets 0 to 3 against the four destinations cover every pairing of source and destination
    // alignment within a word.
    const uint32_t rom_offsets[] = {0, 1, 2, 3, 0x1235};
    uint32_t queue = 0x80700000u;
    for (uint32_t length : lengths) {
        for (uint32_t misalignment = 0; misalignment < 4; ++misalignment) {
            for (uint32_t rom_offset : rom_offsets) {
                SCOPED_TRACE("length " + std::to_string(length) + ", destination +" + std::to_string(misalignment) +
                             ", ROM offset " + std::to_string(rom_offset));
                const uint32_t destination = 0x80100000u + misalignment;
                // Repainted on each pass, since bytes left by the previous transfer could hide a
                // missing copy or a stray write.
                fill_raw(ram_, destination - guard, length + 2 * guard, sentinel);
                // A new queue address per transfer keeps a late message from an earlier pass out
                // of this count.
                queue += 0x18;

                trelic::do_dma(ram_.rdram(), queue, destination, trelic::pi_rom_base + rom_offset, length, 0);

                ASSERT_EQ(raw_guest_bytes(ram_, destination - guard, length + 2 * guard),
                          framed(rom_bytes(rom_offset, length)));
                const auto messages = take_messages_for(queue);
                // Must be an ASSERT, because the checks below index the first message.
                ASSERT_EQ(messages.size(), 1u);
                EXPECT_EQ(messages[0].msg, 0u);
                EXPECT_FALSE(messages[0].jam);
                EXPECT_EQ(messages[0].requeue, pi_test::pi_requeue_flag());
            }
        }
    }
}

TEST_F(PiDmaTest, ReadPastTheRomEndIsCutThereAndZeroFilled) {
    struct Case {
        uint32_t rom_offset;
        uint32_t length;
    };
    const uint32_t size = static_cast<uint32_t>(rom_.size());
    // The first case begins at 0x1FFFC, so five bytes come from the image and eleven are zero; the
    // other three expect zeros only.
    const Case cases[] = {
        {size - 5, 16},          // straddles the end
        {size, 7},               // starts at the end
        {size + 0x100, 9},       // starts beyond it
        {0x0FFFFFF0u, 12},       // the last offsets the bus can name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("ROM offset " + std::to_string(c.rom_offset));
        const uint32_t destination = 0x80200003u;
        const uint32_t queue = 0x80700100u;
        fill_raw(ram_, destination - guard, c.length + 2 * guard, sentinel);

        trelic::do_dma(ram_.rdram(), queue, destination, trelic::pi_rom_base + c.rom_offset, c.length, 0);

        EXPECT_EQ(raw_guest_bytes(ram_, destination - guard, c.length + 2 * guard),
                  framed(rom_bytes(c.rom_offset, c.length)));
        // Completion is posted even when no byte came from the image.
        EXPECT_EQ(take_messages_for(queue).size(), 1u);
    }
}

TEST_F(PiDmaTest, TransfersBelowSaveMemoryWarnAndPostNothing) {
    const uint32_t destination = 0x80300001u;
    const uint32_t queue = 0x80700200u;
    struct Case {
        uint32_t direction;
        uint32_t physical;
        const char* warning;
    };
    // 0x07FFFFFF is the last address before save memory, which starts at 0x08000000. Direction 0
    // reads into RAM and 1 writes from it.
    const Case cases[] = {
        {0, 0x07FFFFFFu, "[WARN] PI DMA read from unknown region, phys address 0x07FFFFFF\n"},
        {0, 0x00000000u, "[WARN] PI DMA read from unknown region, phys address 0x00000000\n"},
        {1, 0x05000400u, "[WARN] PI DMA write to unknown region, phys address 0x05000400\n"},
    };
    for (const Case& c : cases) {
        fill_raw(ram_, destination, 16, sentinel);
        ::testing::internal::CaptureStderr();
        trelic::do_dma(ram_.rdram(), queue, destination, c.physical, 16, c.direction);
        // The captured text is compared whole, so extra output on standard error fails too.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.warning);
        EXPECT_EQ(raw_guest_bytes(ram_, destination, 16), std::vector<uint8_t>(16, sentinel));
        EXPECT_TRUE(take_messages_for(queue).empty());
    }
}

// A guest thread cannot be unwound, so the write ends the process before anything is copied or posted.
TEST_F(PiDmaTest, WriteToRomEndsTheProcess) {
    // The threadsafe style starts the test binary again for the child instead of continuing from a
    // fork, so SetUp runs there as well. GoogleTest restores the flag after the test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both ends of the ROM range are tried.
    for (uint32_t physical : {trelic::pi_rom_base, 0x1FFFFFFFu}) {
        EXPECT_EXIT(trelic::do_dma(ram_.rdram(), 0x80700300u, 0x80300000u, physical, 4, 1),
                    ::testing::ExitedWithCode(1), "^ROM DMA write unimplemented\n$")
            << std::hex << physical;
    }
}

TEST_F(PiDmaTest, SaveMemoryTransferWithoutSramSaveTypeEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (trelic::SaveType type : {trelic::SaveType::no_save, trelic::SaveType::eeprom_2048,
                                  trelic::SaveType::flash_128k}) {
        for (uint32_t direction : {0u, 1u}) {
            SCOPED_TRACE("save type " + std::to_string(static_cast<int>(type)) + ", direction " +
                         std::to_string(direction));
            // The save type is set inside the death statement, so the change happens in the child
            // and never reaches the parent or later tests.
            EXPECT_EXIT(
                {
                    trelic::set_save_type(type);
                    trelic::do_dma(ram_.rdram(), 0x80700400u, 0x80300000u, trelic::pi_save_memory_base, 4,
                                   direction);
                },
                ::testing::ExitedWithCode(1),
                "Attempted to use SRAM saving with other save type\n.*Function do_dma");
        }
    }
}

TEST_F(PiDmaTest, BootCopyMatchesTheRom) {
    const uint32_t length = 0x10000;
    for (uint32_t destination : {0x80000400u, 0x80400002u}) {
        SCOPED_TRACE("destination " + std::to_string(destination));
        fill_raw(ram_, destination - guard, length + 2 * guard, sentinel);

        // The source is a physical address: 0x10001000 is ROM offset 0x1000. No queue is passed,
        // so there is no message to check.
        trelic::copy_rom_to_rdram(ram_.rdram(), destination, 0x10001000u, length);

        EXPECT_EQ(raw_guest_bytes(ram_, destination - guard, length + 2 * guard), framed(rom_bytes(0x1000, length)));
    }
}

TEST_F(PiDmaTest, BootCopyPastTheRomEndIsZeroFilled) {
    const uint32_t destination = 0x80500000u;
    const uint32_t length = 0x100000; // 1 MiB from 0x1000 runs far past this 128 KiB image
    fill_raw(ram_, destination, length + guard, sentinel);

    trelic::copy_rom_to_rdram(ram_.rdram(), destination, 0x10001000u, length);

    // The image supplies 0x20001 - 0x1000 = 0x1F001 bytes; the remaining 0xE0FFF must be zero,
    // with the guard behind them untouched.
    std::vector<uint8_t> expected = rom_bytes(0x1000, length);
    expected.insert(expected.end(), guard, sentinel);
    EXPECT_EQ(raw_guest_bytes(ram_, destination, length + guard), expected);
}

} // namespace
} // namespace pi_dma_test
