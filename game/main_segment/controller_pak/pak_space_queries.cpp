// The free-space and file-count queries of a mounted pak.
#include <cstdint>

#include "game/main_segment/controller_pak/pak_file_operation_calls.h"
#include "game/main_segment/controller_pak/pak_file_operations.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace game::controller_pak {

namespace pak_space_queries_cpp {
namespace {

using namespace file_operations;
using kit::guest_word;

// Tallies unused inode entries over the pak's banks and stores the total in bytes, not in blocks
// or pages. The total is written only after the last bank has been read, so on an error the word
// at `bytes_address` is not set here.
int32_t free_blocks(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, uint32_t bytes_address) {
    if (!pfs.mounted()) {
        return PFS_ERR_INVALID;
    }
    if (const int32_t result = check_id(rdram, ctx, pfs); result != PFS_OK) {
        return result;
    }
    kit::GuestStackFrame frame(ctx, inode::size);
    // One buffer serves every bank in turn, so a bank's entries must be counted before the next
    // read overwrites them.
    const uint32_t page = frame.reserve(inode::size);
    uint32_t free_pages = 0;
    for (uint32_t bank = 0; bank < pfs.banks(); ++bank) {
        // Any result but PFS_OK ends the query, PFS_ERR_INCONSISTENT included, whereas
        // __osPfsInitPageMap carries on after that one.
        if (const int32_t result = read_write_inode(rdram, ctx, pfs, page, PFS_READ, bank); result != PFS_OK) {
            return result;
        }
        // The first data page depends on the bank; entries below it are left out of the total even
        // if they read as unused.
        for (uint32_t j = pfs.first_data_page(bank); j < inode::entries; ++j) {
            if (inode_entry(rdram, page, j) == inode::PFS_PAGE_NOT_USED) {
                ++free_pages;
            }
        }
    }
    guest_word(rdram, bytes_address) = free_pages * page_bytes;
    return PFS_OK;
}

// Both outputs are stored after the whole directory has been scanned, so a failed block read
// leaves neither half updated.
int32_t num_files(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, uint32_t max_address,
                  uint32_t used_address) {
    if (!pfs.mounted()) {
        return PFS_ERR_INVALID;
    }
    if (const int32_t result = check_id(rdram, ctx, pfs); result != PFS_OK) {
        return result;
    }
    // read_block is given no bank number, so bank zero has to be selected before the directory
    // loop starts.
    if (const int32_t result = select_bank_zero(rdram, ctx, pfs); result != PFS_OK) {
        return result;
    }
    kit::GuestStackFrame frame(ctx, dir_entry::size);
    const uint32_t entry = frame.reserve(dir_entry::size);
    const kit::GuestRecord held(rdram, entry);
    uint32_t used = 0;
    for (int32_t j = 0; j < pfs.dir_size(); ++j) {
        if (const int32_t result = read_block(rdram, ctx, pfs, static_cast<uint32_t>(pfs.dir_table() + j), entry);
            result != PFS_OK) {
            return result;
        }
        // Both codes must be nonzero: an entry with company code 0 and game code 5 is not counted.
        if (held.u16(dir_entry::company_code) != 0 && held.u32(dir_entry::game_code) != 0) {
            ++used;
        }
    }
    guest_word(rdram, used_address) = used;
    guest_word(rdram, max_address) = static_cast<uint32_t>(pfs.dir_size());
    return PFS_OK;
}

} // namespace
} // namespace pak_space_queries_cpp

} // namespace game::controller_pak

namespace pak_space_queries_cpp {

using namespace game::controller_pak;
using namespace game::controller_pak::pak_space_queries_cpp;

TRELIC_FUNC void osPfsFreeBlocks(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const file_operations::PfsHandle pfs(rdram, args.word(0));
    game::kit::return_signed(ctx, free_blocks(rdram, ctx, pfs, args.word(1)));
}

// Guest argument 1 receives the directory's capacity and argument 2 the number of entries in use.
TRELIC_FUNC void osPfsNumFiles(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const file_operations::PfsHandle pfs(rdram, args.word(0));
    game::kit::return_signed(ctx, num_files(rdram, ctx, pfs, args.word(1), args.word(2)));
}

} // namespace pak_space_queries_cpp
