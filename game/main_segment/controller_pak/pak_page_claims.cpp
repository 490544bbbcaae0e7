// Claiming free pages of one bank's inode page for a new file, and releasing a
// file's pages within one bank. Both work on an inode page in guest memory only; the
// caller reads and writes the page.
#include <cstdint>

#include "game/main_segment/controller_pak/pak_file_operation_calls.h"
#include "game/main_segment/controller_pak/pak_file_operations.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace game::controller_pak {

namespace pak_page_claims_cpp {
namespace {

using namespace file_operations;
using kit::guest_word;

struct Claim {
    uint32_t page_buffer;
    int32_t pages_wanted;
    uint32_t first_page_address;
    uint32_t bank;
    uint32_t claimed_address;
    uint32_t last_page_address;
};

/// Links the free entries it claims into a chain in the order of their pages. When
/// the page runs out first, the last claimed entry stays unwritten and is reported,
/// so the caller can link it into the next bank.
void claim_pages(uint8_t* rdram, const PfsHandle& pfs, const Claim& claim) {
    uint32_t j = pfs.first_data_page(claim.bank);
    while (j < inode::entries && inode_entry(rdram, claim.page_buffer, j) != inode::PFS_PAGE_NOT_USED) {
        ++j;
    }
    if (j >= inode::entries) {
        guest_word(rdram, claim.first_page_address) = static_cast<uint32_t>(-1);
        return;
    }
    const uint32_t first = j;
    uint32_t last = j;
    int32_t claimed = 1;
    for (++j; claimed < claim.pages_wanted && j < inode::entries; ++j) {
        if (inode_entry(rdram, claim.page_buffer, j) == inode::PFS_PAGE_NOT_USED) {
            set_inode_entry(rdram, claim.page_buffer, last, make_link(claim.bank, j));
            last = j;
            ++claimed;
        }
    }
    guest_word(rdram, claim.first_page_address) = first;
    if (j >= inode::entries && claimed < claim.pages_wanted) {
        guest_word(rdram, claim.last_page_address) = last;
    } else {
        set_inode_entry(rdram, claim.page_buffer, last, inode::PFS_EOF);
        guest_word(rdram, claim.last_page_address) = 0;
    }
    guest_word(rdram, claim.claimed_address) = static_cast<uint32_t>(claimed);
}

/// Frees the chain from `first_page` while it stays in this bank and returns the link
/// it left by. A freed entry reads 3 afterwards, so a chain that runs into itself
/// ends there; a link to a page beyond the inode page's 128 entries is not followed.
uint16_t release_pages(uint8_t* rdram, const PfsHandle& pfs, uint32_t page_buffer, uint8_t first_page,
                       uint8_t bank) {
    uint16_t next = make_link(bank, first_page);
    if (first_page >= inode::entries) {
        return next;
    }
    uint16_t old = 0;
    do {
        old = next;
        next = inode_entry(rdram, page_buffer, inode::link_page(old));
        set_inode_entry(rdram, page_buffer, inode::link_page(old), inode::PFS_PAGE_NOT_USED);
    } while (static_cast<int32_t>(next) >= pfs.inode_start_page() && inode::link_bank(next) == bank &&
             inode::link_page(next) < inode::entries);
    return next;
}

} // namespace
} // namespace pak_page_claims_cpp

} // namespace game::controller_pak

namespace pak_page_claims_cpp {

using namespace game::controller_pak;
using namespace game::controller_pak::pak_page_claims_cpp;

TRELIC_FUNC void __osPfsAllocatePages(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const file_operations::PfsHandle pfs(rdram, args.word(0));
    claim_pages(rdram, pfs,
                Claim{args.word(1), args.signed_word(2), args.word(3), args.word(4) & 0xFFu, args.word(5),
                      args.word(6)});
    game::kit::return_signed(ctx, PFS_OK);
}

TRELIC_FUNC void __osPfsReleasePages(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const file_operations::PfsHandle pfs(rdram, args.word(0));
    const uint32_t link_address = args.word(4);
    const uint16_t left_by = release_pages(rdram, pfs, args.word(1), static_cast<uint8_t>(args.word(2)),
                                           static_cast<uint8_t>(args.word(3)));
    file_operations::set_guest_link(rdram, link_address, left_by);
    game::kit::return_signed(ctx, PFS_OK);
}

} // namespace pak_page_claims_cpp
