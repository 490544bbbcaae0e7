// The checker's map of which banks' inode pages point into each sector of pages,
// and the count of links to one page that it narrows down to those banks.
#include "game/main_segment/controller_pak/pak_block_access.h"
#include "game/main_segment/controller_pak/pak_file_system.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace pak_page_map_cpp {

using namespace game::controller_pak;
using game::kit::GuestRecord;

namespace {

int32_t read_inode_page(uint8_t* rdram, trelic_context* ctx, uint32_t pfs_address, uint32_t page, uint32_t bank) {
    return static_cast<int32_t>(
        game::kit::GuestCall(rdram, ctx).word(pfs_address).word(page).word(0).word(bank).call(__osPfsRWInode).v0);
}

/// A page whose sums fail in both copies is still read as it stands.
bool stops_the_map(int32_t r) {
    return r != PFS_OK && r != PFS_ERR_INCONSISTENT;
}

} // namespace

TRELIC_FUNC void __osPfsInitPageMap(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t pfs_address = args.word(0);
    const GuestRecord cache(rdram, args.word(1));
    const GuestRecord handle(rdram, pfs_address);

    for (uint32_t i = 0; i < inode_cache::map_bytes; ++i) {
        cache.set_u8(inode_cache::map + i, 0);
    }
    cache.set_u8(inode_cache::bank, inode_cache::no_bank);

    game::kit::GuestStackFrame frame(ctx, inode::size);
    const uint32_t page = frame.reserve(inode::size, 8);
    const GuestRecord entries(rdram, page);
    const uint32_t banks = handle.u8(pfs::banks);
    const int32_t inode_start_page = handle.s32(pfs::inode_start_page);
    for (uint32_t bank = 0; bank < banks; ++bank) {
        if (int32_t r = read_inode_page(rdram, ctx, pfs_address, page, bank); stops_the_map(r)) {
            game::kit::return_signed(ctx, r);
            return;
        }
        for (uint32_t i = first_data_entry(inode_start_page, bank); i < inode::entries; ++i) {
            const uint16_t link = entries.u16(2 * i);
            // MENDED: a page number past the bank is no link at all; it has no sector in the map.
            if (static_cast<int32_t>(link) < inode_start_page || inode::link_bank(link) == bank ||
                inode::link_page(link) >= pages_per_bank) {
                continue;
            }
            const uint32_t n = inode_cache::map + inode_cache::map_index(link);
            cache.set_u8(n, static_cast<uint8_t>(cache.u8(n) | (1u << (bank % 8))));
        }
    }
    game::kit::return_signed(ctx, PFS_OK);
}

TRELIC_FUNC void __osPfsCountPageRefs(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t pfs_address = args.word(0);
    const uint16_t link = static_cast<uint16_t>(args.word(1) >> 16);
    const GuestRecord cache(rdram, args.word(2));
    const GuestRecord handle(rdram, pfs_address);

    // Outside the map (a page number past the bank) only the link's own bank is looked at.
    const bool in_map = inode::link_page(link) < pages_per_bank;
    const uint8_t pointing_banks = in_map ? cache.u8(inode_cache::map + inode_cache::map_index(link)) : 0;
    const uint32_t banks = handle.u8(pfs::banks);
    const int32_t inode_start_page = handle.s32(pfs::inode_start_page);
    uint32_t hits = 0;
    for (uint32_t bank = 0; bank < banks; ++bank) {
        if (bank != inode::link_bank(link) && (pointing_banks & (1u << (bank % 8))) == 0) {
            continue;
        }
        if (cache.u8(inode_cache::bank) != bank) {
            const int32_t r = read_inode_page(rdram, ctx, pfs_address, cache.address() + inode_cache::inode, bank);
            if (stops_the_map(r)) {
                game::kit::return_signed(ctx, r);
                return;
            }
            cache.set_u8(inode_cache::bank, static_cast<uint8_t>(bank));
        }
        for (uint32_t j = first_data_entry(inode_start_page, bank); j < inode::entries && hits < 2; ++j) {
            if (cache.u16(inode_cache::inode + 2 * j) == link) {
                ++hits;
            }
        }
        if (hits >= 2) {
            game::kit::return_signed(ctx, 2);
            return;
        }
    }
    game::kit::return_signed(ctx, static_cast<int32_t>(hits));
}

} // namespace pak_page_map_cpp
