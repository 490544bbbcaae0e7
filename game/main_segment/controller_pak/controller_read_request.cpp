// The controller read request: one buttons-and-stick read per controller, the
// answer bytes preset to 0xFF.
#include "game/main_segment/controller_pak/pak_link.h"

#include <algorithm>

#include "game/main_segment/controller_pak/pak_link_exchange.h"
#include "game/main_segment/controller_pak/pak_results.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace controller_read_request_cpp {

using game::kit::fill_guest_bytes;
using game::kit::guest_put_u8;
using game::kit::guest_u8;

namespace {

constexpr uint8_t read_request_block[] = {0xFF, 0x01, 0x04, game::controller_pak::CONT_CMD_READ_BUTTON,
                                          0xFF, 0xFF, 0xFF, 0xFF};

} // namespace

using namespace game::controller_pak;

TRELIC_FUNC void osContBuildReadRequest(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    fill_guest_bytes(rdram, link_globals::read_request, pif::size, 0);
    game::kit::GuestRecord(rdram, link_globals::read_request).set_u32(pif::status_offset, 1);
    // Only the four controllers have room in the request.
    const uint32_t controllers = std::min<uint32_t>(guest_u8(rdram, link_globals::max_controllers), max_channels);
    uint32_t at = link_globals::read_request;
    for (uint32_t c = 0; c < controllers; ++c) {
        for (uint8_t value : read_request_block) {
            guest_put_u8(rdram, at++, value);
        }
    }
    guest_put_u8(rdram, at, pif::end);
}

} // namespace controller_read_request_cpp
