// File operations on a pak of two banks, which the port's 32 KiB images cannot
// hold: the link layer's block transfers and bank selection stand in over host
// memory, while the inode and id routines and the file operations are the real
// ones, called by guest address. A file that starts in bank 0's last free pages
// goes on in bank 1; it is written, read back from any offset, and deleted.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "game/main_segment/controller_pak/pak_file_operations.h"
#include "game/main_segment/controller_pak/pak_file_system.h"
#include "game/main_segment/controller_pak/pak_link.h"
#include "emulated_ram.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/c_library.h"
#include "game/main_segment/library_remnants.h"
#include "pak_image_builder.h"
#include "registered_functions.h"

namespace pak_file_operations_banks_test {
namespace {

using game::kit::guest_put_u8;
using game::kit::guest_u8;

namespace cp = game::controller_pak;
namespace ms = game::main_segment;

constexpr uint32_t handle = 0x80100000u;
constexpr uint32_t names = 0x80100100u;
constexpr uint32_t file_number = 0x80100120u;
constexpr uint32_t words = 0x80100130u;
constexpr uint32_t state = 0x80100140u;
constexpr uint32_t buffer = 0x80101000u;

// Two banks: inode pages at blocks 8 and 16, backups at 24 and 32, directory from 40.
constexpr uint32_t bank_count = 2;
// A page is 8 blocks of 32 bytes. Page 0 holds the id blocks, pages 1 and 2 the inodes, 3 and 4
// their backups, and 5 and 6 the 16 directory entries of 32 bytes, which leaves 7 as the first for
// files.
constexpr int32_t first_data_page = 7;
// The tables follow from the bank count: 8 + 8 x 2 = 24 for the backups and 8 + 16 x 2 = 40 for
// the directory.
constexpr uint32_t minode_table = 24;
constexpr uint32_t dir_table = 40;

using Bank = std::array<uint8_t, 32 * 1024>;
std::array<Bank, bank_count> storage;
uint32_t active_bank = 0;

// The block number must be below 1024, as 1024 x 32 bytes fill a bank.
uint8_t* block_bytes(uint32_t bank, uint32_t block) { return storage[bank].data() + 32 * block; }

// Copies one 32-byte block from the selected bank to the guest buffer in argument 3. A block
// number past the bank fails the test and copies nothing, but the guest still gets 0.
TRELIC_FUNC void stand_in_ram_read(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t block = args.word(2) & 0x7FF;
    EXPECT_LT(block, 1024u);
    for (uint32_t i = 0; i < 32 && block < 1024; ++i) {
        guest_put_u8(rdram, args.word(3) + i, block_bytes(active_bank, block)[i]);
    }
    game::kit::return_signed(ctx, 0);
}

TRELIC_FUNC void stand_in_ram_write(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t block = args.word(2) & 0x7FF;
    EXPECT_LT(block, 1024u);
    // Blocks 1 to 6 accept a write only when argument 4 is 1. Without it the write is dropped and
    // still reports success, so a missing flag shows up only in the stored bytes.
    if (block < 1024 && !(block >= 1 && block <= 6 && args.word(4) != 1)) {
        for (uint32_t i = 0; i < 32; ++i) {
            block_bytes(active_bank, block)[i] = guest_u8(rdram, args.word(3) + i);
        }
    }
    game::kit::return_signed(ctx, 0);
}

TRELIC_FUNC void stand_in_select_bank(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    active_bank = args.word(1) & 0xFF;
    EXPECT_LT(active_bank, bank_count);
    guest_put_u8(rdram, args.word(0) + cp::pfs::activebank, static_cast<uint8_t>(active_bank));
    game::kit::return_signed(ctx, 0);
}

uint16_t link_at(uint32_t table_block, uint32_t bank, uint32_t index) {
    // The inode pages of both banks are stored in bank 0, one after the other: bank 1's main page
    // is at block 8 + 8 = 16.
    return test::pak::be16(block_bytes(0, table_block + 8 * bank) + 2 * index);
}

/// Writes bank `bank`'s inode page (both copies) with every data page free except `used`.
void write_inode_page(uint32_t bank, const std::vector<uint32_t>& used) {
    std::array<uint8_t, 256> page{};
    // Entries below the first file page stay 0. Bank 0 reserves seven pages for its tables, bank 1
    // only page 0.
    const uint32_t first = bank == 0 ? first_data_page : 1;
    for (uint32_t i = first; i < 128; ++i) {
        test::pak::put_be16(&page[2 * i], cp::inode::PFS_PAGE_NOT_USED);
    }
    for (uint32_t i : used) {
        test::pak::put_be16(&page[2 * i], cp::inode::PFS_EOF);
    }
    // The sum goes in last, once the entries it covers are final. Its place is the low byte of
    // entry 0, which lies below the summed range.
    page[1] = test::pak::inode_page_sum(page.data(), first);
    std::copy(page.begin(), page.end(), block_bytes(0, 8 + 8 * bank));
    std::copy(page.begin(), page.end(), block_bytes(0, minode_table + 8 * bank));
}

class PakFileOperationsTwoBanks : public ::testing::Test {
protected:
    void SetUp() override {
        for (Bank& bank : storage) {
            bank.fill(0);
        }
        active_bank = 0;
        registered_.add(cp::__osContRamRead_address, stand_in_ram_read);
        registered_.add(cp::__osContRamWrite_address, stand_in_ram_write);
        registered_.add(cp::__osPfsSelectBank_address, stand_in_select_bank);
        for (const game::kit::RoutineTable list :
             {cp::pak_file_system_functions(), cp::pak_file_operations_functions(), ms::library_remnants_functions(),
              ms::c_library::remnant_functions(), ms::c_library_functions(), ms::c_library::arithmetic_functions()}) {
            registered_.add_all(list);
        }
        // Mounted with an id of zeros, which block 1 holds too.
        test::RecordWriter(ram, handle)
            .u32(cp::pfs::status, cp::pfs::PFS_INITIALIZED)
            .u32(cp::pfs::dir_size, 16)
            .u32(cp::pfs::inode_table, 8)
            .u32(cp::pfs::minode_table, minode_table)
            .u32(cp::pfs::dir_table, dir_table)
            .u32(cp::pfs::inode_start_page, first_data_page)
            .u8(cp::pfs::banks, bank_count)
            .u8(cp::pfs::activebank, 0);
        ram.write_u8(cp::rw_inode_cache::bank, 250); // nothing cached
        // The file name takes 16 bytes and the extension the 4 after it, which is why calls pass
        // names and names + 16.
        ram.write_bytes(names, {'L', 'O', 'N', 'G', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'L', 0, 0, 0});
    }

    int32_t call(trelic_func_t* function, std::initializer_list<uint32_t> args) {
        return static_cast<int32_t>(test::v0(test::call(ram.rdram(), function, args)));
    }
    int32_t allocate(int32_t size) {
        // The first file gets number 0, so the cell starts as all ones to show that it was
        // written.
        ram.write_u32(file_number, 0xFFFFFFFFu);
        return call(osPfsAllocateFile, {handle, 0x3431, 0x4E56524A, names, names + 16, static_cast<uint32_t>(size),
                                        file_number});
    }
    // Works on file 0, the first directory entry. Offset and size are in bytes, and the tests keep
    // both to multiples of the 32-byte block.
    int32_t transfer(uint8_t flag, int32_t offset, int32_t size) {
        return call(osPfsReadWriteFile,
                    {handle, 0, flag, static_cast<uint32_t>(offset), static_cast<uint32_t>(size), buffer});
    }
    uint32_t free_bytes() {
        EXPECT_EQ(call(osPfsFreeBlocks, {handle, words}), 0);
        return ram.read_u32(words);
    }

    test::EmulatedRam ram;
    test::RegisteredFunctions registered_;
};

TEST_F(PakFileOperationsTwoBanks, FileGoesOnIntoTheNextBankAndComesBackWhole) {
    std::vector<uint32_t> used;
    // Pages 7 to 124 are taken, leaving 125, 126 and 127 free in bank 0. Each taken page is marked
    // as the end of a chain, without a directory entry.
    for (uint32_t page = first_data_page; page < 125; ++page) {
        used.push_back(page);
    }
    write_inode_page(0, used);
    write_inode_page(1, {});
    EXPECT_EQ(free_bytes(), (3u + 127u) * 256u);

    ASSERT_EQ(allocate(5 * 256), 0);
    EXPECT_EQ(ram.read_u32(file_number), 0u);
    for (uint32_t table : {8u, minode_table}) {
        // A link holds the bank in its high byte and the page in its low byte. Five pages need the
        // three left in bank 0 and two more, so page 127 links to 0x0101, bank 1's page 1.
        EXPECT_EQ(link_at(table, 0, 125), 0x007E);
        EXPECT_EQ(link_at(table, 0, 126), 0x007F);
        EXPECT_EQ(link_at(table, 0, 127), 0x0101);
        EXPECT_EQ(link_at(table, 1, 1), 0x0102);
        EXPECT_EQ(link_at(table, 1, 2), cp::inode::PFS_EOF);
        EXPECT_EQ(link_at(table, 1, 3), cp::inode::PFS_PAGE_NOT_USED);
    }
    // This points straight into the stored bank, so the later checks through it see the entry as
    // it is after the write and the delete.
    const uint8_t* entry = block_bytes(0, dir_table);
    EXPECT_EQ(entry[6], 0x00);
    EXPECT_EQ(entry[7], 125);
    EXPECT_EQ(free_bytes(), 125u * 256u);

    std::vector<uint8_t> bytes(5 * 256);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Within a page the values step by 5, and each page is shifted by its own number, so
        // exchanged pages would not compare equal.
        bytes[i] = static_cast<uint8_t>(i * 5 + i / 256);
    }
    ram.write_bytes(buffer, bytes);
    ASSERT_EQ(transfer(cp::PFS_WRITE, 0, 5 * 256), 0);
    EXPECT_EQ(entry[8] & cp::dir_entry::status_written, cp::dir_entry::status_written);
    // The first three pages, 768 bytes, lie in bank 0 from block 1000; the other 512 bytes start
    // at block 8 of bank 1.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 768, block_bytes(0, 125 * 8)));
    EXPECT_TRUE(std::equal(bytes.begin() + 768, bytes.end(), block_bytes(1, 1 * 8)));

    // Without clearing the buffer, a read that did nothing would still find the bytes just written
    // from it.
    ram.fill(buffer, 5 * 256, 0);
    ASSERT_EQ(transfer(cp::PFS_READ, 0, 5 * 256), 0);
    EXPECT_EQ(ram.read_bytes(buffer, 5 * 256), bytes);
    ram.fill(buffer, 96, 0);
    // Bytes 736 to 831 take the last 32-byte block of bank 0's page 127 and two blocks of bank 1's
    // page 1.
    ASSERT_EQ(transfer(cp::PFS_READ, 736, 96), 0); // the bank boundary inside one transfer
    EXPECT_EQ(ram.read_bytes(buffer, 96), std::vector<uint8_t>(bytes.begin() + 736, bytes.begin() + 832));
    // An offset equal to the file size is already outside the file.
    EXPECT_EQ(transfer(cp::PFS_READ, 5 * 256, 32), cp::PFS_ERR_INVALID);

    EXPECT_EQ(call(osPfsFileState, {handle, 0, state}), 0);
    EXPECT_EQ(ram.read_u32(state + cp::file_state::file_size), 5u * 256u);

    ASSERT_EQ(call(osPfsDeleteFile, {handle, 0x3431, 0x4E56524A, names, names + 16}), 0);
    for (uint32_t table : {8u, minode_table}) {
        for (uint32_t page : {125u, 126u, 127u}) {
            EXPECT_EQ(link_at(table, 0, page), cp::inode::PFS_PAGE_NOT_USED);
        }
        EXPECT_EQ(link_at(table, 1, 1), cp::inode::PFS_PAGE_NOT_USED);
        EXPECT_EQ(link_at(table, 1, 2), cp::inode::PFS_PAGE_NOT_USED);
        EXPECT_EQ(link_at(table, 0, 124), cp::inode::PFS_EOF); // other pages untouched
    }
    EXPECT_EQ(std::vector<uint8_t>(entry, entry + 32), std::vector<uint8_t>(32, 0));
    EXPECT_EQ(free_bytes(), (3u + 127u) * 256u);
}

TEST_F(PakFileOperationsTwoBanks, FullFirstBankPutsTheWholeFileInTheSecond) {
    std::vector<uint32_t> used;
    for (uint32_t page = first_data_page; page < 128; ++page) {
        used.push_back(page);
    }
    write_inode_page(0, used);
    // With pages 1 and 2 taken as well, the file must start at bank 1's page 3, so its directory
    // entry begins with bank byte 1.
    write_inode_page(1, {1, 2});
    ASSERT_EQ(allocate(2 * 256), 0);
    EXPECT_EQ(link_at(8, 1, 3), 0x0104);
    EXPECT_EQ(link_at(8, 1, 4), cp::inode::PFS_EOF);
    EXPECT_EQ(block_bytes(0, dir_table)[6], 0x01);
    EXPECT_EQ(block_bytes(0, dir_table)[7], 0x03);
}

} // namespace
} // namespace pak_file_operations_banks_test
