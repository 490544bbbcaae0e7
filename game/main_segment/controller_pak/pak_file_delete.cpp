// Deleting a file: its chain is released bank by bank, each bank's inode page written
// back, and only then is its directory entry cleared.
#include <cstdint>

#include "game/main_segment/controller_pak/pak_file_operation_calls.h"
#include "game/main_segment/controller_pak/pak_file_operations.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/library_remnants.h"
#include "qev/translated_function.h"

using game::kit::guest_be16;
using game::kit::guest_word;

namespace game::controller_pak {

namespace pak_file_delete_cpp {
namespace {

using namespace file_operations;

// Guest-memory temporaries for one deletion. The single page buffer serves each bank in turn, so
// its contents must reach the pak before the next bank is read into it.
struct DeletionFrame {
    explicit DeletionFrame(trelic_context* ctx)
        : frame(ctx, inode::size + dir_entry::size + 8), page(frame.reserve(inode::size)),
          entry(frame.reserve(dir_entry::size)), file_number(frame.reserve(4)), link(frame.reserve(2, 2)) {}

    // Must stay the first member: members are initialised in declaration order, and the addresses
    // below come from this frame's reserve calls.
    kit::GuestStackFrame frame;
    uint32_t page;
    uint32_t entry;
    uint32_t file_number;
    uint32_t link;
};

/// Frees every page of the chain from `start`. Each release frees at least the page it
/// starts at, and a link that is neither the end mark nor a data page of this pak ends
/// the walk with 3, so a damaged chain cannot make it run on or free system pages.
int32_t release_chain(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, const DeletionFrame& temps,
                      uint16_t start) {
    uint16_t link = start;
    // A chain that starts at the end mark touches no page and counts as success.
    while (link != inode::PFS_EOF) {
        // Checked before the link is split, so the bank and page used below belong to this pak.
        if (!pfs.valid_link(link)) {
            return PFS_ERR_INCONSISTENT;
        }
        const uint8_t bank = inode::link_bank(link);
        if (const int32_t result = read_write_inode(rdram, ctx, pfs, temps.page, PFS_READ, bank); result != PFS_OK) {
            return result;
        }
        kit::GuestCall(rdram, ctx)
            .word(pfs.address())
            .word(temps.page)
            .word(inode::link_page(link))
            .word(bank)
            .word(temps.link)
            .call(__osPfsReleasePages);
        // Written before the walk goes on, because the next round reads over the same buffer and
        // would lose the released entries.
        if (const int32_t result = read_write_inode(rdram, ctx, pfs, temps.page, PFS_WRITE, bank); result != PFS_OK) {
            return result;
        }
        link = guest_be16(rdram, temps.link);
    }
    return PFS_OK;
}

int32_t delete_file(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, uint16_t company_code,
                    uint32_t game_code, uint32_t game_name, uint32_t ext_name) {
    // Zero codes are how file creation searches for a free directory entry, so they must never
    // reach the search here as if they named a file.
    if (company_code == 0 || game_code == 0) {
        return PFS_ERR_INVALID;
    }
    const DeletionFrame temps(ctx);
    // Creation accepts an invalid result as "no such file"; here it ends the call, so the file
    // number is used only after a successful search.
    if (const auto result = static_cast<int32_t>(kit::GuestCall(rdram, ctx)
                                                     .word(pfs.address())
                                                     .word(company_code)
                                                     .word(game_code)
                                                     .word(game_name)
                                                     .word(ext_name)
                                                     .word(temps.file_number)
                                                     .call(osPfsFindFile)
                                                     .v0);
        result != PFS_OK) {
        return result;
    }
    const auto number = static_cast<int32_t>(guest_word(rdram, temps.file_number));
    // Each directory entry fills one block: with the table at block 24, file 3 would be block 27.
    const auto entry_block = static_cast<uint32_t>(pfs.dir_table() + number);
    if (const int32_t result = select_bank_zero(rdram, ctx, pfs); result != PFS_OK) {
        return result;
    }
    if (const int32_t result = read_block(rdram, ctx, pfs, entry_block, temps.entry); result != PFS_OK) {
        return result;
    }
    const uint16_t start = kit::GuestRecord(rdram, temps.entry).u16(dir_entry::start_page);
    // If the release fails part way, the entry stays on the pak. The mounting check erases an
    // entry whose chain no longer runs soundly to the end mark.
    if (const int32_t result = release_chain(rdram, ctx, pfs, temps, start); result != PFS_OK) {
        return result;
    }
    // The start page has already been taken from this buffer, so it can be reused as the blank
    // entry. With both codes zero, the checker no longer treats the slot as a file.
    kit::GuestCall(rdram, ctx).word(temps.entry).word(dir_entry::size).call(main_segment::c_library::bzero);
    return write_block(rdram, ctx, pfs, entry_block, temps.entry);
}

} // namespace
} // namespace pak_file_delete_cpp

} // namespace game::controller_pak

namespace pak_file_delete_cpp {

using namespace game::controller_pak;
using namespace game::controller_pak::pak_file_delete_cpp;

// The company code is cut to 16 bits before the zero test, so 0x10000 arrives as 0 and is refused.
TRELIC_FUNC void osPfsDeleteFile(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const file_operations::PfsHandle pfs(rdram, args.word(0));
    game::kit::return_signed(ctx, delete_file(rdram, ctx, pfs, static_cast<uint16_t>(args.word(1)), args.word(2),
                                              args.word(3), args.word(4)));
}

} // namespace pak_file_delete_cpp
