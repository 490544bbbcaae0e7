// The Rumble Pak: its set-up tells it from a Controller Pak by writing the probe
// block (a Controller Pak keeps what was written there, a Rumble Pak does not)
// and prepares one motor command image per channel; the motor switch then only
// fills in the 32 data bytes and checks the CRC the pak answers with.
#include "game/main_segment/controller_pak/pak_link.h"

#include "game/main_segment/controller_pak/pak_file_system.h"
#include "game/main_segment/controller_pak/pak_link_exchange.h"
#include "game/main_segment/controller_pak/pak_results.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

using game::kit::fill_guest_bytes;
using game::kit::guest_put_u8;
using game::kit::guest_u8;

namespace game::controller_pak {

namespace {

uint32_t motor_image(int32_t channel) { return link_globals::motor_data + pif::size * static_cast<uint32_t>(channel); }

int32_t select_motor_pak_bank(uint8_t* rdram, trelic_context* ctx, uint32_t pfs, uint8_t bank) {
    return static_cast<int32_t>(kit::GuestCall(rdram, ctx).word(pfs).word(bank).call(__osPfsSelectBank).v0);
}

/// Reads the probe block into `block`; a pak that changed meanwhile counts as a failed transfer.
int32_t read_probe_block(uint8_t* rdram, trelic_context* ctx, uint32_t queue, int32_t channel, uint32_t block) {
    const int32_t code = static_cast<int32_t>(kit::GuestCall(rdram, ctx)
                                                  .word(queue)
                                                  .signed_word(channel)
                                                  .word(PAK_BANK_SELECT_BLOCK)
                                                  .word(block)
                                                  .call(__osContRamRead)
                                                  .v0);
    return code == PFS_ERR_NEW_PACK ? PFS_ERR_CONTRFAIL : code;
}

} // namespace

} // namespace game::controller_pak

namespace pak_motor_cpp {

using namespace game::controller_pak;

TRELIC_FUNC void __osMakeMotorData(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t channel = args.signed_word(0);
    const uint32_t image = args.word(1);
    if (!channel_in_range(channel)) {
        return; // no room for its skip bytes in the image
    }
    fill_guest_bytes(rdram, image, static_cast<uint32_t>(channel), pif::skip);
    const uint32_t at = image + static_cast<uint32_t>(channel);
    const uint32_t crc = game::kit::GuestCall(rdram, ctx).word(PAK_MOTOR_BLOCK).call(__osContAddressCrc).v0;
    guest_put_u8(rdram, at + ram_format::dummy, pif::padding);
    guest_put_u8(rdram, at + ram_format::txsize, ram_format::write_txsize);
    guest_put_u8(rdram, at + ram_format::rxsize, ram_format::write_rxsize);
    guest_put_u8(rdram, at + ram_format::command, CONT_CMD_WRITE_PAK);
    guest_put_u8(rdram, at + ram_format::addrh, static_cast<uint8_t>(PAK_MOTOR_BLOCK >> 3));
    guest_put_u8(rdram, at + ram_format::addrl, static_cast<uint8_t>((PAK_MOTOR_BLOCK << 5) | crc));
    guest_put_u8(rdram, at + ram_format::size, pif::end);
}

TRELIC_FUNC void osMotorInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t queue = args.word(0);
    const uint32_t pfs_address = args.word(1);
    const int32_t channel = args.signed_word(2);
    const game::kit::GuestRecord handle(rdram, pfs_address);

    handle.set_u32(pfs::queue, queue);
    handle.set_s32(pfs::channel, channel);
    handle.set_u8(pfs::activebank, 0xFF);
    handle.set_s32(pfs::status, 0);

    game::kit::GuestStackFrame frame(ctx, ram_format::data_size);
    const uint32_t block = frame.reserve(ram_format::data_size);
    const uint32_t last_byte = block + ram_format::data_size - 1;

    int32_t code = select_motor_pak_bank(rdram, ctx, pfs_address, MOTOR_PROBE_BANK);
    if (code == PFS_ERR_NEW_PACK) {
        code = select_motor_pak_bank(rdram, ctx, pfs_address, MOTOR_ENABLE_BANK);
    }
    if (code == PFS_OK) {
        code = read_probe_block(rdram, ctx, queue, channel, block);
    }
    if (code != PFS_OK) {
        game::kit::return_signed(ctx, code);
        return;
    }
    if (guest_u8(rdram, last_byte) == MOTOR_PROBE_BANK) {
        game::kit::return_signed(ctx, PFS_ERR_DEVICE);
        return;
    }

    code = select_motor_pak_bank(rdram, ctx, pfs_address, MOTOR_ENABLE_BANK);
    code = code == PFS_ERR_NEW_PACK ? PFS_ERR_CONTRFAIL : code;
    if (code == PFS_OK) {
        code = read_probe_block(rdram, ctx, queue, channel, block);
    }
    if (code != PFS_OK) {
        game::kit::return_signed(ctx, code);
        return;
    }
    if (guest_u8(rdram, last_byte) != MOTOR_ENABLE_BANK) {
        game::kit::return_signed(ctx, PFS_ERR_DEVICE);
        return;
    }

    // QUIRK: the status was cleared before this "only once" test, so the motor buffer is rebuilt every time.
    if ((handle.s32(pfs::status) & pfs::PFS_MOTOR_INITIALIZED) == 0) {
        game::kit::GuestCall(rdram, ctx).signed_word(channel).word(motor_image(channel)).call(__osMakeMotorData);
    }
    handle.set_s32(pfs::status, pfs::PFS_MOTOR_INITIALIZED);
    game::kit::return_signed(ctx, PFS_OK);
}

TRELIC_FUNC void __osMotorAccess(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const game::kit::GuestRecord handle(rdram, args.word(0));
    const uint32_t flag = args.word(1);
    const int32_t channel = handle.s32(pfs::channel);
    // MENDED: a channel past the four motor images has never been set up either.
    if ((handle.s32(pfs::status) & pfs::PFS_MOTOR_INITIALIZED) == 0 || !channel_in_range(channel)) {
        game::kit::return_signed(ctx, PFS_ERR_INVALID);
        return;
    }
    const uint32_t queue = handle.u32(pfs::queue);

    si_lock(rdram, ctx);
    const uint32_t image = motor_image(channel);
    game::kit::GuestRecord(rdram, image).set_u32(pif::status_offset, 1);
    const uint32_t at = image + static_cast<uint32_t>(channel);
    fill_guest_bytes(rdram, at + ram_format::data, ram_format::data_size, static_cast<uint8_t>(flag));
    // The pak image no longer holds what a read or write could reuse.
    guest_put_u8(rdram, link_globals::last_command, CONT_CMD_MOTOR);

    si_transfer(rdram, ctx, SI_WRITE, image);
    si_wait(rdram, ctx, queue);
    si_transfer(rdram, ctx, SI_READ, image);
    si_wait(rdram, ctx, queue);

    int32_t code = guest_u8(rdram, at + ram_format::rxsize) & pif::channel_error_mask;
    if (code == 0) {
        const uint8_t expected = flag != 0 ? MOTOR_ON_CRC : MOTOR_OFF_CRC;
        code = guest_u8(rdram, at + ram_format::datacrc) == expected ? PFS_OK : PFS_ERR_CONTRFAIL;
    }
    si_unlock(rdram, ctx);
    game::kit::return_signed(ctx, code);
}

} // namespace pak_motor_cpp
