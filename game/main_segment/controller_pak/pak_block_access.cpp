/*
 * Reads and writes pak blocks, switches banks and checks pack ids for a file system handle that
 * lives in guest memory. PakAccess keeps the guest memory, the context and the handle's address,
 * and its block and bank calls return the link routine's signed result. The handle's queue and
 * channel must be set before a block call; set_handle_layout fills in the id, bank count and table
 * positions but not those two.
 */
#include "game/main_segment/controller_pak/pak_block_access.h"

#include "game/main_segment/controller_pak/pak_file_system.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/c_library.h"

namespace game::controller_pak {

namespace {

int32_t result_of(const kit::CallResult& call) {
    return static_cast<int32_t>(call.v0);
}

/// The arguments a block read and a block write share: the handle's queue and channel, block and buffer.
kit::GuestCall block_call(uint8_t* rdram, trelic_context* ctx, uint32_t pfs_address, uint32_t block,
                          uint32_t buffer) {
    const kit::GuestRecord handle(rdram, pfs_address);
    kit::GuestCall call(rdram, ctx);
    // Only the low 16 bits of the block number are passed on: 0x10005 reaches the routine as 5.
    call.word(handle.u32(pfs::queue)).signed_word(handle.s32(pfs::channel)).word(block & 0xFFFFu).word(buffer);
    return call;
}

} // namespace

int32_t PakAccess::read_block(uint32_t block, uint32_t buffer) const {
    return result_of(block_call(rdram_, ctx_, pfs_, block, buffer).call(link_routines::read_block));
}

// The force flag goes in as a fifth argument, 1 or 0, after the four shared with a read.
int32_t PakAccess::write_block(uint32_t block, uint32_t buffer, bool force) const {
    return result_of(
        block_call(rdram_, ctx_, pfs_, block, buffer).word(force ? 1u : 0u).call(link_routines::write_block));
}

int32_t PakAccess::select_bank(uint32_t bank) const {
    return result_of(kit::GuestCall(rdram_, ctx_).word(pfs_).word(bank & 0xFFu).call(link_routines::select_bank));
}

// Makes bank 0 active, calling the link routine only when the handle names another bank. The
// switch can fail, so the result has to be checked before bank 0 is used.
int32_t PakAccess::bank0_guard() const {
    if (kit::GuestRecord(rdram_, pfs_).u8(pfs::activebank) == 0) {
        return PFS_OK;
    }
    return select_bank(0);
}

// Recomputes the sum and its inverted form into two halfwords on the guest stack and compares them
// with those stored in the id. Both must match.
bool PakAccess::id_sums_match(uint32_t id) const {
    kit::GuestStackFrame frame(ctx_, 8);
    const uint32_t sum = frame.reserve(2, 2);
    const uint32_t inverted = frame.reserve(2, 2);
    kit::GuestCall(rdram_, ctx_).word(id).word(sum).word(inverted).call(__osIdCheckSum);
    const kit::GuestRecord stored(rdram_, id);
    return stored.u16(pack_id::checksum) == kit::GuestRecord(rdram_, sum).u16(0) &&
           stored.u16(pack_id::inverted_checksum) == kit::GuestRecord(rdram_, inverted).u16(0);
}

// Copies the id block into the handle and derives the table positions from it. The first inode
// page, the second inode table and the directory table depend on the bank count, so they have to
// be set again if that count changes.
void set_handle_layout(uint8_t* rdram, trelic_context* ctx, uint32_t pfs_address, uint32_t id) {
    guest_bcopy(rdram, ctx, id, pfs_address + pfs::id, pack_id::size);
    const kit::GuestRecord handle(rdram, pfs_address);
    const kit::GuestRecord source(rdram, id);
    const uint8_t banks = source.u8(pack_id::banks);
    handle.set_s32(pfs::version, source.u8(pack_id::version));
    handle.set_u8(pfs::banks, banks);
    handle.set_s32(pfs::dir_size, layout::dir_size);
    handle.set_s32(pfs::inode_table, layout::inode_table);
    handle.set_s32(pfs::inode_start_page, layout::inode_start_page(banks));
    handle.set_s32(pfs::minode_table, layout::minode_table(banks));
    handle.set_s32(pfs::dir_table, layout::dir_table(banks));
}

bool guest_bytes_differ(uint8_t* rdram, trelic_context* ctx, uint32_t a, uint32_t b, uint32_t count) {
    return kit::GuestCall(rdram, ctx).word(a).word(b).word(count).call(main_segment::c_library::bcmp).v0 != 0;
}

// A link must be at least the first inode page, name an existing bank and point to a page from 1
// to pages_per_bank - 1. Page 0 is refused in every bank.
bool link_is_valid(uint16_t link, int32_t inode_start_page, uint32_t banks) {
    const uint8_t page = inode::link_page(link);
    return static_cast<int32_t>(link) >= inode_start_page && inode::link_bank(link) < banks && page >= 1 &&
           page < pages_per_bank;
}

} // namespace game::controller_pak
