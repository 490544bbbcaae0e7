// Inode pages: reading and writing one bank's page with its backup copy and the
// one-page cache in main data, and the step along a file's chain of pages.
#include "game/main_segment/controller_pak/pak_block_access.h"
#include "game/main_segment/controller_pak/pak_file_system.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace pak_inodes_cpp {

using namespace game::controller_pak;
using game::kit::GuestRecord;

namespace {

/// Low byte of the byte sum of the entries from `first` to the end of the page.
uint8_t inode_page_sum(uint8_t* rdram, uint32_t page, uint32_t first) {
    // Entries are two bytes wide, so the entry index is doubled into a byte offset: with `first` =
    // 5 the sum starts at byte 10 and leaves out the entries before it.
    const GuestRecord bytes(rdram, page);
    uint32_t sum = 0;
    for (uint32_t i = 2 * first; i < inode::size; ++i) {
        sum += bytes.u8(i);
    }
    // Only the low eight bits are kept because the page stores its checksum in a single byte; a
    // sum of 0x1FE becomes 0xFE.
    return static_cast<uint8_t>(sum);
}

// Block n of the table pairs with the bytes at `page` + n * block_bytes. The loop stops at the
// first error, so a failed read can leave the buffer partly overwritten.
int32_t transfer_page(const PakAccess& pak, uint32_t table, uint32_t page, bool write) {
    for (uint32_t block = 0; block < blocks_per_page; ++block) {
        const uint32_t buffer = page + block * block_bytes;
        const int32_t r = write ? pak.write_block(table + block, buffer) : pak.read_block(table + block, buffer);
        if (r != PFS_OK) {
            return r;
        }
    }
    return PFS_OK;
}

} // namespace

// A read tries the cache, then the main table, then the backup table; a write goes to both tables.
// Every path that succeeds on the pak ends by refreshing the cache.
TRELIC_FUNC void __osPfsRWInode(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t pfs_address = args.word(0);
    const uint32_t page = args.word(1);
    // Just the low byte of the argument counts, and any value other than 1 means read.
    const bool write = (args.word(2) & 0xFF) == 1;
    const uint32_t bank = args.word(3) & 0xFF;
    const GuestRecord handle(rdram, pfs_address);
    const GuestRecord cache_bank(rdram, rw_inode_cache::bank);
    const GuestRecord cache_channel(rdram, rw_inode_cache::channel);
    auto finish = [ctx](int32_t r) { game::kit::return_signed(ctx, r); };

    // Bank and channel together are the cache key. A hit is answered from main data without any
    // pak access, so writes must skip this test.
    if (!write && cache_bank.u8(0) == bank && cache_channel.s32(0) == handle.s32(pfs::channel)) {
        guest_bcopy(rdram, ctx, rw_inode_cache::page, page, inode::size);
        return finish(PFS_OK);
    }
    const PakAccess pak(rdram, ctx, pfs_address);
    if (int32_t r = pak.bank0_guard(); r != PFS_OK) {
        return finish(r);
    }
    const uint32_t first = first_data_entry(handle.s32(pfs::inode_start_page), bank);
    // Each bank owns blocks_per_page consecutive blocks in both tables, so bank 1 begins
    // blocks_per_page blocks after the table's start.
    const uint32_t main_table = static_cast<uint32_t>(handle.s32(pfs::inode_table)) + blocks_per_page * bank;
    const uint32_t backup_table = static_cast<uint32_t>(handle.s32(pfs::minode_table)) + blocks_per_page * bank;
    const GuestRecord entries(rdram, page);

    if (write) {
        // The checksum has to be in the buffer before the first block goes out, since both copies
        // are written from it. This changes the caller's page.
        entries.set_u8(inode::checksum_byte, inode_page_sum(rdram, page, first));
        for (uint32_t block = 0; block < blocks_per_page; ++block) {
            const uint32_t buffer = page + block * block_bytes;
            // A main copy that failed to write is healed from the backup on the next read.
            pak.write_block(main_table + block, buffer);
            // The backup's result decides whether the write succeeded, because a later read
            // depends on this copy when the main one is bad.
            if (int32_t r = pak.write_block(backup_table + block, buffer); r != PFS_OK) {
                return finish(r);
            }
        }
    } else {
        if (int32_t r = transfer_page(pak, main_table, page, false); r != PFS_OK) {
            return finish(r);
        }
        // The blocks can all transfer without error and still hold damaged entries; a checksum
        // mismatch is what sends the read to the backup.
        if (entries.u8(inode::checksum_byte) != inode_page_sum(rdram, page, first)) {
            // A backup that cannot be read must not be taken for good data and copied over the main page.
            if (int32_t r = transfer_page(pak, backup_table, page, false); r != PFS_OK) {
                return finish(r);
            }
            // Neither copy matches its checksum. The caller's buffer now holds the backup's bytes,
            // but the cache is not touched.
            if (entries.u8(inode::checksum_byte) != inode_page_sum(rdram, page, first)) {
                return finish(PFS_ERR_INCONSISTENT);
            }
            // The result is ignored on purpose: the caller already has a good page, and if the
            // main copy stays bad, the next read from the pak falls back to the backup again.
            transfer_page(pak, main_table, page, true);
        }
    }
    // The source comes first. Page, bank and channel must be updated together, or a later read
    // would return one bank's page under another's key.
    guest_bcopy(rdram, ctx, page, rw_inode_cache::page, inode::size);
    cache_bank.set_u8(0, static_cast<uint8_t>(bank));
    cache_channel.set_s32(0, handle.s32(pfs::channel));
    finish(PFS_OK);
}

// Takes one step along the chain: the link cell goes in as the current page and comes out as the
// one after it. `page` must hold the inode page of the bank in the bank cell.
TRELIC_FUNC void __osPfsGetNextPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t pfs_address = args.word(0);
    const GuestRecord current_bank(rdram, args.word(1));
    const uint32_t page = args.word(2);
    const GuestRecord link_cell(rdram, args.word(3));
    const GuestRecord handle(rdram, pfs_address);
    const int32_t inode_start_page = handle.s32(pfs::inode_start_page);
    const uint32_t banks = handle.u8(pfs::banks);
    auto finish = [ctx](int32_t r) { game::kit::return_signed(ctx, r); };
    // The end marker gives PFS_ERR_INVALID and any other unusable link PFS_ERR_INCONSISTENT, so a
    // caller can tell the end of a file from a damaged chain.
    auto invalid_link_result = [](uint16_t link) { return link == inode::PFS_EOF ? PFS_ERR_INVALID : PFS_ERR_INCONSISTENT; };

    const uint16_t link = link_cell.u16(0);
    // MENDED: a damaged start link must not send the walk past the inode tables or the page's 128 entries.
    if (!link_is_valid(link, inode_start_page, banks)) {
        return finish(invalid_link_result(link));
    }
    // The page is reloaded only when the link leaves the current bank. A caller with nothing
    // loaded yet must pass a bank number that differs from the link's.
    if (inode::link_bank(link) != current_bank.u8(0)) {
        current_bank.set_u8(0, inode::link_bank(link));
        const int32_t r = static_cast<int32_t>(game::kit::GuestCall(rdram, ctx)
                                                   .word(pfs_address)
                                                   .word(page)
                                                   .word(0)
                                                   .word(inode::link_bank(link))
                                                   .call(__osPfsRWInode)
                                                   .v0);
        if (r != PFS_OK) {
            return finish(r);
        }
    }
    // The link's page number indexes the 16-bit entries: page 7 is read at byte 14.
    const uint16_t next = GuestRecord(rdram, page).u16(2u * inode::link_page(link));
    // The next link is stored before it is checked, so the cell also receives an end marker or a
    // bad link when the result is an error.
    link_cell.set_u16(0, next);
    finish(link_is_valid(next, inode_start_page, banks) ? PFS_OK : invalid_link_result(next));
}

} // namespace pak_inodes_cpp
