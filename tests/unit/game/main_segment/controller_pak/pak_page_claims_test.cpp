// Claiming and releasing pages on an inode page in guest memory: the chains the
// claims build, the page left open for the next bank, and releases that stop at the
// bank's edge, at a cycle, or at a link beyond the page's 128 entries without
// touching memory around the page.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "game/main_segment/controller_pak/pak_file_operations.h"
#include "game/main_segment/controller_pak/pak_file_system.h"
#include "emulated_ram.h"

namespace pak_page_claims_test {
namespace {

namespace cp = game::controller_pak;

constexpr uint32_t handle = 0x80100000u;
constexpr uint32_t page = 0x80100100u;      // 256-byte inode page, guard bytes around it
constexpr uint32_t results = 0x80100300u;   // first page, count claimed, last page, link
constexpr uint32_t first_page = results;
constexpr uint32_t claimed = results + 4;
constexpr uint32_t last_page = results + 8;
constexpr uint32_t link = results + 12;
constexpr uint32_t untouched = 0xDEADBEEFu;
constexpr uint8_t guard = 0xEE;

class PakPageClaims : public ::testing::Test {
protected:
    void SetUp() override {
        // A standard pak's handle: one bank, data from page 5.
        test::RecordWriter(ram, handle)
            .u32(cp::pfs::status, cp::pfs::PFS_INITIALIZED)
            .u32(cp::pfs::inode_start_page, 5)
            .u8(cp::pfs::banks, 1);
        ram.fill(page - 16, 256 + 32, guard);
        for (uint32_t i = 0; i < 128; ++i) {
            set_entry(i, cp::inode::PFS_PAGE_NOT_USED);
        }
        for (uint32_t a : {first_page, claimed, last_page}) {
            ram.write_u32(a, untouched);
        }
    }

    void set_entry(uint32_t i, uint16_t value) { ram.write_u16(page + 2 * i, value); }
    uint16_t entry(uint32_t i) const { return ram.read_u16(page + 2 * i); }

    uint32_t claim(int32_t wanted, uint32_t bank) {
        const trelic_context ctx = test::call(ram.rdram(), __osPfsAllocatePages,
                                              {handle, page, static_cast<uint32_t>(wanted), first_page, bank, claimed,
                                               last_page});
        return test::v0(ctx);
    }

    uint16_t release(uint8_t first, uint8_t bank) {
        EXPECT_EQ(test::v0(test::call(ram.rdram(), __osPfsReleasePages, {handle, page, first, bank, link})), 0u);
        return ram.read_u16(link);
    }

    bool guards_intact() const {
        for (uint32_t a = page - 16; a < page; ++a) {
            if (ram.read_u8(a) != guard || ram.read_u8(a + 256 + 16) != guard) {
                return false;
            }
        }
        return true;
    }

    test::EmulatedRam ram;
};

TEST_F(PakPageClaims, OneByteFileTakesTheFirstDataPageOfBankZeroAndEndsThere) {
    set_entry(0, 0x00AB); // checksum byte and system pages are not data
    set_entry(1, 0x0000);
    EXPECT_EQ(claim(1, 0), 0u);
    EXPECT_EQ(ram.read_u32(first_page), 5u);
    EXPECT_EQ(ram.read_u32(claimed), 1u);
    EXPECT_EQ(ram.read_u32(last_page), 0u);
    EXPECT_EQ(entry(5), cp::inode::PFS_EOF);
    EXPECT_EQ(entry(6), cp::inode::PFS_PAGE_NOT_USED);
    EXPECT_EQ(entry(1), 0x0000);
}

TEST_F(PakPageClaims, ChainSkipsUsedPagesAndLinksWithTheBankNumber) {
    // Bank 3 starts at entry 1; pages 2 and 4 belong to another file.
    set_entry(2, 0x0304);
    set_entry(4, cp::inode::PFS_EOF);
    EXPECT_EQ(claim(3, 3), 0u);
    EXPECT_EQ(ram.read_u32(first_page), 1u);
    EXPECT_EQ(ram.read_u32(claimed), 3u);
    EXPECT_EQ(ram.read_u32(last_page), 0u);
    EXPECT_EQ(entry(1), 0x0303);
    EXPECT_EQ(entry(3), 0x0305);
    EXPECT_EQ(entry(5), cp::inode::PFS_EOF);
    EXPECT_EQ(entry(2), 0x0304);
    EXPECT_EQ(entry(4), cp::inode::PFS_EOF);
    EXPECT_EQ(entry(6), cp::inode::PFS_PAGE_NOT_USED);
}

TEST_F(PakPageClaims, BankRunningOutLeavesTheLastClaimedPageOpenForTheNextBank) {
    for (uint32_t i = 1; i < 128; ++i) {
        set_entry(i, cp::inode::PFS_EOF);
    }
    for (uint32_t free_page : {40u, 90u, 127u}) {
        set_entry(free_page, cp::inode::PFS_PAGE_NOT_USED);
    }
    EXPECT_EQ(claim(5, 1), 0u);
    EXPECT_EQ(ram.read_u32(first_page), 40u);
    EXPECT_EQ(ram.read_u32(claimed), 3u);
    EXPECT_EQ(ram.read_u32(last_page), 127u);
    EXPECT_EQ(entry(40), 0x015A);
    EXPECT_EQ(entry(90), 0x017F);
    EXPECT_EQ(entry(127), cp::inode::PFS_PAGE_NOT_USED); // the caller links it onwards
    EXPECT_TRUE(guards_intact());
}

TEST_F(PakPageClaims, RequestMetOnTheLastEntryStillEndsTheChain) {
    for (uint32_t i = 5; i < 127; ++i) {
        set_entry(i, cp::inode::PFS_EOF);
    }
    EXPECT_EQ(claim(1, 0), 0u);
    EXPECT_EQ(ram.read_u32(first_page), 127u);
    EXPECT_EQ(ram.read_u32(claimed), 1u);
    EXPECT_EQ(ram.read_u32(last_page), 0u);
    EXPECT_EQ(entry(127), cp::inode::PFS_EOF);
}

TEST_F(PakPageClaims, FullBankReportsMinusOneAndWritesNothingElse) {
    for (uint32_t i = 5; i < 128; ++i) {
        set_entry(i, cp::inode::PFS_EOF);
    }
    set_entry(3, cp::inode::PFS_PAGE_NOT_USED); // a system page of bank 0 is never claimed
    const std::vector<uint8_t> before = ram.read_bytes(page, 256);
    EXPECT_EQ(claim(2, 0), 0u);
    EXPECT_EQ(ram.read_u32(first_page), 0xFFFFFFFFu);
    EXPECT_EQ(ram.read_u32(claimed), untouched);
    EXPECT_EQ(ram.read_u32(last_page), untouched);
    EXPECT_EQ(ram.read_bytes(page, 256), before);
}

TEST_F(PakPageClaims, ReleaseFreesTheChainInTheBankAndReturnsTheEndMark) {
    set_entry(5, 0x0009);
    set_entry(9, 0x0007);
    set_entry(7, cp::inode::PFS_EOF);
    set_entry(6, 0x0008); // another file's pages stay
    set_entry(8, cp::inode::PFS_EOF);
    EXPECT_EQ(release(5, 0), cp::inode::PFS_EOF);
    for (uint32_t i : {5u, 7u, 9u}) {
        EXPECT_EQ(entry(i), cp::inode::PFS_PAGE_NOT_USED) << i;
    }
    EXPECT_EQ(entry(6), 0x0008);
    EXPECT_EQ(entry(8), cp::inode::PFS_EOF);
}

TEST_F(PakPageClaims, ReleaseStopsWhereTheChainLeavesTheBank) {
    set_entry(10, 0x000B);
    set_entry(11, 0x0102);
    EXPECT_EQ(release(10, 0), 0x0102);
    EXPECT_EQ(entry(10), cp::inode::PFS_PAGE_NOT_USED);
    EXPECT_EQ(entry(11), cp::inode::PFS_PAGE_NOT_USED);
}

TEST_F(PakPageClaims, ReleaseOfACycleEndsAtThePageItFreedFirst) {
    set_entry(20, 0x0015);
    set_entry(21, 0x0016);
    set_entry(22, 0x0014); // back to 20
    EXPECT_EQ(release(20, 0), cp::inode::PFS_PAGE_NOT_USED);
    for (uint32_t i : {20u, 21u, 22u}) {
        EXPECT_EQ(entry(i), cp::inode::PFS_PAGE_NOT_USED) << i;
    }
}

TEST_F(PakPageClaims, ReleaseNeverFollowsALinkBeyondTheInodePage) {
    // Page 0xC8 would be entry 200 of a 128-entry page: bytes 400 and 401 from its start.
    set_entry(30, 0x00C8);
    EXPECT_EQ(release(30, 0), 0x00C8);
    EXPECT_EQ(entry(30), cp::inode::PFS_PAGE_NOT_USED);
    EXPECT_EQ(release(0xC8, 0), 0x00C8);
    EXPECT_TRUE(guards_intact());
    EXPECT_EQ(ram.read_u16(page + 400), 0);
}

} // namespace
} // namespace pak_page_claims_test
