// The file-system check run at mounting: every directory entry whose chain of
// pages is not a clean, unshared chain ending in the end mark is erased, and each
// bank's inode page is rebuilt so that only pages of surviving files stay in use.
#include <algorithm>
#include <vector>

#include "game/main_segment/controller_pak/pak_block_access.h"
#include "game/main_segment/controller_pak/pak_file_system.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace pak_checker_cpp {

using namespace game::controller_pak;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace {

int32_t call_result(const game::kit::CallResult& r) {
    return static_cast<int32_t>(r.v0);
}

bool tolerated(int32_t r) {
    return r == PFS_OK || r == PFS_ERR_INCONSISTENT;
}

struct CheckerWork {
    uint32_t entry;      // one directory entry (32 bytes)
    uint32_t old_page;   // an inode page as the pak holds it
    uint32_t new_page;   // the rebuilt page
    uint32_t cache;      // __OSInodeCache
};

class Checker {
public:
    Checker(uint8_t* rdram, trelic_context* ctx, uint32_t pfs_address, const CheckerWork& work)
        : rdram_(rdram), ctx_(ctx), pfs_(pfs_address), pak_(rdram, ctx, pfs_address), work_(work),
          handle_(rdram, pfs_address) {}

    int32_t read_entry(uint32_t j) const {
        if (int32_t r = pak_.bank0_guard(); r != PFS_OK) {
            return r;
        }
        return pak_.read_block(static_cast<uint32_t>(handle_.s32(pfs::dir_table)) + j, work_.entry);
    }

    int32_t clear_entry(uint32_t j) const {
        for (uint32_t i = 0; i < dir_entry::size; ++i) {
            GuestRecord(rdram_, work_.entry).set_u8(i, 0);
        }
        if (int32_t r = pak_.bank0_guard(); r != PFS_OK) {
            return r;
        }
        return pak_.write_block(static_cast<uint32_t>(handle_.s32(pfs::dir_table)) + j, work_.entry);
    }

    int32_t rw_inode(uint32_t page, bool write, uint32_t bank) const {
        return call_result(
            GuestCall(rdram_, ctx_).word(pfs_).word(page).word(write ? 1u : 0u).word(bank).call(__osPfsRWInode));
    }

    bool valid(uint16_t link) const {
        return link_is_valid(link, handle_.s32(pfs::inode_start_page), handle_.u8(pfs::banks));
    }

    /// Whether the entry's chain is sound: its first page unreferenced, every later
    /// page linked exactly once, ending in the end mark. Sets `result` to a transfer
    /// error that stopped the walk.
    bool chain_is_sound(uint16_t start, int32_t& result) const {
        // Shared pages are caught by the reference counts; the bound also stops a walk
        // through a page whose links changed between the two reads of a damaged page.
        const uint32_t max_steps = static_cast<uint32_t>(handle_.u8(pfs::banks)) * pages_per_bank;
        uint16_t link = start;
        uint32_t expected_refs = 0;
        uint32_t held_bank = inode_cache::no_bank;
        for (uint32_t step = 0; valid(link); ++step) {
            if (step >= max_steps) {
                return false;
            }
            const int32_t refs = call_result(GuestCall(rdram_, ctx_)
                                                 .word(pfs_)
                                                 .word(static_cast<uint32_t>(link) << 16)
                                                 .word(work_.cache)
                                                 .call(__osPfsCountPageRefs));
            // Counts are 0 to 2; anything above is a failed transfer, not a damaged chain.
            if (refs > 2) {
                result = refs;
                return false;
            }
            if (static_cast<uint32_t>(refs) != expected_refs) {
                return false;
            }
            expected_refs = 1;
            if (inode::link_bank(link) != held_bank) {
                held_bank = inode::link_bank(link);
                if (int32_t r = rw_inode(work_.old_page, false, held_bank); !tolerated(r)) {
                    result = r;
                    return false;
                }
            }
            link = GuestRecord(rdram_, work_.old_page).u16(2u * inode::link_page(link));
        }
        return link == inode::PFS_EOF;
    }

    /// Keeps in bank `bank`'s new page the links of the surviving chains that pass through it.
    int32_t rebuild_bank(uint32_t bank, std::vector<uint16_t>& positions) const {
        if (int32_t r = rw_inode(work_.old_page, false, bank); !tolerated(r)) {
            return r;
        }
        const GuestRecord old_page(rdram_, work_.old_page);
        const GuestRecord new_page(rdram_, work_.new_page);
        const uint32_t first = first_data_entry(handle_.s32(pfs::inode_start_page), bank);
        for (uint32_t i = 0; i < inode::entries; ++i) {
            new_page.set_u16(2 * i, i < first ? old_page.u16(2 * i) : inode::PFS_PAGE_NOT_USED);
        }
        for (uint16_t& position : positions) {
            for (uint32_t step = 0; step < pages_per_bank && valid(position) && inode::link_bank(position) == bank;
                 ++step) {
                const uint32_t at = 2u * inode::link_page(position);
                position = old_page.u16(at);
                new_page.set_u16(at, position);
            }
        }
        return rw_inode(work_.new_page, true, bank);
    }

private:
    uint8_t* rdram_;
    trelic_context* ctx_;
    uint32_t pfs_;
    PakAccess pak_;
    CheckerWork work_;
    GuestRecord handle_;
};

} // namespace

TRELIC_FUNC void osPfsChecker(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t pfs_address = args.word(0);
    const GuestRecord handle(rdram, pfs_address);
    auto finish = [ctx](int32_t r) { game::kit::return_signed(ctx, r); };

    int32_t r = call_result(GuestCall(rdram, ctx).word(pfs_address).call(__osCheckId));
    if (r == PFS_ERR_NEW_PACK) {
        r = call_result(GuestCall(rdram, ctx).word(pfs_address).call(__osGetId));
    }
    if (r != PFS_OK) {
        return finish(r);
    }

    game::kit::GuestStackFrame frame(ctx, dir_entry::size + 2 * inode::size + inode_cache::size + 8);
    const CheckerWork work{
        .entry = frame.reserve(dir_entry::size, 8),
        .old_page = frame.reserve(inode::size, 8),
        .new_page = frame.reserve(inode::size, 8),
        .cache = frame.reserve(inode_cache::size, 8),
    };
    if (r = call_result(GuestCall(rdram, ctx).word(pfs_address).word(work.cache).call(__osPfsInitPageMap));
        r != PFS_OK) {
        return finish(r);
    }

    const Checker checker(rdram, ctx, pfs_address, work);
    const GuestRecord entry(rdram, work.entry);
    // A negative size, as a signed count, walks no entries.
    const uint32_t dir_size = static_cast<uint32_t>(std::max(handle.s32(pfs::dir_size), 0));
    uint32_t fixes = 0;
    for (uint32_t j = 0; j < dir_size; ++j) {
        if (r = checker.read_entry(j); r != PFS_OK) {
            return finish(r);
        }
        const bool has_company = entry.u16(dir_entry::company_code) != 0;
        const bool has_game = entry.u32(dir_entry::game_code) != 0;
        bool erase = has_company != has_game;
        if (has_company && has_game) {
            int32_t failure = PFS_OK;
            erase = !checker.chain_is_sound(entry.u16(dir_entry::start_page), failure);
            if (failure != PFS_OK) {
                return finish(failure);
            }
        }
        if (erase) {
            if (r = checker.clear_entry(j); r != PFS_OK) {
                return finish(r);
            }
            ++fixes;
        }
    }

    // Where each surviving chain stands; it carries over from one bank to the next.
    std::vector<uint16_t> positions(dir_size, 0);
    const int32_t inode_start_page = handle.s32(pfs::inode_start_page);
    for (uint32_t j = 0; j < dir_size; ++j) {
        if (r = checker.read_entry(j); r != PFS_OK) {
            return finish(r);
        }
        const uint16_t start = entry.u16(dir_entry::start_page);
        const bool in_use = entry.u16(dir_entry::company_code) != 0 && entry.u32(dir_entry::game_code) != 0;
        positions[j] = in_use && static_cast<int32_t>(start) >= inode_start_page ? start : 0;
    }
    const uint32_t banks = handle.u8(pfs::banks);
    for (uint32_t bank = 0; bank < banks; ++bank) {
        if (r = checker.rebuild_bank(bank, positions); r != PFS_OK) {
            return finish(r);
        }
    }

    const int32_t status = handle.s32(pfs::status);
    handle.set_s32(pfs::status, fixes > 0 ? (status | pfs::PFS_CORRUPTED) : (status & ~pfs::PFS_CORRUPTED));
    finish(PFS_OK);
}

} // namespace pak_checker_cpp
