// The pak file system end to end, as the game's controller module drives it: every
// routine called by its guest address on a real guest thread, every block going
// through the port's SI handler into a real 32 KiB image file in a configuration
// folder of the scenario's own. A fresh pak is formatted, mounted, filled, read back
// and emptied; the checker repairs damaged ids, inode pages and directories; damaged
// chains end with an error code; and after the flush the file on disk holds what
// was written.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qev/input/controller_pak_images.h"
#include "qev/input/input_config.h"
#include "pak_file_calls.h"
#include "pak_test_support.h"

namespace pak_file_system_e2e_test {
namespace {

using namespace pak_files;
namespace cp = game::controller_pak;

// Byte offsets in a standard pak's image.
constexpr size_t inode_main = 0x100;
constexpr size_t inode_backup = 0x200;
constexpr size_t directory = 0x300;
constexpr size_t page_offset(uint32_t page) { return 256u * page; }
constexpr size_t entry_offset(uint32_t number) { return directory + 32u * number; }

uint16_t link_in(const std::vector<uint8_t>& image, size_t table, uint32_t page) {
    return static_cast<uint16_t>((image[table + 2 * page] << 8) | image[table + 2 * page + 1]);
}

constexpr uint32_t empty_pak_bytes = 123 * 256; // pages 5 to 127

const FileId ghost{0x3431, 0x4E56524A, "GHOST LAP", "GH"};
const FileId records{0x3431, 0x4E56524A, "RECORDS", "RC"};
const FileId other_game{0x3031, 0x4E414141, "RECORDS", "RC"};

/// The 32 KiB file on disk after the handler wrote its images out.
std::vector<uint8_t> flushed_image() {
    qev::flush_controller_paks();
    return pak_test::image_on_disk(0);
}

pak_test::PakSetup with_image(const std::vector<uint8_t>& image) {
    pak_test::PakSetup setup;
    setup.images[0] = image;
    return setup;
}

void setup_routines() { register_pak_routines(); }

TEST(PakFileSystemE2e, FreshPakIsFormattedMountedFilledReadBackAndEmptied) {
    RUN_PAK_SCENARIO(pak_test::PakSetup{}, [](uint8_t* rdram, trelic_context* ctx) {
        setup_routines();
        Pak pak(rdram, ctx);
        SCENARIO_CHECK_EQ(pak.init(), 0);
        SCENARIO_CHECK_EQ(pak.status() & cp::pfs::PFS_INITIALIZED, cp::pfs::PFS_INITIALIZED);
        SCENARIO_CHECK_EQ(pak_test::image_on_disk(0).size(), qev::pak_image_size); // created formatted

        uint32_t free = 0, used = 0, maximum = 0;
        SCENARIO_CHECK_EQ(pak.free_bytes(free), 0);
        SCENARIO_CHECK_EQ(free, empty_pak_bytes);
        SCENARIO_CHECK_EQ(pak.num_files(used, maximum), 0);
        SCENARIO_CHECK_EQ(used, 0u);
        SCENARIO_CHECK_EQ(maximum, 16u);

        // Three pages for 700 bytes: pages 5, 6, 7 chained, the entry in slot 0.
        int32_t number = -2;
        SCENARIO_CHECK_EQ(pak.allocate(ghost, 700, number), 0);
        SCENARIO_CHECK_EQ(number, 0);
        SCENARIO_CHECK_EQ(pak.free_bytes(free), 0);
        SCENARIO_CHECK_EQ(free, empty_pak_bytes - 768);
        SCENARIO_CHECK_EQ(pak.file_state(0), 0);
        SCENARIO_CHECK_EQ(pak_test::read_u32(rdram, state + cp::file_state::file_size), 768u);
        SCENARIO_CHECK_EQ(pak_test::read_u32(rdram, state + cp::file_state::game_code), ghost.game_code);
        SCENARIO_CHECK_EQ(pak_test::read_u16(rdram, state + cp::file_state::company_code), ghost.company_code);
        SCENARIO_CHECK(pak_test::read_bytes(rdram, state + cp::file_state::game_name, 9) ==
                       std::vector<uint8_t>(ghost.name.begin(), ghost.name.end()));

        // Never written: no read; then a write of all of it and reads back.
        SCENARIO_CHECK_EQ(pak.read(0, 0, 32), cp::PFS_ERR_BAD_DATA);
        const std::vector<uint8_t> lap = pattern(768, 0x11);
        SCENARIO_CHECK_EQ(pak.write(0, 0, lap), 0);
        pak_test::fill(rdram, data, 768, 0);
        SCENARIO_CHECK_EQ(pak.read(0, 0, 768), 0);
        SCENARIO_CHECK(pak_test::read_bytes(rdram, data, 768) == lap);
        pak_test::fill(rdram, data, 64, 0);
        SCENARIO_CHECK_EQ(pak.read(0, 480, 64), 0); // across the page boundary 5 -> 6
        SCENARIO_CHECK(pak_test::read_bytes(rdram, data, 64) == slice(lap, 480, 64));
        SCENARIO_CHECK_EQ(pak.read(0, 768, 32), cp::PFS_ERR_INVALID); // past the end of the chain
        SCENARIO_CHECK_EQ(pak.read(0, 0, 48), cp::PFS_ERR_INVALID);
        SCENARIO_CHECK_EQ(pak.read(0, 16, 32), cp::PFS_ERR_INVALID);

        // Identity taken, zero size, too big, and a second file after the first.
        SCENARIO_CHECK_EQ(pak.allocate(ghost, 32, number), cp::PFS_ERR_EXIST);
        SCENARIO_CHECK_EQ(number, 0);
        SCENARIO_CHECK_EQ(pak.allocate(records, 0, number), cp::PFS_ERR_INVALID);
        SCENARIO_CHECK_EQ(pak.allocate(records, static_cast<int32_t>(free) + 1, number), cp::PFS_DATA_FULL);
        SCENARIO_CHECK_EQ(pak.allocate(records, -1000, number), cp::PFS_ERR_INVALID);
        SCENARIO_CHECK_EQ(pak.allocate(records, 1, number), 0);
        SCENARIO_CHECK_EQ(number, 1);
        const std::vector<uint8_t> best = pattern(256, 0x80);
        SCENARIO_CHECK_EQ(pak.write(1, 0, best), 0);
        SCENARIO_CHECK_EQ(pak.find(records, number), 0);
        SCENARIO_CHECK_EQ(number, 1);
        SCENARIO_CHECK_EQ(pak.find(other_game, number), cp::PFS_ERR_INVALID);
        SCENARIO_CHECK_EQ(number, -1);
        SCENARIO_CHECK_EQ(pak.num_files(used, maximum), 0);
        SCENARIO_CHECK_EQ(used, 2u);

        // On disk: the chain 5 -> 6 -> 7 -> end, 8 -> end, both entries and all data.
        std::vector<uint8_t> disk = flushed_image();
        SCENARIO_CHECK_EQ(disk.size(), qev::pak_image_size);
        if (disk.size() == qev::pak_image_size) {
            for (size_t table : {inode_main, inode_backup}) {
                SCENARIO_CHECK_EQ(link_in(disk, table, 5), 0x0006);
                SCENARIO_CHECK_EQ(link_in(disk, table, 6), 0x0007);
                SCENARIO_CHECK_EQ(link_in(disk, table, 7), cp::inode::PFS_EOF);
                SCENARIO_CHECK_EQ(link_in(disk, table, 8), cp::inode::PFS_EOF);
                SCENARIO_CHECK_EQ(link_in(disk, table, 9), cp::inode::PFS_PAGE_NOT_USED);
            }
            SCENARIO_CHECK(slice(disk, entry_offset(0), 32) == dir_entry(ghost, 0x0005, 0x02));
            SCENARIO_CHECK(slice(disk, entry_offset(1), 32) == dir_entry(records, 0x0008, 0x02));
            SCENARIO_CHECK(slice(disk, page_offset(5), 768) == lap);
            SCENARIO_CHECK(slice(disk, page_offset(8), 256) == best);
        }

        // Deleting the first file frees its pages and its entry and leaves the second alone.
        SCENARIO_CHECK_EQ(pak.remove(ghost), 0);
        SCENARIO_CHECK_EQ(pak.remove(ghost), cp::PFS_ERR_INVALID);
        SCENARIO_CHECK_EQ(pak.num_files(used, maximum), 0);
        SCENARIO_CHECK_EQ(used, 1u);
        SCENARIO_CHECK_EQ(pak.free_bytes(free), 0);
        SCENARIO_CHECK_EQ(free, empty_pak_bytes - 256);
        SCENARIO_CHECK_EQ(pak.file_state(0), cp::PFS_ERR_INVALID);
        disk = flushed_image();
        if (disk.size() == qev::pak_image_size) {
            for (size_t table : {inode_main, inode_backup}) {
                for (uint32_t page : {5u, 6u, 7u}) {
                    SCENARIO_CHECK_EQ(link_in(disk, table, page), cp::inode::PFS_PAGE_NOT_USED);
                }
                SCENARIO_CHECK_EQ(link_in(disk, table, 8), cp::inode::PFS_EOF);
            }
            SCENARIO_CHECK(slice(disk, entry_offset(0), 32) == std::vector<uint8_t>(32, 0));
            SCENARIO_CHECK(slice(disk, entry_offset(1), 32) == dir_entry(records, 0x0008, 0x02));
            SCENARIO_CHECK(slice(disk, page_offset(8), 256) == best);
        }

        // The freed slot and pages are taken again first.
        SCENARIO_CHECK_EQ(pak.allocate(other_game, 300, number), 0);
        SCENARIO_CHECK_EQ(number, 0);
        SCENARIO_CHECK_EQ(pak.file_state(0), 0);
        SCENARIO_CHECK_EQ(pak_test::read_u32(rdram, state + cp::file_state::file_size), 512u);

        // A file exactly the size of the space left fits, and leaves none.
        const FileId rest{0x3431, 0x4E56524A, "REPLAY", "RP"};
        SCENARIO_CHECK_EQ(pak.free_bytes(free), 0);
        SCENARIO_CHECK_EQ(free, empty_pak_bytes - 256 - 512);
        SCENARIO_CHECK_EQ(pak.allocate(rest, static_cast<int32_t>(free), number), 0);
        SCENARIO_CHECK_EQ(number, 2);
        SCENARIO_CHECK_EQ(pak.free_bytes(free), 0);
        SCENARIO_CHECK_EQ(free, 0u);
    });
}

TEST(PakFileSystemE2e, FullDirectoryGivesDirFullAndUnmountedHandleIsRefused) {
    RUN_PAK_SCENARIO(pak_test::PakSetup{}, [](uint8_t* rdram, trelic_context* ctx) {
        setup_routines();
        Pak pak(rdram, ctx);
        uint32_t free = 0, used = 0, maximum = 0;
        int32_t number = -2;
        // Not mounted yet: every operation refuses the handle and stores nothing.
        pak_test::fill(rdram, handle, cp::pfs::size, 0);
        SCENARIO_CHECK_EQ(pak.free_bytes(free), cp::PFS_ERR_INVALID);
        SCENARIO_CHECK_EQ(free, unset);
        SCENARIO_CHECK_EQ(pak.num_files(used, maximum), cp::PFS_ERR_INVALID);
        SCENARIO_CHECK_EQ(pak.find(ghost, number), cp::PFS_ERR_INVALID);
        SCENARIO_CHECK_EQ(static_cast<uint32_t>(number), unset);
        SCENARIO_CHECK_EQ(pak.allocate(ghost, 32, number), cp::PFS_ERR_INVALID);
        SCENARIO_CHECK_EQ(pak.read(0, 0, 32), cp::PFS_ERR_INVALID);

        SCENARIO_CHECK_EQ(pak.init(), 0);
        for (int i = 0; i < 16; ++i) {
            const FileId id{0x3431, 0x4E56524A, "SLOT " + std::to_string(i), "S"};
            SCENARIO_CHECK_EQ(pak.allocate(id, 256, number), 0);
            SCENARIO_CHECK_EQ(number, i);
        }
        SCENARIO_CHECK_EQ(pak.allocate(ghost, 256, number), cp::PFS_DIR_FULL);
        SCENARIO_CHECK_EQ(number, -1);
        SCENARIO_CHECK_EQ(pak.num_files(used, maximum), 0);
        SCENARIO_CHECK_EQ(used, 16u);
        SCENARIO_CHECK_EQ(pak.free_bytes(free), 0);
        SCENARIO_CHECK_EQ(free, empty_pak_bytes - 16 * 256); // the refused file took no page
    });
}

TEST(PakFileSystemE2e, PulledPakPassesTheTransferResultUpAndTouchesNothing) {
    RUN_PAK_SCENARIO(pak_test::PakSetup{}, [](uint8_t* rdram, trelic_context* ctx) {
        setup_routines();
        Pak pak(rdram, ctx);
        int32_t number = -2;
        SCENARIO_CHECK_EQ(pak.init(), 0);
        SCENARIO_CHECK_EQ(pak.allocate(ghost, 256, number), 0);
        SCENARIO_CHECK_EQ(pak.write(0, 0, pattern(256, 0x31)), 0);
        const std::vector<uint8_t> before = flushed_image();

        // The controller stays; its pak is pulled.
        qev::input_config::InputConfig config;
        config.ports[0].connected = true;
        config.ports[0].pak = qev::input_config::PakType::None;
        qev::input_config::apply_input_config(config);

        uint32_t free = 0, used = 0, maximum = 0;
        SCENARIO_CHECK_EQ(pak.free_bytes(free), cp::PFS_ERR_NOPACK);
        SCENARIO_CHECK_EQ(free, unset);
        SCENARIO_CHECK_EQ(pak.num_files(used, maximum), cp::PFS_ERR_NOPACK);
        SCENARIO_CHECK_EQ(pak.allocate(records, 32, number), cp::PFS_ERR_NOPACK);
        SCENARIO_CHECK_EQ(pak.write(0, 0, pattern(32, 0x99)), cp::PFS_ERR_NOPACK);
        SCENARIO_CHECK_EQ(pak.read(0, 0, 32), cp::PFS_ERR_NOPACK);
        SCENARIO_CHECK_EQ(pak.remove(ghost), cp::PFS_ERR_NOPACK);
        SCENARIO_CHECK_EQ(pak.file_state(0), cp::PFS_ERR_NOPACK);
        SCENARIO_CHECK(flushed_image() == before);
    });
}

/// A pak with one written three-page file (pages 5, 6, 7) whose inode page is then
/// damaged on the pak itself, both copies with good checksums.
/// `far_read` reads far past any end; `four_page_read` reads four pages from the start.
void damaged_chain_scenario(uint8_t* rdram, trelic_context* ctx, const std::vector<uint8_t>& damaged_inode,
                            int32_t far_read, int32_t four_page_read) {
    setup_routines();
    Pak pak(rdram, ctx);
    int32_t number = -2;
    SCENARIO_CHECK_EQ(pak.init(), 0);
    SCENARIO_CHECK_EQ(pak.allocate(ghost, 768, number), 0);
    SCENARIO_CHECK_EQ(pak.write(0, 0, pattern(768, 0x21)), 0);
    for (uint32_t block = 0; block < 8; ++block) {
        const std::vector<uint8_t> part = slice(damaged_inode, 32 * block, 32);
        pak_test::put_image_block(0, 8 + block, part);
        pak_test::put_image_block(0, 16 + block, part);
    }
    // The pak changed under the handle: drop the routines' copy of the inode page, as
    // a status query does.
    pak_test::write_u8(rdram, cp::rw_inode_cache::bank, 250);

    SCENARIO_CHECK_EQ(pak.read(0, 0x7FFFFFE0, 32), far_read);
    SCENARIO_CHECK_EQ(pak.read(0, 0, 32 * 8 * 4), four_page_read);
    SCENARIO_CHECK_EQ(pak.file_state(0), cp::PFS_ERR_INCONSISTENT);
    SCENARIO_CHECK_EQ(pak.remove(ghost), cp::PFS_ERR_INCONSISTENT);
    // The entry stays; the data pages of the image are as written.
    SCENARIO_CHECK_EQ(pak.find(ghost, number), 0);
    SCENARIO_CHECK(slice(flushed_image(), page_offset(5), 768) == pattern(768, 0x21));
}

TEST(PakFileSystemE2e, CyclicChainEndsWithInconsistentNotAHang) {
    RUN_PAK_SCENARIO(pak_test::PakSetup{}, [](uint8_t* rdram, trelic_context* ctx) {
        // Four pages of a three-page cycle read round it; a walk far along it gives up.
        damaged_chain_scenario(rdram, ctx, inode_page({{5, 0x0006}, {6, 0x0007}, {7, 0x0005}}),
                               cp::PFS_ERR_INCONSISTENT, 0);
    });
}

TEST(PakFileSystemE2e, ChainIntoAMissingBankEndsWithInconsistent) {
    RUN_PAK_SCENARIO(pak_test::PakSetup{}, [](uint8_t* rdram, trelic_context* ctx) {
        damaged_chain_scenario(rdram, ctx, inode_page({{5, 0x0506}, {6, 0x0007}, {7, 0x0001}}),
                               cp::PFS_ERR_INCONSISTENT, cp::PFS_ERR_INCONSISTENT);
    });
}

TEST(PakFileSystemE2e, ChainBeyondTheInodePageEndsWithInconsistent) {
    // 0x80 is the first page past the 128 entries of an inode page; 0xC8 lies well beyond.
    for (const uint16_t beyond : {uint16_t{0x0080}, uint16_t{0x00C8}}) {
        SCOPED_TRACE(beyond);
        RUN_PAK_SCENARIO(pak_test::PakSetup{}, [beyond](uint8_t* rdram, trelic_context* ctx) {
            damaged_chain_scenario(rdram, ctx, inode_page({{5, beyond}, {6, 0x0007}, {7, 0x0001}}),
                                   cp::PFS_ERR_INCONSISTENT, cp::PFS_ERR_INCONSISTENT);
        });
    }
}

TEST(PakFileSystemE2e, DamagedStartPageIsRefused) {
    std::vector<uint8_t> image = pak_test::formatted_image();
    patch(image, inode_main, inode_page({{5, 0x0001}}));
    patch(image, inode_backup, inode_page({{5, 0x0001}}));
    patch(image, entry_offset(0), dir_entry(ghost, 0x0005, 0x02));
    patch(image, page_offset(5), pattern(256, 0x44));
    RUN_PAK_SCENARIO(with_image(image), [](uint8_t* rdram, trelic_context* ctx) {
        setup_routines();
        Pak pak(rdram, ctx);
        SCENARIO_CHECK_EQ(pak.init(), 0);
        SCENARIO_CHECK_EQ(pak.read(0, 0, 256), 0);
        SCENARIO_CHECK(pak_test::read_bytes(rdram, data, 256) == pattern(256, 0x44));
        // The entry's start link is damaged on the pak after mounting.
        pak_test::put_image_block(0, 24, dir_entry(ghost, 0x0003, 0x02));
        SCENARIO_CHECK_EQ(pak.read(0, 0, 32), cp::PFS_ERR_INCONSISTENT);
        SCENARIO_CHECK_EQ(pak.remove(ghost), cp::PFS_ERR_INCONSISTENT);
        pak_test::put_image_block(0, 24, dir_entry(ghost, 0x0001, 0x02));
        SCENARIO_CHECK_EQ(pak.read(0, 0, 32), cp::PFS_ERR_INVALID);
    });
}

TEST(PakFileSystemE2e, BrokenIdBlockIsHealedFromItsCopyAtMounting) {
    std::vector<uint8_t> image = pak_test::formatted_image();
    const std::vector<uint8_t> good_id = slice(image, 4 * 32, 32);
    image[1 * 32 + 8] ^= 0x5A; // serial byte: the sums no longer match
    image[3 * 32 + 9] ^= 0x11;
    RUN_PAK_SCENARIO(with_image(image), [good_id](uint8_t* rdram, trelic_context* ctx) {
        setup_routines();
        Pak pak(rdram, ctx);
        SCENARIO_CHECK_EQ(pak.init(), 0);
        SCENARIO_CHECK_EQ(pak.status() & cp::pfs::PFS_ID_BROKEN, 0);
        const std::vector<uint8_t> disk = flushed_image();
        for (uint32_t block : {1u, 3u, 4u, 6u}) {
            SCENARIO_CHECK(slice(disk, 32 * block, 32) == good_id);
        }
        int32_t number = -2;
        SCENARIO_CHECK_EQ(pak.allocate(records, 64, number), 0);
        SCENARIO_CHECK_EQ(pak.write(number, 0, pattern(64, 3)), 0);
        SCENARIO_CHECK(slice(flushed_image(), page_offset(5), 64) == pattern(64, 3));
    });
}

TEST(PakFileSystemE2e, CheckerErasesSharedAndCyclicChainsAndKeepsTheGoodFile) {
    // Good file: 5 -> 6 -> end. Files A (7 -> 9) and B (8 -> 9) share page 9. File C
    // is a cycle 10 -> 11 -> 10. Page 12 is claimed by no entry. The main inode copy
    // has a bad checksum, so the routines read the backup and repair the main copy.
    const std::vector<uint8_t> links = inode_page({{5, 0x0006},
                                                   {6, 0x0001},
                                                   {7, 0x0009},
                                                   {8, 0x0009},
                                                   {9, 0x0001},
                                                   {10, 0x000B},
                                                   {11, 0x000A},
                                                   {12, 0x0001}});
    std::vector<uint8_t> broken_main = links;
    broken_main[1] ^= 0xFF;
    std::vector<uint8_t> image = pak_test::formatted_image();
    patch(image, inode_main, broken_main);
    patch(image, inode_backup, links);
    const FileId file_a{0x3431, 0x4E56524A, "A", "A"};
    const FileId file_b{0x3431, 0x4E56524A, "B", "B"};
    const FileId file_c{0x3431, 0x4E56524A, "C", "C"};
    patch(image, entry_offset(0), dir_entry(ghost, 0x0005, 0x02));
    patch(image, entry_offset(1), dir_entry(file_a, 0x0007, 0x02));
    patch(image, entry_offset(2), dir_entry(file_b, 0x0008, 0x02));
    patch(image, entry_offset(3), dir_entry(file_c, 0x000A, 0x02));
    patch(image, page_offset(5), pattern(512, 0x5C));
    RUN_PAK_SCENARIO(with_image(image), [](uint8_t* rdram, trelic_context* ctx) {
        setup_routines();
        Pak pak(rdram, ctx);
        SCENARIO_CHECK_EQ(pak.init(), 0);
        SCENARIO_CHECK_EQ(pak.status() & cp::pfs::PFS_CORRUPTED, cp::pfs::PFS_CORRUPTED);
        uint32_t used = 0, maximum = 0, free = 0;
        SCENARIO_CHECK_EQ(pak.num_files(used, maximum), 0);
        SCENARIO_CHECK_EQ(used, 1u);
        SCENARIO_CHECK_EQ(pak.free_bytes(free), 0);
        SCENARIO_CHECK_EQ(free, empty_pak_bytes - 512);
        SCENARIO_CHECK_EQ(pak.read(0, 0, 512), 0);
        SCENARIO_CHECK(pak_test::read_bytes(rdram, data, 512) == pattern(512, 0x5C));
        const std::vector<uint8_t> disk = flushed_image();
        SCENARIO_CHECK(slice(disk, inode_main, 256) == slice(disk, inode_backup, 256));
        SCENARIO_CHECK_EQ(link_in(disk, inode_main, 5), 0x0006);
        SCENARIO_CHECK_EQ(link_in(disk, inode_main, 6), cp::inode::PFS_EOF);
        for (uint32_t page = 7; page <= 12; ++page) {
            SCENARIO_CHECK_EQ(link_in(disk, inode_main, page), cp::inode::PFS_PAGE_NOT_USED);
        }
        for (uint32_t number = 1; number <= 3; ++number) {
            SCENARIO_CHECK(slice(disk, entry_offset(number), 32) == std::vector<uint8_t>(32, 0));
        }
        // A second mounting finds nothing more to repair.
        SCENARIO_CHECK_EQ(pak.init(), 0);
        SCENARIO_CHECK_EQ(pak.status() & cp::pfs::PFS_CORRUPTED, 0);
    });
}

} // namespace
} // namespace pak_file_system_e2e_test
