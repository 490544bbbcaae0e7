// Finding a file in the directory by its identity, and reading a file's state.
#include <cstdint>

#include "game/main_segment/controller_pak/pak_file_operation_calls.h"
#include "game/main_segment/controller_pak/pak_file_operations.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

using game::kit::guest_word;

namespace game::controller_pak {

namespace pak_file_lookup_cpp {
namespace {

using namespace file_operations;
using kit::copy_guest_bytes;
using kit::guest_u8;

/// True when the `count` bytes at `wanted` equal those at `held`; no pointer matches everything.
bool bytes_match(uint8_t* rdram, uint32_t wanted, uint32_t held, uint32_t count) {
    // A null address is a wildcard, so find_file can search without one or both names.
    if (wanted == 0) {
        return true;
    }
    // Bytes are compared over the full field length with no stop at a terminator, so the caller's
    // name must be padded exactly as the entry's is.
    for (uint32_t i = 0; i < count; ++i) {
        if (guest_u8(rdram, wanted + i) != guest_u8(rdram, held + i)) {
            return false;
        }
    }
    return true;
}

// Searches linearly and returns the lowest-numbered match. Entries not in use are not skipped, so
// a search with zero codes finds an entry holding zero codes if the names match or are null.
int32_t find_file(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, uint16_t company_code, uint32_t game_code,
                  uint32_t game_name, uint32_t ext_name, uint32_t file_number_address) {
    if (!pfs.mounted()) {
        return PFS_ERR_INVALID;
    }
    // Besides proving the pak is still the mounted one, a good result leaves bank 0 active, which
    // the directory reads below depend on.
    if (const int32_t result = check_id(rdram, ctx, pfs); result != PFS_OK) {
        return result;
    }
    kit::GuestStackFrame frame(ctx, dir_entry::size);
    // The entry is held in guest memory because read_block delivers to a guest address.
    const uint32_t entry = frame.reserve(dir_entry::size, 4);
    const kit::GuestRecord held(rdram, entry);
    for (int32_t j = 0; j < pfs.dir_size(); ++j) {
        // One directory entry fills one block, so the file number is simply added to the table's
        // first block: with the table at block 24, file 2 is read from block 26.
        if (const int32_t result = read_block(rdram, ctx, pfs, static_cast<uint32_t>(pfs.dir_table() + j), entry);
            result != PFS_OK) {
            return result;
        }
        if (held.u16(dir_entry::company_code) == company_code && held.u32(dir_entry::game_code) == game_code &&
            bytes_match(rdram, game_name, entry + dir_entry::game_name, dir_entry::game_name_bytes) &&
            bytes_match(rdram, ext_name, entry + dir_entry::ext_name, dir_entry::ext_name_bytes)) {
            guest_word(rdram, file_number_address) = static_cast<uint32_t>(j);
            return PFS_OK;
        }
    }
    // Only a completed search without a match stores -1. The earlier error returns leave the
    // caller's file number as it was.
    guest_word(rdram, file_number_address) = static_cast<uint32_t>(-1);
    return PFS_ERR_INVALID;
}

/// Counts the pages of a file's chain, at most every data page of the pak once.
/// MENDED: every link is checked first, so a damaged or cyclic chain ends with 3 instead of running on.
int32_t count_chain_pages(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, uint16_t start,
                          uint32_t& pages) {
    kit::GuestStackFrame frame(ctx, inode::size);
    const uint32_t page_buffer = frame.reserve(inode::size, 4);
    // One inode page links 128 pages, so a one-bank pak allows 128 counted pages, and a cyclic
    // chain is stopped on its next link.
    const uint32_t most_pages = static_cast<uint32_t>(pfs.banks()) * inode::entries;
    // No inode page is loaded yet, so the first link has to fetch one. After that a page is
    // fetched only when the chain changes bank.
    uint32_t loaded_bank = inode_cache::no_bank;
    uint16_t link = start;
    pages = 0;
    // Values below the first data page are markers, not pages. The whole 16-bit link is compared,
    // so page 0 of bank 1, link 0x0100, still enters the loop and is left to valid_link.
    while (static_cast<int32_t>(link) >= pfs.inode_start_page()) {
        if (!pfs.valid_link(link) || pages >= most_pages) {
            return PFS_ERR_INCONSISTENT;
        }
        if (inode::link_bank(link) != loaded_bank) {
            loaded_bank = inode::link_bank(link);
            if (const int32_t result = read_write_inode(rdram, ctx, pfs, page_buffer, PFS_READ, loaded_bank);
                result != PFS_OK) {
                return result;
            }
        }
        ++pages;
        // The entry is indexed by page alone, because the buffer already holds the inode page of
        // that link's bank.
        link = inode_entry(rdram, page_buffer, inode::link_page(link));
    }
    // Only the end marker closes a sound chain. A start link of 1 gives zero pages and success,
    // while the unused marker 3 gives an error.
    return link == inode::PFS_EOF ? PFS_OK : PFS_ERR_INCONSISTENT;
}

// Fills the caller's state record only after the entry and its whole chain have been read, so a
// failed call leaves that record unchanged.
int32_t read_file_state(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, int32_t file_number,
                   uint32_t state_address) {
    if (file_number < 0 || file_number >= pfs.dir_size() || !pfs.mounted()) {
        return PFS_ERR_INVALID;
    }
    if (const int32_t result = check_id(rdram, ctx, pfs); result != PFS_OK) {
        return result;
    }
    if (const int32_t result = select_bank_zero(rdram, ctx, pfs); result != PFS_OK) {
        return result;
    }
    kit::GuestStackFrame frame(ctx, dir_entry::size);
    const uint32_t entry = frame.reserve(dir_entry::size, 4);
    if (const int32_t result =
            read_block(rdram, ctx, pfs, static_cast<uint32_t>(pfs.dir_table() + file_number), entry);
        result != PFS_OK) {
        return result;
    }
    const kit::GuestRecord held(rdram, entry);
    // A zero in either code marks the entry as not in use, even if the other is set.
    if (held.u16(dir_entry::company_code) == 0 || held.u32(dir_entry::game_code) == 0) {
        return PFS_ERR_INVALID;
    }
    uint32_t pages = 0;
    if (const int32_t result = count_chain_pages(rdram, ctx, pfs, held.u16(dir_entry::start_page), pages);
        result != PFS_OK) {
        return result;
    }
    const kit::GuestRecord state(rdram, state_address);
    // The size comes from whole pages, not from a stored length: the chain 5, 6, 7, end counts 3
    // pages and gives 768 bytes.
    state.set_u32(file_state::file_size, pages * page_bytes);
    state.set_u32(file_state::game_code, held.u32(dir_entry::game_code));
    state.set_u16(file_state::company_code, held.u16(dir_entry::company_code));
    copy_guest_bytes(rdram, state_address + file_state::ext_name, entry + dir_entry::ext_name,
                     dir_entry::ext_name_bytes);
    copy_guest_bytes(rdram, state_address + file_state::game_name, entry + dir_entry::game_name,
                     dir_entry::game_name_bytes);
    return PFS_OK;
}

} // namespace
} // namespace pak_file_lookup_cpp

} // namespace game::controller_pak

namespace pak_file_lookup_cpp {

using namespace game::controller_pak;
using namespace game::controller_pak::pak_file_lookup_cpp;

TRELIC_FUNC void osPfsFindFile(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const file_operations::PfsHandle pfs(rdram, args.word(0));
    // The company code is cut to 16 bits to match the entry's field, so higher bits of the
    // argument have no effect.
    game::kit::return_signed(ctx, find_file(rdram, ctx, pfs, static_cast<uint16_t>(args.word(1)), args.word(2),
                                            args.word(3), args.word(4), args.word(5)));
}

TRELIC_FUNC void osPfsFileState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const file_operations::PfsHandle pfs(rdram, args.word(0));
    // The file number is taken as signed so that a negative one fails the range check.
    game::kit::return_signed(ctx, read_file_state(rdram, ctx, pfs, args.signed_word(1), args.word(2)));
}

} // namespace pak_file_lookup_cpp
