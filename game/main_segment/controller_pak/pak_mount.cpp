// Mounting a pak, and the game's entry to repair a mounted pak's id.
#include "game/main_segment/controller_pak/pak_block_access.h"
#include "game/main_segment/controller_pak/pak_file_system.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/game_calls.h"
#include "qev/translated_function.h"

namespace pak_mount_cpp {

using namespace game::controller_pak;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace {

// The access is released before the result is looked at, so no error leaves it held.
int32_t status_query(uint8_t* rdram, trelic_context* ctx, uint32_t queue, int32_t channel) {
    GuestCall(rdram, ctx).call(&qev::si_get_access);
    const int32_t r = static_cast<int32_t>(
        GuestCall(rdram, ctx).word(queue).signed_word(channel).call(link_routines::get_status).v0);
    GuestCall(rdram, ctx).call(&qev::si_rel_access);
    return r;
}

// Adds flags to those already set; clearing them is left to the callers.
void add_status(uint8_t* rdram, uint32_t pfs_address, int32_t flags) {
    const GuestRecord handle(rdram, pfs_address);
    handle.set_s32(pfs::status, handle.s32(pfs::status) | flags);
}

} // namespace

// Mounting checks that a pak answers, reads its id block, has a bad id checked or rebuilt, fills
// the handle from the good id and finally runs osPfsChecker.
TRELIC_FUNC void osPfsInitPak(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t queue = args.word(0);
    const uint32_t pfs_address = args.word(1);
    const int32_t channel = args.signed_word(2);
    auto finish = [ctx](int32_t r) { game::kit::return_signed(ctx, r); };

    // A pak that is not there leaves the handle as it was.
    if (int32_t r = status_query(rdram, ctx, queue, channel); r != PFS_OK) {
        return finish(r);
    }
    const GuestRecord handle(rdram, pfs_address);
    handle.set_u32(pfs::queue, queue);
    handle.set_s32(pfs::channel, channel);
    // Starting from zero means a mount that fails further down does not keep an earlier
    // PFS_INITIALIZED.
    handle.set_s32(pfs::status, 0);

    const PakAccess pak(rdram, ctx, pfs_address);
    if (int32_t r = pak.select_bank(0); r != PFS_OK) {
        return finish(r);
    }
    // The two id buffers live on the guest stack because the guest routines take them by guest
    // address.
    game::kit::GuestStackFrame frame(ctx, 2 * block_bytes);
    const uint32_t id = frame.reserve(block_bytes, 8);
    const uint32_t rebuilt = frame.reserve(block_bytes, 8);
    if (int32_t r = pak.read_block(layout::id_block, id); r != PFS_OK) {
        return finish(r);
    }
    if (!pak.id_sums_match(id)) {
        if (int32_t r = static_cast<int32_t>(GuestCall(rdram, ctx).word(pfs_address).word(id).call(__osCheckPackId).v0);
            r != PFS_OK) {
            // Any error from the check marks the id broken, which is what lets osPfsRepairId
            // accept this handle although it was never initialized.
            add_status(rdram, pfs_address, pfs::PFS_ID_BROKEN);
            return finish(r);
        }
    }
    uint32_t valid_id = id;
    // An id can have matching sums and still lack the usable bit; it is then rebuilt into the
    // second buffer.
    if ((GuestRecord(rdram, id).u16(pack_id::deviceid) & pack_id::deviceid_usable) == 0) {
        const int32_t r = static_cast<int32_t>(
            GuestCall(rdram, ctx).word(pfs_address).word(id).word(rebuilt).call(__osRepairPackId).v0);
        if (r != PFS_OK) {
            // Other errors, such as a failed transfer, say nothing about the id and so do not mark
            // it broken.
            if (r == PFS_ERR_ID_FATAL) {
                add_status(rdram, pfs_address, pfs::PFS_ID_BROKEN);
            }
            return finish(r);
        }
        // A rebuilt id that still lacks the bit ends the mount with a device error.
        if ((GuestRecord(rdram, rebuilt).u16(pack_id::deviceid) & pack_id::deviceid_usable) == 0) {
            return finish(PFS_ERR_DEVICE);
        }
        valid_id = rebuilt;
    }
    // `valid_id` is the block read from the pak, or the rebuilt one if a repair was needed.
    set_handle_layout(rdram, ctx, pfs_address, valid_id);
    if (int32_t r = pak.read_block(layout::label_block, pfs_address + pfs::label); r != PFS_OK) {
        return finish(r);
    }
    const int32_t checked = static_cast<int32_t>(GuestCall(rdram, ctx).word(pfs_address).call(osPfsChecker).v0);
    // The flag is set whatever the checker returned, so a handle can count as initialized while
    // the caller receives the checker's error.
    add_status(rdram, pfs_address, pfs::PFS_INITIALIZED);
    finish(checked);
}

TRELIC_FUNC void osPfsRepairId(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t pfs_address = args.word(0);
    const GuestRecord handle(rdram, pfs_address);
    // Either flag is enough: a mounted pak, or one whose mount stopped at a broken id.
    if ((handle.s32(pfs::status) & (pfs::PFS_INITIALIZED | pfs::PFS_ID_BROKEN)) == 0) {
        game::kit::return_signed(ctx, PFS_ERR_INVALID);
        return;
    }
    const int32_t r = static_cast<int32_t>(GuestCall(rdram, ctx).word(pfs_address).call(__osGetId).v0);
    if (r == PFS_OK) {
        // Only the broken mark is removed, and only on success; this line does not add
        // PFS_INITIALIZED to a handle whose mount had failed.
        handle.set_s32(pfs::status, handle.s32(pfs::status) & ~pfs::PFS_ID_BROKEN);
    }
    game::kit::return_signed(ctx, r);
}

} // namespace pak_mount_cpp
