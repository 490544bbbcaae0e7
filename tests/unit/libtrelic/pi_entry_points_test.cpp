// The console library's PI routines as runtime entry points: argument reading, the
// PI handles they fill and read, and the stubs that must never be reached.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pallix/errors.h"
#include "pi_test_support.h"
#include "trelic/game_registry.h"
#include "trelic/pi.h"

namespace pi_entry_points_test {
namespace {

using pi_test::fill_raw;
using pi_test::raw_guest_bytes;
using pi_test::take_messages_for;

// Calls the PI routines the way translated guest code does, through a register context and
// emulated RAM, and checks the results they leave in both. SetUp installs a ROM image and drains
// the message queue; rom_bytes and rom_word then work out the expected data from the retained
// copy. Tests that go through a PI handle must first run the init entry that fills it, because the
// handle's base address is combined with the device address. The raw DMA stubs end the process, so
// they run in death tests that report back through standard error.
class PiEntryPointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Large enough to hold the 13 bytes at 0x123456 used below, and odd so that the last word
        // is partial.
        rom_ = pi_test::make_rom(0x130001);
        trelic::set_rom_contents(std::vector<uint8_t>(rom_));
        take_messages_for(0);
    }

    std::vector<uint8_t> rom_bytes(size_t offset, size_t count) const {
        std::vector<uint8_t> bytes(count, 0);
        for (size_t i = 0; i < count && offset + i < rom_.size(); ++i) {
            bytes[i] = rom_[offset + i];
        }
        return bytes;
    }

    // Assembles four bytes with the first as the most significant. Near the end rom_bytes supplies
    // zeros, so the last two bytes land in the upper half of the word. The uint32_t conversions
    // keep a byte of 0x80 or more from being shifted into the sign bit of an int.
    uint32_t rom_word(size_t offset) const {
        const std::vector<uint8_t> bytes = rom_bytes(offset, 4);
        return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
    }

    test::EmulatedRam ram_;
    std::vector<uint8_t> rom_;
};

TEST_F(PiEntryPointsTest, StartDmaForcesTheDeviceAddressIntoTheRom) {
    struct Case {
        uint32_t device_address;
        uint32_t rom_offset;
    };
    // 0xB0000010 without its top three bits is physical 0x10000010, hence offset 0x10. The last
    // case yields offset 0x8000004, far beyond the image, so thirteen zeros are expected rather
    // than save data.
    const Case cases[] = {
        {0x00123456u, 0x123456u},
        {0xB0000010u, 0x10u},     // the cartridge's KSEG1 address
        {0x10000201u, 0x201u},    // already physical
        {0x08000004u, 0x8000004u}, // the save range is not reachable from here (and lies past this image)
    };
    const uint32_t destination = 0x80100003u;
    const uint32_t queue = 0x80700500u;
    const uint32_t length = 13;
    for (const Case& c : cases) {
        SCOPED_TRACE("device address " + std::to_string(c.device_address));
        // Repainted for each case; otherwise the bytes of the case before could pass for a result.
        fill_raw(ram_, destination, length, 0xA5);

        // Arguments in guest order: message block, priority, direction, device address, RAM
        // address, length, queue. The o32 convention has registers for only the first four, so the
        // last three belong on the guest stack.
        const trelic_context ctx = test::call(ram_.rdram(), osPiStartDma_trelic,
                                              {0x80600000u, 150, 0, c.device_address, destination, length, queue});

        EXPECT_EQ(ctx.r2, 0u);
        EXPECT_EQ(raw_guest_bytes(ram_, destination, length), rom_bytes(c.rom_offset, length));
        EXPECT_EQ(take_messages_for(queue).size(), 1u);
    }
}

TEST_F(PiEntryPointsTest, CartAndDriveInitFillOnlyTheirHandleFields) {
    struct Case {
        trelic_func_t* entry;
        uint32_t handle;
        uint8_t type;
        uint32_t base;
    };
    const Case cases[] = {
        {osCartRomInit_trelic, trelic::cart_pi_handle_address, 0, 0xB0000000u},
        {osDriveRomInit_trelic, trelic::drive_pi_handle_address, 1, 0xA6000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("handle " + std::to_string(c.handle));
        // The marker is neither zero nor one of the expected values, so a field that should be
        // written but was skipped shows up, including the zero at offset 9.
        fill_raw(ram_, c.handle, 0x74, 0xCC);

        const trelic_context ctx = test::call(ram_.rdram(), c.entry, {});

        // A pointer result is held sign-extended, so translated code can address through it.
        EXPECT_EQ(ctx.r2, trelic::sign_extend_word(c.handle));
        EXPECT_EQ(ram_.read_u8(c.handle + 4), c.type);
        EXPECT_EQ(ram_.read_u8(c.handle + 9), 0);
        EXPECT_EQ(ram_.read_u32(c.handle + 12), c.base);
        // These offsets lie around the written fields: the bytes before and between them, and the
        // first one after the base address word.
        for (uint32_t offset : {0u, 5u, 6u, 7u, 8u, 10u, 11u, 16u}) {
            EXPECT_EQ(ram_.read_u8(c.handle + offset), 0xCC) << "offset " << offset;
        }
    }
}

TEST_F(PiEntryPointsTest, HandleDmaReadsTheIoMessageAndMasksTheBusAddress) {
    // Fills the handle's base address, which the transfer below needs to form its bus address.
    test::call(ram_.rdram(), osCartRomInit_trelic, {});
    const uint32_t io_message = 0x80200000u;
    const uint32_t queue = 0x80700600u;
    const uint32_t destination = 0x80201001u;
    // The queue, RAM address and length reach the entry only through this record, so correct data
    // and a message on the right queue prove the fields were read from these offsets.
    test::RecordWriter(ram_, io_message)
        .u16(0, 0x000C)          // type
        .u32(4, queue)           // return queue
        .u32(8, destination)     // RAM address
        .u32(12, 0x00000123u)    // device address, ORed with the handle's 0xB0000000
        .u32(16, 11);            // length
    fill_raw(ram_, destination, 11, 0xA5);

    const trelic_context ctx =
        test::call(ram_.rdram(), osEPiStartDma_trelic, {trelic::cart_pi_handle_address, io_message, 0});

    EXPECT_EQ(ctx.r2, 0u);
    // 0xB0000000 ORed with 0x123 is 0xB0000123; masked to a physical address it is 0x10000123,
    // which is ROM offset 0x123.
    EXPECT_EQ(raw_guest_bytes(ram_, destination, 11), rom_bytes(0x123, 11));
    EXPECT_EQ(take_messages_for(queue).size(), 1u);
}

TEST_F(PiEntryPointsTest, ReadIoStoresTheBigEndianRomWord) {
    test::call(ram_.rdram(), osCartRomInit_trelic, {});
    test::call(ram_.rdram(), osDriveRomInit_trelic, {});
    const uint32_t word_address = 0x80300000u;
    struct Case {
        uint32_t handle;
        uint32_t device_address;
        uint32_t expected; // the ROM word, or the untouched marker
    };
    const uint32_t untouched = 0xDEADBEEFu;
    const uint32_t end = static_cast<uint32_t>(rom_.size());
    constexpr uint32_t cart = trelic::cart_pi_handle_address;
    constexpr uint32_t drive = trelic::drive_pi_handle_address;
    // The drive's base 0xA6000000 with 0x40 becomes physical 0x06000040, below the ROM, so the
    // word must keep its marker while the call still returns zero. For the cartridge, end - 2 is
    // 0x12FFFF, an unaligned offset with two bytes left.
    const Case cases[] = {
        {cart, 0, rom_word(0)},             // the image's first word
        {cart, 0x1000, rom_word(0x1000)},
        {cart, 0x1001, rom_word(0x1001)},   // unaligned offsets read the bytes there
        {cart, end - 2, rom_word(end - 2)}, // the last two bytes, then zeros
        {drive, 0x40, untouched},           // the drive's bus address is not ROM
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("device address " + std::to_string(c.device_address));
        // Written again for each case, since the drive case would otherwise find the ROM word of
        // the case before it.
        ram_.write_u32(word_address, untouched);

        const trelic_context ctx =
            test::call(ram_.rdram(), osEPiReadIo_trelic, {c.handle, c.device_address, word_address});

        EXPECT_EQ(ctx.r2, 0u);
        EXPECT_EQ(ram_.read_u32(word_address), c.expected);
    }
}

TEST_F(PiEntryPointsTest, ManagerAndEmptyEntriesChangeNothingButTheirResult) {
    struct Case {
        const char* name;
        trelic_func_t* entry;
        bool sets_zero_result;
    };
    const Case cases[] = {
        {"osCreatePiManager_trelic", osCreatePiManager_trelic, false},
        {"pi_noop_entry_trelic", pi_noop_entry_trelic, false},
        {"pi_second_noop_entry_trelic", pi_second_noop_entry_trelic, false},
        {"pi_zero_entry_trelic", pi_zero_entry_trelic, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trelic_context before = test::make_context();
        // Starts non-zero, so a cleared result and an untouched one can be told apart.
        before.r2 = 0x1234;
        before.r4 = 150;
        before.r5 = trelic::sign_extend_word(0x80200000u);
        trelic_context after = before;

        // Called directly rather than through test::call, so the complete context before and after
        // is in the test's hands.
        c.entry(ram_.rdram(), &after);

        trelic_context expected = before;
        if (c.sets_zero_result) {
            expected.r2 = 0;
        }
        // Registers, hi/lo and f_odd lie back to back; the status fields follow.
        EXPECT_EQ(std::memcmp(&after, &expected, offsetof(trelic_context, f_odd) + sizeof(after.f_odd)), 0);
        // Compared one by one instead of extending the memcmp, which would also take in any
        // padding bytes around them.
        EXPECT_EQ(after.cop0_status, expected.cop0_status);
        EXPECT_EQ(after.fr_mode, expected.fr_mode);
    }
}

// Confirms on standard error that the message box got exactly the stub's text.
template <const char* Expected>
int confirm_exact_message(const char* message) {
    // The parent of a death test sees only the exit status and standard error, so the comparison
    // result travels as printed text. The expected text is a template argument, which lets a plain
    // function serve as the callback without captured state.
    std::fprintf(stderr, "%s\n", std::strcmp(message, Expected) == 0 ? "[exact stub message]" : "[other message]");
    return 0;
}

// Compared with strcmp, so every space and line break counts. An array at namespace scope can be
// named as a template argument, which a string literal cannot.
constexpr char pi_raw_stub_message[] =
    "Stub `osPiRawStartDma_trelic` function called!\nMost games do not call this function directly, which means the "
    "libultra function\nthat uses this function was not properly named.\n\nIf you triggered this message, please make "
    "sure you have properly identified\nevery libultra function on your treliced game. If you are sure every libultra\n"
    "function has been identified and you still get this problem then open an issue on\nthe Ulmar Github repository "
    "mentioning the game you are trying to\ntrelicile and steps to reproduce the issue.\n\nThe application will close "
    "now, bye and good luck!";
// Differs from the text above only in the function name on its first line.
constexpr char epi_raw_stub_message[] =
    "Stub `osEPiRawStartDma_trelic` function called!\nMost games do not call this function directly, which means the "
    "libultra function\nthat uses this function was not properly named.\n\nIf you triggered this message, please make "
    "sure you have properly identified\nevery libultra function on your treliced game. If you are sure every libultra\n"
    "function has been identified and you still get this problem then open an issue on\nthe Ulmar Github repository "
    "mentioning the game you are trying to\ntrelicile and steps to reproduce the issue.\n\nThe application will close "
    "now, bye and good luck!";

TEST_F(PiEntryPointsTest, RawDmaStubsShowTheirMessageAndEndTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The callback is installed in the child only. The pattern requires the marker first and the
    // function name after it, so a wrong text, which prints the other marker, fails. The brackets
    // are escaped because the pattern is a regular expression.
    EXPECT_EXIT(
        {
            pallix::set_error_callbacks(confirm_exact_message<pi_raw_stub_message>);
            test::call(ram_.rdram(), osPiRawStartDma_trelic, {});
        },
        ::testing::ExitedWithCode(1), "\\[exact stub message\\]\n.*Function osPiRawStartDma_trelic");
    // A second child with its own callback, so neither stub's check depends on the other.
    EXPECT_EXIT(
        {
            pallix::set_error_callbacks(confirm_exact_message<epi_raw_stub_message>);
            test::call(ram_.rdram(), osEPiRawStartDma_trelic, {});
        },
        ::testing::ExitedWithCode(1), "\\[exact stub message\\]\n.*Function osEPiRawStartDma_trelic");
}

} // namespace
} // namespace pi_entry_points_test
