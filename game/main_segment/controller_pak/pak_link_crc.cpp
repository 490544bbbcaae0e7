// The two CRCs of the pak link: a CRC-5 over a block address (x^5 + x^4 + x^2 + 1)
// and a CRC-8 over 32 data bytes (x^8 + x^7 + x^2 + 1), both bit by bit with the
// message followed by as many zero bits as the CRC is wide, as the PIF checks them.
// The data CRC is the one the port's PIF answers with, so both take it from the
// console-library layer's one implementation.
#include "game/main_segment/controller_pak/pak_link.h"

#include <array>

#include "game/main_segment/controller_pak/pak_link_exchange.h"
#include "game/main_segment/controller_pak/pak_results.h"
#include "game/kit/guest_arguments.h"
#include "pallix/pak_data_crc.h"
#include "qev/translated_function.h"

namespace pak_link_crc_cpp {

using game::kit::guest_u8;

namespace {

constexpr uint32_t address_top_bit = 0x400;
constexpr uint32_t address_crc_carry = 0x20;
constexpr uint32_t address_crc_poly = 0x15;
constexpr uint32_t address_crc_bits = 5;

} // namespace

TRELIC_FUNC void __osContAddressCrc(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = game::kit::Arguments(rdram, ctx).word(0) & 0xFFFF;
    uint32_t r = 0;
    for (uint32_t mask = address_top_bit; mask != 0; mask >>= 1) {
        r <<= 1;
        if ((address & mask) != 0) {
            // The incoming 1 bit and the polynomial's low bit cancel: 0x14 instead of 0x15.
            r = (r & address_crc_carry) != 0 ? r ^ (address_crc_poly - 1) : r + 1;
        } else if ((r & address_crc_carry) != 0) {
            r ^= address_crc_poly;
        }
    }
    for (uint32_t i = 0; i < address_crc_bits; ++i) {
        r <<= 1;
        if ((r & address_crc_carry) != 0) {
            r ^= address_crc_poly;
        }
    }
    game::kit::return_unsigned(ctx, r & 0x1F);
}

TRELIC_FUNC void __osContDataCrc(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t data = game::kit::Arguments(rdram, ctx).word(0);
    std::array<uint8_t, game::controller_pak::ram_format::data_size> bytes{};
    for (uint32_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = guest_u8(rdram, data + i);
    }
    game::kit::return_unsigned(ctx, pallix::pak_data_crc(bytes.data()));
}

} // namespace pak_link_crc_cpp
