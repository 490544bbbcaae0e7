// Status queries over the pak PIF image: the one-channel query that tells a failed
// transfer apart from a pulled or missing pak, and the all-channel presence query.
// Each builder marks the image as no longer holding a read or write block.
#include "game/main_segment/controller_pak/pak_link.h"

#include <algorithm>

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

/// Rounds of the presence query while some channel reports an address CRC error.
constexpr int32_t presence_rounds = 3;

/// Channels the all-channel query covers: the game's controller count, which the
/// PIF image and the callers' status arrays have room for only up to four of.
uint32_t scanned_channels(uint8_t* rdram) {
    return std::min<uint32_t>(guest_u8(rdram, link_globals::max_controllers), max_channels);
}

/// Decodes one status answer whose lead byte is at `answer` (rxsize at `rxsize_offset`).
/// Returns false for a channel error; the record's other fields then stay as they were.
bool decode_status(uint8_t* rdram, uint32_t answer, uint32_t rxsize_offset, uint32_t typeh_offset,
                   uint32_t record) {
    const kit::GuestRecord status(rdram, record);
    const uint8_t error = guest_u8(rdram, answer + rxsize_offset) & pif::channel_error_mask;
    status.set_u8(cont_status::errno_, static_cast<uint8_t>(error >> 4));
    if (error != 0) {
        return false;
    }
    const uint8_t typeh = guest_u8(rdram, answer + typeh_offset);
    const uint8_t typel = guest_u8(rdram, answer + typeh_offset + 1);
    status.set_u16(cont_status::type, static_cast<uint16_t>((typel << 8) | typeh));
    status.set_u8(cont_status::status, guest_u8(rdram, answer + typeh_offset + 2));
    return true;
}

void exchange(uint8_t* rdram, trelic_context* ctx, uint32_t queue) {
    si_transfer(rdram, ctx, SI_WRITE, link_globals::pif_ram);
    si_wait(rdram, ctx, queue);
    si_transfer(rdram, ctx, SI_READ, link_globals::pif_ram);
    si_wait(rdram, ctx, queue);
}

} // namespace

} // namespace game::controller_pak

namespace pak_status_queries_cpp {

using namespace game::controller_pak;

TRELIC_FUNC void __osPfsRequestOneChannel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t channel = game::kit::Arguments(rdram, ctx).signed_word(0);
    if (!channel_in_range(channel)) {
        return; // no room for its skip bytes in the image
    }
    guest_put_u8(rdram, link_globals::last_command, CONT_CMD_REQUEST_STATUS);
    game::kit::GuestRecord(rdram, link_globals::pif_ram_status).set_u32(0, 1);
    fill_guest_bytes(rdram, link_globals::pif_ram, static_cast<uint32_t>(channel), pif::skip);
    const uint32_t at = link_globals::pif_ram + static_cast<uint32_t>(channel);
    guest_put_u8(rdram, at + request_format_short::txsize, 1);
    guest_put_u8(rdram, at + request_format_short::rxsize, 3);
    guest_put_u8(rdram, at + request_format_short::command, CONT_CMD_REQUEST_STATUS);
    guest_put_u8(rdram, at + request_format_short::typeh, 0xFF);
    guest_put_u8(rdram, at + request_format_short::typel, 0xFF);
    guest_put_u8(rdram, at + request_format_short::status, 0xFF);
    guest_put_u8(rdram, at + request_format_short::size, pif::end);
}

TRELIC_FUNC void __osPfsGetOneChannelData(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t channel = args.signed_word(0);
    const uint32_t record = args.word(1);
    if (!channel_in_range(channel)) {
        return;
    }
    decode_status(rdram, link_globals::pif_ram + static_cast<uint32_t>(channel), request_format_short::rxsize,
                  request_format_short::typeh, record);
}

TRELIC_FUNC void __osPfsGetStatus(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t queue = args.word(0);
    const int32_t channel = args.signed_word(1);
    if (!channel_in_range(channel)) {
        game::kit::return_signed(ctx, PFS_ERR_INVALID);
        return;
    }

    // Whatever the pak answers, the inode page cached before may no longer be its own.
    guest_put_u8(rdram, link_globals::inode_cache_bank, INODE_CACHE_INVALID_BANK);
    game::kit::GuestCall(rdram, ctx).signed_word(channel).call(__osPfsRequestOneChannel);
    exchange(rdram, ctx, queue);

    // A cleared record: a channel that did not answer leaves type and status unread.
    game::kit::GuestStackFrame frame(ctx, cont_status::size);
    const uint32_t record = frame.reserve(cont_status::size);
    fill_guest_bytes(rdram, record, cont_status::size, 0);
    game::kit::GuestCall(rdram, ctx).signed_word(channel).word(record).call(__osPfsGetOneChannelData);

    const game::kit::GuestRecord status(rdram, record);
    const uint8_t bits = status.u8(cont_status::status);
    int32_t code = PFS_OK;
    if ((bits & CONT_CARD_ON) != 0 && (bits & CONT_CARD_PULL) != 0) {
        code = PFS_ERR_NEW_PACK;
    } else if (status.u8(cont_status::errno_) != 0 || (bits & CONT_CARD_ON) == 0) {
        code = PFS_ERR_NOPACK;
    } else if ((bits & CONT_ADDR_CRC_ER) != 0) {
        code = PFS_ERR_CONTRFAIL;
    }
    game::kit::return_signed(ctx, code);
}

TRELIC_FUNC void __osPfsRequestData(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto command = static_cast<uint8_t>(game::kit::Arguments(rdram, ctx).word(0));
    guest_put_u8(rdram, link_globals::last_command, command);
    game::kit::GuestRecord(rdram, link_globals::pif_ram_status).set_u32(0, 1);
    const uint32_t channels = scanned_channels(rdram);
    uint32_t at = link_globals::pif_ram;
    for (uint32_t channel = 0; channel < channels; ++channel, at += request_format::size) {
        guest_put_u8(rdram, at + request_format::dummy, 0xFF);
        guest_put_u8(rdram, at + request_format::txsize, 1);
        guest_put_u8(rdram, at + request_format::rxsize, 3);
        guest_put_u8(rdram, at + request_format::command, command);
        guest_put_u8(rdram, at + request_format::typeh, 0xFF);
        guest_put_u8(rdram, at + request_format::typel, 0xFF);
        guest_put_u8(rdram, at + request_format::status, 0xFF);
        guest_put_u8(rdram, at + request_format::dummy1, 0xFF);
    }
    guest_put_u8(rdram, at, pif::end);
}

TRELIC_FUNC void __osPfsGetInitData(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t pattern_out = args.word(0);
    const uint32_t records = args.word(1);
    uint8_t pattern = 0;
    const uint32_t channels = scanned_channels(rdram);
    for (uint32_t channel = 0; channel < channels; ++channel) {
        if (decode_status(rdram, link_globals::pif_ram + request_format::size * channel, request_format::rxsize,
                          request_format::typeh, records + cont_status::size * channel)) {
            pattern |= static_cast<uint8_t>(1u << channel);
        }
    }
    guest_put_u8(rdram, pattern_out, pattern);
}

TRELIC_FUNC void osPfsIsPlug(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t queue = args.word(0);
    const uint32_t pattern_out = args.word(1);

    game::kit::GuestStackFrame frame(ctx, 4 + cont_status::size * max_channels);
    const uint32_t answered = frame.reserve(4);
    const uint32_t records = frame.reserve(cont_status::size * max_channels);
    // Cleared, so the scan never reads a status that no answer wrote.
    fill_guest_bytes(rdram, records, cont_status::size * max_channels, 0);

    si_lock(rdram, ctx);
    int32_t count = presence_rounds;
    do {
        game::kit::GuestCall(rdram, ctx).word(CONT_CMD_REQUEST_STATUS).call(__osPfsRequestData);
        exchange(rdram, ctx, queue);
        game::kit::GuestCall(rdram, ctx).word(answered).word(records).call(__osPfsGetInitData);
        bool found = false;
        for (uint32_t channel = 0; channel < scanned_channels(rdram); ++channel) {
            const uint8_t status = guest_u8(rdram, records + cont_status::size * channel + cont_status::status);
            if ((status & CONT_ADDR_CRC_ER) == 0) {
                --count;
                found = true;
                break;
            }
        }
        if (!found) {
            count = 0;
        }
    } while (count > 0);

    uint8_t bits = 0;
    for (uint32_t channel = 0; channel < scanned_channels(rdram); ++channel) {
        const game::kit::GuestRecord status(rdram, records + cont_status::size * channel);
        if (status.u8(cont_status::errno_) == 0 && (status.u8(cont_status::status) & CONT_CARD_ON) != 0) {
            bits |= static_cast<uint8_t>(1u << channel);
        }
    }
    si_unlock(rdram, ctx);
    guest_put_u8(rdram, pattern_out, bits);
    game::kit::return_signed(ctx, PFS_OK);
}

} // namespace pak_status_queries_cpp
