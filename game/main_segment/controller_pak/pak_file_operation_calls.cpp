// Calls from the file operations into the link layer and the file-system core.
#include "game/main_segment/controller_pak/pak_file_operation_calls.h"

#include "game/kit/guest_call.h"

namespace game::controller_pak::file_operations {

namespace {

// The v0 register is unsigned, and the result codes are compared as signed values.
int32_t result_of(const kit::CallResult& result) { return static_cast<int32_t>(result.v0); }

} // namespace

// The block number counts within the active bank, so the right bank must be selected first.
int32_t read_block(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, uint32_t block, uint32_t buffer) {
    return PakAccess(rdram, ctx, pfs.address()).read_block(block, buffer);
}

int32_t write_block(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, uint32_t block, uint32_t buffer) {
    return PakAccess(rdram, ctx, pfs.address()).write_block(block, buffer);
}

int32_t select_bank(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, uint32_t bank) {
    return PakAccess(rdram, ctx, pfs.address()).select_bank(bank);
}

int32_t select_bank_zero(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs) {
    return PakAccess(rdram, ctx, pfs.address()).bank0_guard();
}

// When __osCheckId succeeds, bank 0 is active: it selects that bank itself if the handle names
// another. On an error the bank is not certain, so callers that carry on must select it again.
int32_t check_id(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs) {
    return result_of(kit::GuestCall(rdram, ctx).word(pfs.address()).call(__osCheckId_address));
}

// Flag and bank are passed as single bytes. The bank is the one whose inode page is wanted, not a
// block address.
int32_t read_write_inode(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, uint32_t page_buffer,
                         uint32_t flag, uint32_t bank) {
    return result_of(kit::GuestCall(rdram, ctx)
                         .word(pfs.address())
                         .word(page_buffer)
                         .word(flag & 0xFFu)
                         .word(bank & 0xFFu)
                         .call(__osPfsRWInode_address));
}

// Bank, page buffer and link are all guest addresses, so the routine can update the walk's state
// in place. The caller must keep the three together from one step to the next.
int32_t next_page(uint8_t* rdram, trelic_context* ctx, const PfsHandle& pfs, uint32_t bank_address,
                  uint32_t page_buffer, uint32_t link_address) {
    return result_of(kit::GuestCall(rdram, ctx)
                         .word(pfs.address())
                         .word(bank_address)
                         .word(page_buffer)
                         .word(link_address)
                         .call(__osPfsGetNextPage_address));
}

} // namespace game::controller_pak::file_operations
