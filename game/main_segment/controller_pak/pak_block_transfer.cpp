// Reads and writes of one 32-byte pak block. The pak PIF image doubles as a cache:
// while the same command goes to the same channel only the address (and, for a
// write, the data) change, and a failed transfer is retried by fetching the
// answers again, never by sending the command again.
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

/// Read-direction transfers after the first one: at most four fetches in all.
constexpr int32_t fetch_retries = 2;

uint32_t command_address(int32_t channel) { return link_globals::pif_ram + static_cast<uint32_t>(channel); }

/// Puts the read or write command for `channel` into the pak image unless it holds it already.
void prepare_block_command(uint8_t* rdram, int32_t channel, uint8_t command) {
    const kit::GuestRecord last_channel(rdram, link_globals::last_channel);
    if (guest_u8(rdram, link_globals::last_command) == command && last_channel.s32(0) == channel) {
        return;
    }
    guest_put_u8(rdram, link_globals::last_command, command);
    last_channel.set_s32(0, channel);

    fill_guest_bytes(rdram, link_globals::pif_ram, static_cast<uint32_t>(channel), pif::skip);
    kit::GuestRecord(rdram, link_globals::pif_ram_status).set_u32(0, 1);

    const uint32_t at = command_address(channel);
    const bool write = command == CONT_CMD_WRITE_PAK;
    guest_put_u8(rdram, at + ram_format::dummy, pif::padding);
    guest_put_u8(rdram, at + ram_format::txsize, write ? ram_format::write_txsize : ram_format::read_txsize);
    guest_put_u8(rdram, at + ram_format::rxsize, write ? ram_format::write_rxsize : ram_format::read_rxsize);
    guest_put_u8(rdram, at + ram_format::command, command);
    guest_put_u8(rdram, at + ram_format::datacrc, 0xFF);
    guest_put_u8(rdram, at + ram_format::size, pif::end);
}

void set_block_address(uint8_t* rdram, trelic_context* ctx, int32_t channel, uint16_t address) {
    const uint32_t crc = kit::GuestCall(rdram, ctx).word(address).call(__osContAddressCrc).v0;
    const uint32_t at = command_address(channel);
    guest_put_u8(rdram, at + ram_format::addrh, static_cast<uint8_t>(address >> 3));
    guest_put_u8(rdram, at + ram_format::addrl, static_cast<uint8_t>((address << 5) | crc));
}

/// One fetch of the answers and its verdict: 1 for a channel error, 0 when the
/// answered CRC is `expected_crc` (or, for a read, the CRC of the answered data),
/// else the status query's non-zero result or 4.
int32_t fetch_and_check(uint8_t* rdram, trelic_context* ctx, uint32_t queue, int32_t channel, bool read,
                        uint8_t expected_crc, uint32_t read_buffer) {
    si_transfer(rdram, ctx, SI_READ, link_globals::pif_ram);
    si_wait(rdram, ctx, queue);

    const uint32_t at = command_address(channel);
    if ((guest_u8(rdram, at + ram_format::rxsize) & pif::channel_error_mask) != 0) {
        return PFS_ERR_NOPACK;
    }
    const uint8_t wanted = read ? data_crc(rdram, ctx, at + ram_format::data) : expected_crc;
    if (guest_u8(rdram, at + ram_format::datacrc) == wanted) {
        if (read) {
            guest_bcopy(rdram, ctx, at + ram_format::data, read_buffer, ram_format::data_size);
        }
        return PFS_OK;
    }
    const int32_t status = static_cast<int32_t>(
        kit::GuestCall(rdram, ctx).word(queue).signed_word(channel).call(__osPfsGetStatus).v0);
    return status != PFS_OK ? status : PFS_ERR_CONTRFAIL;
}

int32_t fetch_with_retries(uint8_t* rdram, trelic_context* ctx, uint32_t queue, int32_t channel, bool read,
                           uint8_t expected_crc, uint32_t read_buffer) {
    int32_t retry = fetch_retries;
    int32_t code;
    do {
        code = fetch_and_check(rdram, ctx, queue, channel, read, expected_crc, read_buffer);
    } while (code == PFS_ERR_CONTRFAIL && retry-- >= 0);
    return code;
}

} // namespace

} // namespace game::controller_pak

namespace pak_block_transfer_cpp {

using namespace game::controller_pak;

TRELIC_FUNC void __osContRamRead(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t queue = args.word(0);
    const int32_t channel = args.signed_word(1);
    const auto address = static_cast<uint16_t>(args.word(2));
    const uint32_t buffer = args.word(3);
    // MENDED: a channel without room in the image would write past it into other globals.
    if (!channel_in_range(channel)) {
        game::kit::return_signed(ctx, PFS_ERR_INVALID);
        return;
    }

    si_lock(rdram, ctx);
    prepare_block_command(rdram, channel, CONT_CMD_READ_PAK);
    set_block_address(rdram, ctx, channel, address);
    si_transfer(rdram, ctx, SI_WRITE, link_globals::pif_ram);
    si_wait(rdram, ctx, queue);
    const int32_t code = fetch_with_retries(rdram, ctx, queue, channel, true, 0, buffer);
    si_unlock(rdram, ctx);
    game::kit::return_signed(ctx, code);
}

TRELIC_FUNC void __osContRamWrite(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t queue = args.word(0);
    const int32_t channel = args.signed_word(1);
    const auto address = static_cast<uint16_t>(args.word(2));
    const uint32_t buffer = args.word(3);
    const int32_t force = args.signed_word(4);
    // The pak id copies are written only on purpose.
    if (force != 1 && address >= PAK_PROTECTED_FIRST_BLOCK && address <= PAK_PROTECTED_LAST_BLOCK) {
        game::kit::return_signed(ctx, PFS_OK);
        return;
    }
    if (!channel_in_range(channel)) {
        game::kit::return_signed(ctx, PFS_ERR_INVALID);
        return;
    }

    si_lock(rdram, ctx);
    prepare_block_command(rdram, channel, CONT_CMD_WRITE_PAK);
    set_block_address(rdram, ctx, channel, address);
    guest_bcopy(rdram, ctx, buffer, link_globals::pif_ram + static_cast<uint32_t>(channel) + ram_format::data,
                ram_format::data_size);
    si_transfer(rdram, ctx, SI_WRITE, link_globals::pif_ram);
    const uint8_t crc = data_crc(rdram, ctx, buffer);
    si_wait(rdram, ctx, queue);
    const int32_t code = fetch_with_retries(rdram, ctx, queue, channel, false, crc, 0);
    si_unlock(rdram, ctx);
    game::kit::return_signed(ctx, code);
}

TRELIC_FUNC void __osPfsSelectBank(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const game::kit::GuestRecord handle(rdram, args.word(0));
    const auto bank = static_cast<uint8_t>(args.word(1));

    game::kit::GuestStackFrame frame(ctx, ram_format::data_size);
    const uint32_t block = frame.reserve(ram_format::data_size);
    fill_guest_bytes(rdram, block, ram_format::data_size, bank);
    const int32_t code = static_cast<int32_t>(game::kit::GuestCall(rdram, ctx)
                                                  .word(handle.u32(pfs::queue))
                                                  .signed_word(handle.s32(pfs::channel))
                                                  .word(PAK_BANK_SELECT_BLOCK)
                                                  .word(block)
                                                  .word(0)
                                                  .call(__osContRamWrite)
                                                  .v0);
    if (code == PFS_OK) {
        handle.set_u8(pfs::activebank, bank);
    }
    game::kit::return_signed(ctx, code);
}

} // namespace pak_block_transfer_cpp
