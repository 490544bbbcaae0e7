// Mounting, id healing and rebuild, inode pages and the checker, over a stand-in
// link layer whose pak memory the tests build and inspect directly.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/main_segment/controller_pak/pak_file_system.h"
#include "pak_image_builder.h"
#include "pak_stand_in_link.h"
#include "emulated_ram.h"

namespace pak_file_system_test {
namespace {

using namespace game::controller_pak;
using test::pak::be16;
using test::pak::make_id;

constexpr uint32_t handle = 0x80120000u;
constexpr uint32_t queue = 0x80120200u;
constexpr uint32_t page_buffer = 0x80121000u;
constexpr uint32_t work = 0x80122000u; // an __OSInodeCache, or a bank byte and a link

class PakFileSystem : public ::testing::Test {
protected:
    int32_t mount() { return result(osPfsInitPak, {queue, handle, 0}); }
    // Returns v0 as a signed number, so it can be compared with the error codes.
    int32_t result(trelic_func_t* fn, std::initializer_list<uint32_t> args) {
        return static_cast<int32_t>(test::v0(test::call(ram.rdram(), fn, args)));
    }
    game::kit::GuestRecord pfs_record() const { return game::kit::GuestRecord(ram.rdram(), handle); }
    // 250 matches no bank used here, so the next inode access has to go to the pak instead of the
    // cached page.
    void forget_inode_cache() { ram.write_u8(rw_inode_cache::bank, 250); }
    std::vector<uint8_t> block(uint32_t n) const { return {image.block(n), image.block(n) + 32}; }
    std::vector<uint8_t> bytes(const std::array<uint8_t, 32>& a) const { return {a.begin(), a.end()}; }

    test::EmulatedRam ram;
    test::pak::StandInPak pak;
    test::pak::StandInLink link{pak};
    // Points into bank 0's storage and so must be declared after pak. Reassigning pak.banks can
    // move that storage; tests that do so build a new PakImage afterwards.
    test::pak::PakImage image{pak.banks[0].data()};
};

TEST_F(PakFileSystem, IdSumsWrapAtSixteenBits) {
    ram.fill(work, 32, 0xFF);
    EXPECT_EQ(result(__osIdCheckSum, {work, work + 0x40, work + 0x42}), 0);
    // The sum covers 14 halfwords, 28 bytes: 14 x 0xFFFF = 0xDFFF2, cut to 0xFFF2. The second sum
    // adds the inverted halfwords, here all 0.
    EXPECT_EQ(ram.read_u16(work + 0x40), 0xFFF2); // 14 x 0xFFFF
    EXPECT_EQ(ram.read_u16(work + 0x42), 0x0000);

    const auto id = make_id(0x1235, 3, 0x77);
    ram.write_bytes(work, bytes(id));
    result(__osIdCheckSum, {work, work + 0x40, work + 0x42});
    // The id keeps its own two sums at bytes 28 and 30, outside the 28 bytes they cover.
    EXPECT_EQ(ram.read_u16(work + 0x40), be16(&id[28]));
    EXPECT_EQ(ram.read_u16(work + 0x42), be16(&id[30]));
}

TEST_F(PakFileSystem, ByteSumWrapsAtSixteenBits) {
    ram.fill(work + 1, 300, 0xFF); // an odd start: the sum goes byte by byte
    ram.write_u8(work + 301, 0x7E);
    EXPECT_EQ(result(__osSumcalc, {work + 1, 301}), (300 * 0xFF + 0x7E) & 0xFFFF);
    EXPECT_EQ(result(__osSumcalc, {work + 1, 0}), 0);
    // 257 x 0xFF is exactly 0xFFFF, so 258 bytes is the first length that wraps: 65790 becomes
    // 254.
    EXPECT_EQ(result(__osSumcalc, {work + 1, 258}), (258 * 0xFF) & 0xFFFF);
}

TEST_F(PakFileSystem, MountsAFormattedPakAndSetsTheLayout) {
    image.format();
    ASSERT_EQ(mount(), 0);
    const auto h = pfs_record();
    EXPECT_EQ(h.s32(pfs::status), pfs::PFS_INITIALIZED);
    EXPECT_EQ(h.u32(pfs::queue), queue);
    EXPECT_EQ(h.s32(pfs::channel), 0);
    EXPECT_EQ(h.s32(pfs::version), 0x5A);
    EXPECT_EQ(h.u8(pfs::banks), 1);
    EXPECT_EQ(h.u8(pfs::activebank), 0);
    EXPECT_EQ(h.s32(pfs::dir_size), 16);
    EXPECT_EQ(h.s32(pfs::inode_table), 8);
    // For one bank the backup is at 8 + 8 = 16, the directory at 8 + 16 = 24 and the first file
    // page is 3 + 2 = 5.
    EXPECT_EQ(h.s32(pfs::minode_table), 16);
    EXPECT_EQ(h.s32(pfs::dir_table), 24);
    EXPECT_EQ(h.s32(pfs::inode_start_page), 5);
    EXPECT_EQ(ram.read_bytes(handle + pfs::id, 32), block(1));
    EXPECT_EQ(ram.read_bytes(handle + pfs::label, 32), block(7));
}

TEST_F(PakFileSystem, MountLeavesTheHandleAloneWhenThePakDoesNotAnswer) {
    image.format();
    pak.status_result = PFS_ERR_NOPACK;
    // A filled handle shows that a failed status query ends the mount before any field is stored.
    ram.fill(handle, pfs::size, 0xCD);
    EXPECT_EQ(mount(), PFS_ERR_NOPACK);
    EXPECT_EQ(ram.read_bytes(handle, pfs::size), std::vector<uint8_t>(pfs::size, 0xCD));
}

TEST_F(PakFileSystem, DamagedIdIsHealedFromTheFirstValidCopy) {
    image.format();
    // Blocks 1, 3, 4 and 6 hold the id copies. Blocks 4 and 6 get different valid ids while 1 and
    // 3 are damaged, so the version tells which copy was taken. Block 4 comes first and replaces
    // even the valid copy in block 6.
    const auto copy4 = make_id(1, 1, 0x77);
    image.put_id(copy4, {4});
    image.put_id(make_id(1, 1, 0x66), {6});
    image.block(1)[5] ^= 0x10;
    image.block(3)[0] ^= 0x01;
    ASSERT_EQ(mount(), 0);
    for (uint32_t area : {1u, 3u, 4u, 6u}) {
        EXPECT_EQ(block(area), bytes(copy4)) << "block " << area;
    }
    EXPECT_EQ(pfs_record().s32(pfs::version), 0x77);
}

TEST_F(PakFileSystem, BrokenIdFailsTheMountAndRepairRebuildsIt) {
    image.format();
    for (uint32_t area : {1u, 3u, 4u, 6u}) {
        // Flipping a byte of the stored inverted sum spoils all four copies, so there is nothing
        // left to heal from.
        image.block(area)[30] ^= 0xFF;
    }
    // Saved before the repair, which must carry these 16 bytes over into the new id.
    const std::vector<uint8_t> serial(image.block(6) + 8, image.block(6) + 24);
    EXPECT_EQ(mount(), PFS_ERR_ID_FATAL);
    // The handle has to keep this bit after the failed mount, because it is what allows the repair
    // to be called.
    EXPECT_EQ(pfs_record().s32(pfs::status), pfs::PFS_ID_BROKEN);

    ASSERT_EQ(result(osPfsRepairId, {handle}), 0);
    EXPECT_EQ(pfs_record().s32(pfs::status) & pfs::PFS_ID_BROKEN, 0);
    const auto rebuilt = block(1);
    for (uint32_t area : {3u, 4u, 6u}) {
        EXPECT_EQ(block(area), rebuilt);
    }
    EXPECT_EQ(be16(&rebuilt[0]), 0xFFFF);
    EXPECT_EQ(be16(&rebuilt[2]), 0xFFFF);
    EXPECT_EQ(std::vector<uint8_t>(rebuilt.begin() + 8, rebuilt.begin() + 24), serial);
    EXPECT_EQ(be16(&rebuilt[24]) & 1, 1);
    EXPECT_EQ(rebuilt[26], 1); // the only bank answers to every bank number
    uint32_t sum = 0;
    uint32_t inverted = 0;
    // Works out both sums on the host, over the 14 halfwords before them, so the rebuilt id is
    // checked independently of the guest routine.
    for (int i = 0; i < 28; i += 2) {
        sum += be16(&rebuilt[i]);
        inverted += 0xFFFFu - be16(&rebuilt[i]);
    }
    EXPECT_EQ(be16(&rebuilt[28]), sum & 0xFFFF);
    EXPECT_EQ(be16(&rebuilt[30]), inverted & 0xFFFF);
    EXPECT_EQ(image.block(0)[0], 0x81); // the probe's mark of "bank 1", which is bank 0
    EXPECT_EQ(ram.read_bytes(handle + pfs::id, 32), rebuilt);
    EXPECT_EQ(pfs_record().u8(pfs::banks), 1);
}

TEST_F(PakFileSystem, RepairIdNeedsAMountedOrBrokenHandle) {
    image.format();
    // None of these values contains the initialized or the broken-id bit; a running motor or a
    // corrupted file system alone does not qualify.
    for (int32_t status : {0, pfs::PFS_MOTOR_INITIALIZED, pfs::PFS_CORRUPTED}) {
        pfs_record().set_s32(pfs::status, status);
        EXPECT_EQ(result(osPfsRepairId, {handle}), PFS_ERR_INVALID) << status;
    }
}

TEST_F(PakFileSystem, UnusableIdIsRebuiltCountingTheBanks) {
    struct Case {
        uint32_t real_banks;
        bool writable;
        int32_t mount_result;
        uint8_t counted;
    };
    for (const Case& c : {Case{4, true, 0, 4}, Case{1, true, 0, 1}, Case{1, false, PFS_ERR_DEVICE, 0}}) {
        // Each case starts from blank banks. The selection goes back to 0 because the previous
        // case may have left a bank selected that no longer exists.
        pak.banks.assign(c.real_banks, {});
        pak.writable = c.writable;
        pak.selected = 0;
        // Built here since the assignment above may have moved the banks away from the fixture's
        // image.
        test::pak::PakImage bank0{pak.banks[0].data()};
        bank0.format();
        bank0.put_id(make_id(0xAB00, 9)); // valid sums, deviceid bit 0 clear
        EXPECT_EQ(mount(), c.mount_result) << c.real_banks;
        EXPECT_EQ(bank0.block(1)[26], c.counted);
        // A successful count sets bit 0 of the device id, giving 0xAB01; when the probe cannot
        // write, the bit stays clear and the count is 0.
        EXPECT_EQ(be16(bank0.block(1) + 24), 0xAB00 | (c.counted > 0 ? 1 : 0));
        if (c.mount_result == 0) {
            // Four banks put the directory at 8 + 64 = 72 and the first file page at 3 + 8 = 11.
            EXPECT_EQ(pfs_record().s32(pfs::dir_table), 8 + 16 * c.counted);
            EXPECT_EQ(pfs_record().s32(pfs::inode_start_page), 3 + 2 * c.counted);
            for (uint32_t b = 1; b < c.real_banks; ++b) {
                EXPECT_EQ(pak.banks[b][0], 0x80 | b); // the probe's mark
            }
        }
    }
}

TEST_F(PakFileSystem, CheckIdNoticesAnExchangedPak) {
    image.format();
    ASSERT_EQ(mount(), 0);
    // The id is stored in bank 0, so the check must leave a wrongly selected bank first. Comparing
    // in bank 3 would not look at the id at all.
    pfs_record().set_u8(pfs::activebank, 3);
    EXPECT_EQ(result(__osCheckId, {handle}), 0);
    EXPECT_EQ(pfs_record().u8(pfs::activebank), 0);
    image.put_id(make_id(1, 1, 0x5B));
    EXPECT_EQ(result(__osCheckId, {handle}), PFS_ERR_NEW_PACK);
    // The pak still carries the other id, yet a failed read of block 1 has to be reported as the
    // transfer error, not as a new pak.
    pak.failing_reads[1] = PFS_ERR_CONTRFAIL;
    EXPECT_EQ(result(__osCheckId, {handle}), PFS_ERR_CONTRFAIL);
}

// Starts with one file on pages 5, 6 and 7, already mounted. The pages are sealed before the mount
// so that the checker accepts the chain, and the cache is emptied after it so that the first read
// of a test reaches the pak.
class PakInodes : public PakFileSystem {
protected:
    void SetUp() override {
        image.format();
        image.link(5, 6);
        image.link(6, 7);
        image.link(7, 1);
        image.put_file(0, 0x4E565247, 0x3031, 5);
        image.seal_inodes();
        ASSERT_EQ(mount(), 0);
        forget_inode_cache();
    }
    // The third argument selects the direction: 0 reads the inode page into the buffer, 1 writes
    // it.
    int32_t read_inode(uint32_t bank = 0) { return result(__osPfsRWInode, {handle, page_buffer, 0, bank}); }
    std::vector<uint8_t> main_page() const { return {image.inode_page(), image.inode_page() + 256}; }
    std::vector<uint8_t> backup_page() const { return {image.backup_page(), image.backup_page() + 256}; }
};

TEST_F(PakInodes, MainPageWithWrongSumIsReadFromTheBackupAndRewritten) {
    const auto good = backup_page();
    // Entry 40 is free and holds 3; making its low byte 9 raises the page sum by 6, so it no
    // longer matches the stored one.
    image.inode_page()[2 * 40 + 1] = 0x09;
    ASSERT_EQ(read_inode(), 0);
    EXPECT_EQ(ram.read_bytes(page_buffer, 256), good);
    EXPECT_EQ(main_page(), good);

    // The first read cached a good page, which would hide the damage now made to both copies.
    forget_inode_cache();
    image.inode_page()[2 * 40 + 1] = 0x09;
    image.backup_page()[2 * 41 + 1] = 0x09;
    EXPECT_EQ(read_inode(), PFS_ERR_INCONSISTENT);
}

TEST_F(PakInodes, UnreadableBackupIsNotCopiedOverTheMainPage) {
    image.inode_page()[2 * 40 + 1] = 0x09;
    const auto damaged = main_page();
    // The backup occupies blocks 16 to 23, so the read breaks off at its fourth block. Healing has
    // to wait until the whole backup is in, or the main page would be half replaced.
    pak.failing_reads[16 + 3] = PFS_ERR_CONTRFAIL;
    EXPECT_EQ(read_inode(), PFS_ERR_CONTRFAIL);
    EXPECT_EQ(main_page(), damaged);
}

TEST_F(PakInodes, SecondReadOfTheSameBankIsServedFromTheCache) {
    ASSERT_EQ(read_inode(), 0);
    const int reads = pak.reads;
    // Clearing the buffer proves that a cache hit still copies the page out to the caller.
    ram.fill(page_buffer, 256, 0);
    ASSERT_EQ(read_inode(), 0);
    EXPECT_EQ(pak.reads, reads);
    EXPECT_EQ(ram.read_bytes(page_buffer, 256), main_page());
    // Another channel's pak is not the cached one.
    pfs_record().set_s32(pfs::channel, 1);
    ASSERT_EQ(read_inode(), 0);
    // One inode page is 8 blocks of 32 bytes, and with a good sum the backup is not read.
    EXPECT_EQ(pak.reads, reads + 8);
}

TEST_F(PakInodes, WriteStoresTheSumAndBothCopies) {
    ASSERT_EQ(read_inode(), 0);
    // Adds a two-page chain, 20 to 21 and then the end mark 1. The caller leaves the sum alone;
    // the write has to work it out.
    ram.write_u16(page_buffer + 2 * 20, 0x0015);
    ram.write_u16(page_buffer + 2 * 21, 1);
    ASSERT_EQ(result(__osPfsRWInode, {handle, page_buffer, 1, 0}), 0);
    EXPECT_EQ(be16(image.inode_page() + 40), 0x0015);
    EXPECT_EQ(image.inode_page()[1], test::pak::PakImage::page_sum(image.inode_page()));
    EXPECT_EQ(backup_page(), main_page());
}

TEST_F(PakInodes, NextPageFollowsTheChainAndRejectsBadLinks) {
    const uint32_t bank_byte = work;
    const uint32_t link_cell = work + 2;
    // No bank has number 0xFF, so the first step must load the inode page into the buffer; later
    // steps find bank 0 already there.
    ram.write_u8(bank_byte, 0xFF);
    ram.write_u16(link_cell, 5);
    auto step = [&] { return result(__osPfsGetNextPage, {handle, bank_byte, page_buffer, link_cell}); };
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(ram.read_u16(link_cell), 6);
    EXPECT_EQ(ram.read_u8(bank_byte), 0);
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(step(), PFS_ERR_INVALID); // 7 ends the file
    EXPECT_EQ(ram.read_u16(link_cell), 1);

    struct Case {
        uint16_t page6_link; // what page 6 links to
        int32_t expected;
    };
    // 0x80 is the first page past a 128-entry inode page.
    for (const Case& c : {Case{0x0080, PFS_ERR_INCONSISTENT}, Case{0x0090, PFS_ERR_INCONSISTENT},
                          Case{0x0105, PFS_ERR_INCONSISTENT}, Case{0x0002, PFS_ERR_INCONSISTENT},
                          Case{0x0000, PFS_ERR_INCONSISTENT}}) {
        // The link is changed in the buffer, not on the pak. This works because the bank byte
        // still says 0, so the step does not load the page again. Page 2 lies below the first file
        // page 5, and 0x0105 names a bank this pak lacks.
        ram.write_u16(page_buffer + 2 * 6, c.page6_link);
        ram.write_u16(link_cell, 6);
        EXPECT_EQ(step(), c.expected) << std::hex << c.page6_link;
    }
    // A damaged start link reads nothing past the page or beyond the inode tables.
    const int reads = pak.reads;
    // 0x00C8 would index entry 200 of a 128-entry page and 0x0705 asks for bank 7. They must be
    // refused before use, with the link cell kept and no block read.
    for (uint16_t start : {0x0080, 0x00C8, 0x0705, 0x0000}) {
        ram.write_u16(link_cell, start);
        EXPECT_EQ(step(), PFS_ERR_INCONSISTENT) << std::hex << start;
        EXPECT_EQ(ram.read_u16(link_cell), start);
    }
    EXPECT_EQ(pak.reads, reads);
}

TEST_F(PakInodes, PageReferencesAreCountedUpToTwo) {
    // Page 7 is now linked from pages 6 and 20, page 6 only from 5, and page 5 from nowhere, which
    // gives the counts 2, 1 and 0. There is no mount after this, as the checker would free the
    // stray page 20.
    image.link(20, 7); // a second link to page 7
    image.seal_inodes();
    forget_inode_cache();
    ASSERT_EQ(result(__osPfsInitPageMap, {handle, work}), 0);
    // 255 means that no inode page is loaded yet; the first count loads bank 0.
    EXPECT_EQ(ram.read_u8(work + inode_cache::bank), 255);
    // The link travels as a two-byte record by value, which the big-endian calling convention
    // places in the upper half of the argument register.
    auto refs = [&](uint16_t link) { return result(__osPfsCountPageRefs, {handle, uint32_t{link} << 16, work}); };
    EXPECT_EQ(refs(5), 0);
    EXPECT_EQ(refs(6), 1);
    EXPECT_EQ(refs(7), 2);
    EXPECT_EQ(ram.read_u8(work + inode_cache::bank), 0);
}

TEST(PakPageMap, MapMarksSectorsLinkedFromOtherBanks) {
    test::EmulatedRam ram;
    test::pak::StandInPak pak;
    pak.banks.assign(2, {});
    test::pak::StandInLink link{pak};
    // Bank 1's page 3 links to bank 0's page 9, bank 0's page 10 to bank 1's page 70.
    test::pak::PakImage image{pak.banks[0].data()};
    for (int i = 0; i < 128; ++i) {
        // Reserved entries are 0 and the others 3, the mark of a free page. Bank 0 reserves seven
        // pages, bank 1 only its first.
        test::pak::put_be16(image.block(8) + 2 * i, i < 7 ? 0 : 3);
        test::pak::put_be16(image.block(16) + 2 * i, i < 1 ? 0 : 3);
    }
    test::pak::put_be16(image.block(8) + 2 * 10, 0x0146);
    test::pak::put_be16(image.block(16) + 2 * 3, 0x0009);
    test::pak::put_be16(image.block(16) + 2 * 4, 0x0190); // damaged: page 144, outside the map
    for (auto [page, first] : {std::pair{image.block(8), 7}, std::pair{image.block(16), 1}}) {
        uint32_t sum = 0;
        for (int i = 2 * first; i < 256; ++i) {
            sum += page[i];
        }
        // Stored at byte 1, before the summed range, which begins at 2 x first. A wrong value
        // would send the reader to the backups, which are blank here.
        page[1] = static_cast<uint8_t>(sum);
    }
    test::RecordWriter(ram, handle)
        .u8(pfs::banks, 2)
        .u8(pfs::activebank, 0)
        .u32(pfs::inode_table, 8)
        .u32(pfs::minode_table, 24)
        .u32(pfs::inode_start_page, 7);
    ram.write_u8(rw_inode_cache::bank, 250);
    ASSERT_EQ(test::v0(test::call(ram.rdram(), __osPfsInitPageMap, {handle, work})), 0u);
    for (uint32_t n = 0; n < 256; ++n) {
        // Each bank has 32 map bytes, one for four pages, and the bit in a byte is the linking
        // bank. Page 9 of bank 0 is in byte 2 and is linked from bank 1, giving 0x02; page 70 of
        // bank 1 is in byte 17 + 32 = 49 and is linked from bank 0, giving 0x01.
        const uint8_t expected = n == 9 / 4 ? 0x02 : n == 70 / 4 + 32 ? 0x01 : 0x00;
        EXPECT_EQ(ram.read_u8(work + inode_cache::map + n), expected) << n;
    }
}

// Leaves the mount to the tests, because mounting is what runs the checker on the files they add.
class PakChecker : public PakFileSystem {
protected:
    void SetUp() override {
        image.format();
        image.put_id(make_id(1, 1));
    }
    int32_t check() { return result(osPfsChecker, {handle}); }
    // Chains the given pages in order and gives the last one the link `last`, where 1 ends the
    // file and other values make damaged chains. The list must not be empty. Callers seal the
    // inode pages once all files are in.
    void add_file(uint32_t j, std::vector<uint8_t> pages, uint16_t last = 1) {
        image.put_file(j, 0x4E565200 + j, 0x3031, pages.front());
        for (size_t i = 0; i + 1 < pages.size(); ++i) {
            image.link(pages[i], pages[i + 1]);
        }
        image.link(pages.back(), last);
    }
};

TEST_F(PakChecker, BlankPakPassesAndClearsTheCorruptedBit) {
    ASSERT_EQ(mount(), 0);
    pfs_record().set_s32(pfs::status, pfs::PFS_INITIALIZED | pfs::PFS_CORRUPTED);
    EXPECT_EQ(check(), 0);
    EXPECT_EQ(pfs_record().s32(pfs::status), pfs::PFS_INITIALIZED);
}

TEST_F(PakChecker, SoundFilesStayAndStrayPagesAreFreed) {
    add_file(0, {5, 6, 7});
    add_file(1, {9, 12});
    // A start link of 1 is a file without pages yet, which is valid and must survive the check.
    image.put_file(2, 0x4E565202, 0x3031, 1); // never given a page
    image.link(30, 31);                         // pages no file reaches
    image.link(31, 1);
    image.seal_inodes();
    const std::vector<uint8_t> directory(image.entry(0), image.entry(16));
    ASSERT_EQ(mount(), 0);
    EXPECT_EQ(pfs_record().s32(pfs::status), pfs::PFS_INITIALIZED);
    EXPECT_EQ(std::vector<uint8_t>(image.entry(0), image.entry(16)), directory);
    EXPECT_EQ(image.link_of(5), 6);
    EXPECT_EQ(image.link_of(7), 1);
    EXPECT_EQ(image.link_of(9), 12);
    EXPECT_EQ(image.link_of(12), 1);
    // Pages 30 and 31 form a proper chain, but no directory entry starts it, so both go back to
    // the free mark 3.
    EXPECT_EQ(image.link_of(30), 3);
    EXPECT_EQ(image.link_of(31), 3);
    EXPECT_EQ(std::vector<uint8_t>(image.inode_page(), image.inode_page() + 256),
              std::vector<uint8_t>(image.backup_page(), image.backup_page() + 256));
}

TEST_F(PakChecker, DamagedEntriesAreErasedAndTheBitSet) {
    struct Case {
        const char* what;
        std::vector<uint8_t> pages;
        uint16_t last;
    };
    // 0x0085 is page 133, past the last page 127, and page 40 is free. Page 6 carries the bad link
    // in all four cases, so the walk has to get past a good first page.
    const Case cases[] = {
        {"cycle back to the start", {5, 6}, 5},
        {"page linking to itself", {5, 6}, 6},
        {"chain leaving the bank", {5, 6}, 0x0085},
        {"chain into a free page", {5, 6}, 40},
    };
    for (const Case& c : cases) {
        image.format();
        add_file(0, c.pages, c.last);
        add_file(1, {20, 21});
        image.seal_inodes();
        // Damage does not make the mount fail: it returns 0, and the loss is reported only through
        // the status bit.
        ASSERT_EQ(mount(), 0) << c.what;
        EXPECT_TRUE(image.entry_is_clear(0)) << c.what;
        EXPECT_FALSE(image.entry_is_clear(1)) << c.what;
        EXPECT_EQ(pfs_record().s32(pfs::status), pfs::PFS_INITIALIZED | pfs::PFS_CORRUPTED) << c.what;
        EXPECT_EQ(image.link_of(5), 3) << c.what;
        EXPECT_EQ(image.link_of(6), 3) << c.what;
        EXPECT_EQ(image.link_of(20), 21) << c.what;
    }
}

TEST_F(PakChecker, FilesSharingAPageAreBothErased) {
    add_file(0, {5, 6, 7});
    // This also changes page 6 from linking to 7 to ending the chain. Page 7 is therefore cut off
    // from file 0 and is freed as a stray page, while page 6 is reached from both 5 and 8.
    add_file(1, {8, 6}); // page 6 is also file 0's
    add_file(2, {10});
    image.seal_inodes();
    ASSERT_EQ(mount(), 0);
    EXPECT_TRUE(image.entry_is_clear(0));
    EXPECT_TRUE(image.entry_is_clear(1));
    EXPECT_FALSE(image.entry_is_clear(2));
    EXPECT_NE(pfs_record().s32(pfs::status) & pfs::PFS_CORRUPTED, 0);
    for (uint8_t page : {5, 6, 7, 8}) {
        EXPECT_EQ(image.link_of(page), 3) << int{page};
    }
    EXPECT_EQ(image.link_of(10), 1);
}

TEST_F(PakChecker, EntryWithOneCodeMissingIsErased) {
    add_file(0, {5});
    image.put_file(1, 0x4E565201, 0, 6);
    image.put_file(2, 0, 0x3031, 7);
    image.seal_inodes();
    ASSERT_EQ(mount(), 0);
    EXPECT_FALSE(image.entry_is_clear(0));
    EXPECT_TRUE(image.entry_is_clear(1));
    EXPECT_TRUE(image.entry_is_clear(2));
}

TEST_F(PakChecker, FailedTransferEndsTheCheckWithoutErasing) {
    add_file(0, {5, 6});
    image.seal_inodes();
    ASSERT_EQ(mount(), 0);
    const std::vector<uint8_t> directory(image.entry(0), image.entry(16));
    const auto inodes = std::vector<uint8_t>(image.inode_page(), image.inode_page() + 256);
    // With the inode page cached, the check would not read block 8 and the first failure would not
    // occur.
    forget_inode_cache();
    pak.failing_reads[8] = PFS_ERR_CONTRFAIL;
    EXPECT_EQ(check(), PFS_ERR_CONTRFAIL);
    pak.failing_reads.clear();
    // Block 24 is where the directory starts on a one-bank pak, so this check gets through the
    // inodes and fails later. An entry that could not be read must not be taken for a damaged one.
    pak.failing_reads[24] = PFS_ERR_NOPACK;
    EXPECT_EQ(check(), PFS_ERR_NOPACK);
    EXPECT_EQ(std::vector<uint8_t>(image.entry(0), image.entry(16)), directory);
    EXPECT_EQ(std::vector<uint8_t>(image.inode_page(), image.inode_page() + 256), inodes);
}

TEST_F(PakChecker, ExchangedPakIsReadAgainBeforeTheCheck) {
    ASSERT_EQ(mount(), 0);
    // A different version after the mount makes this look like another pak. The handle must take
    // over the new id before the directory is judged, and the cached inode page belongs to the old
    // contents.
    image.put_id(make_id(1, 1, 0x42));
    add_file(3, {5});
    image.seal_inodes();
    forget_inode_cache();
    EXPECT_EQ(check(), 0);
    EXPECT_EQ(pfs_record().s32(pfs::version), 0x42);
    EXPECT_FALSE(image.entry_is_clear(3));
}

} // namespace
} // namespace pak_file_system_test
