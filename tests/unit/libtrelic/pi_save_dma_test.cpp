// PI DMA to and from cartridge save memory: guest byte order, clipping at the end of
// the save buffer, and the way into the save file. Runs in a child process, since the
// save buffer and its writer exist once per process.
#include <gtest/gtest.h>

#include <vector>

#include "pi_test_support.h"
#include "save_test_support.h"
#include "trelic/exit_flag.h"
#include "trelic/pi.h"
#include "trelic/save_memory.h"

namespace pi_save_dma_test {
namespace {

using pi_test::fill_raw;
using pi_test::raw_guest_bytes;
using pi_test::take_messages_for;
using save_test::ChildChecks;
using save_test::TempFolder;

[[noreturn]] void check_save_memory_dma() {
    ChildChecks checks;
    TempFolder folder;
    test::EmulatedRam ram;
    save_test::start_saving_in(folder.path(), trelic::SaveType::sram_32k, "sram");
    const uint32_t queue = 0x80700800u;
    const std::vector<uint8_t> bytes = {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76};
    std::vector<uint8_t> expected_file(32768, 0);

    // RAM to save memory, from an odd guest address.
    ram.write_bytes(0x80200003u, bytes);
    trelic::do_dma(ram.rdram(), queue, 0x80200003u, 0x08000011u, 7, 1);
    std::copy(bytes.begin(), bytes.end(), expected_file.begin() + 0x11);
    CHILD_CHECK(checks, take_messages_for(queue).size() == 1);

    // And back to another odd address, framed by untouched bytes.
    fill_raw(ram, 0x80300000u, 12, 0xA5);
    trelic::do_dma(ram.rdram(), queue, 0x80300001u, 0x08000010u, 9, 0);
    const std::vector<uint8_t> read_back = {0xA5, 0x00, 0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x00, 0xA5, 0xA5};
    CHILD_CHECK(checks, raw_guest_bytes(ram, 0x80300000u, 12) == read_back);
    CHILD_CHECK(checks, take_messages_for(queue).size() == 1);

    // Past the end of save memory: a write keeps what fits, a read gives zeros for the rest.
    trelic::do_dma(ram.rdram(), queue, 0x80200003u, 0x08007FFEu, 7, 1);
    expected_file[0x7FFE] = 0x10;
    expected_file[0x7FFF] = 0x21;
    fill_raw(ram, 0x80300000u, 12, 0xA5);
    trelic::do_dma(ram.rdram(), queue, 0x80300002u, 0x08007FFEu, 8, 0);
    const std::vector<uint8_t> tail = {0xA5, 0xA5, 0x10, 0x21, 0, 0, 0, 0, 0, 0, 0xA5, 0xA5};
    CHILD_CHECK(checks, raw_guest_bytes(ram, 0x80300000u, 12) == tail);
    fill_raw(ram, 0x80300000u, 4, 0xA5);
    trelic::do_dma(ram.rdram(), queue, 0x80300000u, 0x0FFFFFFCu, 4, 0);
    CHILD_CHECK(checks, raw_guest_bytes(ram, 0x80300000u, 4) == std::vector<uint8_t>(4, 0));
    CHILD_CHECK(checks, take_messages_for(queue).size() == 3);

    trelic::request_exit();
    trelic::join_save_thread();
    CHILD_CHECK(checks, save_test::read_file(folder.path() / "saves" / "sram.bin") == expected_file);
    checks.finish(folder);
}

TEST(PiSaveDmaTest, SaveMemoryTransfersUseGuestByteOrderAndReachTheFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(check_save_memory_dma(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace pi_save_dma_test
