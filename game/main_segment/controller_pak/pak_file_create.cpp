// Creating a file: its pages are claimed bank by bank and chained across banks,
// then its directory entry is written. The inode pages go to the pak before the entry,
// so an interrupted creation leaves only pages that no entry reaches, which the
// checker frees at the next mounting.
#include <cstdint>

#include "game/main_segment/controller_pak/pak_file_operation_calls.h"
#include "game/main_segment/controller_pak/pak_file_operations.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

using game::kit::copy_guest_bytes;

namespace game::controller_pak {

namespace pak_file_create_cpp {
namespace {

using namespace file_operations;
using kit::guest_word;

struct Identity {
    uint16_t company_code;
    uint32_t game_code;
    uint32_t game_name; // guest address of 16 bytes
    uint32_t ext_name;  // guest address of 4 bytes
};

int32_t find_file_by_identity(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, const Identity& identity,
                  uint32_t file_number_address) {
    return static_cast<int32_t>(kit::GuestCall(rdram, ctx)
                                    .word(pfs.address())
                                    .word(identity.company_code)
                                    .word(identity.game_code)
                                    .word(identity.game_name)
                                    .word(identity.ext_name)
                                    .word(file_number_address)
                                    .call(osPfsFindFile)
                                    .v0);
}

/// Guest temporaries of a creation: two inode pages and the claim's results.
struct CreationFrame {
    explicit CreationFrame(trelic_context* ctx)
        : frame(ctx, 2 * inode::size + dir_entry::size + 16), current(frame.reserve(inode::size)),
          previous(frame.reserve(inode::size)), entry(frame.reserve(dir_entry::size)), first_page(frame.reserve(4)),
          claimed(frame.reserve(4)), last_page(frame.reserve(4)), free_bytes(frame.reserve(4)) {}

    kit::GuestStackFrame frame;
    uint32_t current;
    uint32_t previous;
    uint32_t entry;
    uint32_t first_page;
    uint32_t claimed;
    uint32_t last_page;
    uint32_t free_bytes;
};

/// Claims `pages` pages, bank by bank, and hands back the file's first link. A bank's
/// inode page is written once the chain has gone on into the next bank, or when the
/// request is met.
int32_t claim_file_pages(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, const CreationFrame& temps,
                         int32_t pages, uint16_t& start_link) {
    bool first = true;
    uint32_t previous_bank = 0;
    uint32_t previous_last_page = 0;
    bool last_bank_had_room = false;
    for (uint32_t bank = 0; bank < pfs.banks(); ++bank) {
        if (const int32_t result = read_write_inode(rdram, ctx, pfs, temps.current, PFS_READ, bank);
            result != PFS_OK) {
            return result;
        }
        kit::GuestCall(rdram, ctx)
            .word(pfs.address())
            .word(temps.current)
            .signed_word(pages)
            .word(temps.first_page)
            .word(bank)
            .word(temps.claimed)
            .word(temps.last_page)
            .call(__osPfsAllocatePages);
        const auto first_page = static_cast<int32_t>(guest_word(rdram, temps.first_page));
        last_bank_had_room = first_page != -1;
        if (!last_bank_had_room) {
            continue;
        }
        const uint16_t link = make_link(bank, static_cast<uint32_t>(first_page));
        if (first) {
            start_link = link;
        } else {
            set_inode_entry(rdram, temps.previous, previous_last_page, link);
            if (const int32_t result = read_write_inode(rdram, ctx, pfs, temps.previous, PFS_WRITE, previous_bank);
                result != PFS_OK) {
                return result;
            }
        }
        const auto claimed = static_cast<int32_t>(guest_word(rdram, temps.claimed));
        if (pages > claimed) {
            guest_bcopy(rdram, ctx, temps.current, temps.previous, inode::size);
            previous_last_page = guest_word(rdram, temps.last_page);
            previous_bank = bank;
            pages -= claimed;
            first = false;
            continue;
        }
        pages = 0;
        if (const int32_t result = read_write_inode(rdram, ctx, pfs, temps.current, PFS_WRITE, bank);
            result != PFS_OK) {
            return result;
        }
        break;
    }
    if (pages > 0 || !last_bank_had_room) {
        return PFS_ERR_INCONSISTENT;
    }
    return PFS_OK;
}

int32_t allocate_file(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, const Identity& identity,
                      int32_t size, uint32_t file_number_address) {
    if (identity.company_code == 0 || identity.game_code == 0) {
        return PFS_ERR_INVALID;
    }
    // MENDED: an unmounted handle gives 5 at once; it would leave the file number and free space unset.
    if (!pfs.mounted()) {
        return PFS_ERR_INVALID;
    }
    // QUIRK: wrapping as the console's add does; sizes that large fail the free-space test first.
    const auto rounded_up = static_cast<int32_t>(static_cast<uint32_t>(size) + (page_bytes - 1));
    const int32_t pages = rounded_up / static_cast<int32_t>(page_bytes);

    const CreationFrame temps(ctx);
    if (const int32_t result = find_file_by_identity(rdram, ctx, pfs, identity, file_number_address);
        result != PFS_OK && result != PFS_ERR_INVALID) {
        return result;
    }
    if (static_cast<int32_t>(guest_word(rdram, file_number_address)) != -1) {
        return PFS_ERR_EXIST;
    }
    const auto free_result = static_cast<int32_t>(
        kit::GuestCall(rdram, ctx).word(pfs.address()).word(temps.free_bytes).call(osPfsFreeBlocks).v0);
    // A failed query leaves the free bytes unset, so its result is the answer.
    if (free_result != PFS_OK) {
        return free_result;
    }
    if (size > static_cast<int32_t>(guest_word(rdram, temps.free_bytes))) {
        return PFS_DATA_FULL;
    }
    // MENDED: negative sizes below -255 would otherwise still claim a page.
    if (pages <= 0) {
        return PFS_ERR_INVALID;
    }
    if (const int32_t result = find_file_by_identity(rdram, ctx, pfs, Identity{0, 0, 0, 0}, file_number_address);
        result != PFS_OK && result != PFS_ERR_INVALID) {
        return result;
    }
    const auto file_number = static_cast<int32_t>(guest_word(rdram, file_number_address));
    if (file_number == -1) {
        return PFS_DIR_FULL;
    }

    uint16_t start_link = 0;
    if (const int32_t result = claim_file_pages(rdram, ctx, pfs, temps, pages, start_link); result != PFS_OK) {
        return result;
    }

    const kit::GuestRecord entry(rdram, temps.entry);
    entry.set_u32(dir_entry::game_code, identity.game_code);
    entry.set_u16(dir_entry::company_code, identity.company_code);
    entry.set_u16(dir_entry::start_page, start_link);
    entry.set_u8(dir_entry::status, 0);
    entry.set_u8(dir_entry::reserved, 0);
    entry.set_u16(dir_entry::data_sum, 0);
    copy_guest_bytes(rdram, temps.entry + dir_entry::ext_name, identity.ext_name,
                                   dir_entry::ext_name_bytes);
    copy_guest_bytes(rdram, temps.entry + dir_entry::game_name, identity.game_name,
                                   dir_entry::game_name_bytes);
    return write_block(rdram, ctx, pfs, static_cast<uint32_t>(pfs.dir_table() + file_number), temps.entry);
}

} // namespace
} // namespace pak_file_create_cpp

} // namespace game::controller_pak

namespace pak_file_create_cpp {

using namespace game::controller_pak;
using namespace game::controller_pak::pak_file_create_cpp;

TRELIC_FUNC void osPfsAllocateFile(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const file_operations::PfsHandle pfs(rdram, args.word(0));
    const Identity identity{static_cast<uint16_t>(args.word(1)), args.word(2), args.word(3), args.word(4)};
    game::kit::return_signed(ctx, allocate_file(rdram, ctx, pfs, identity, args.signed_word(5), args.word(6)));
}

} // namespace pak_file_create_cpp
