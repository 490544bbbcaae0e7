// The engine's ROM DMA: one transfer with the engine's one request record, waited
// for before returning, so engine ROM reads never overlap.
#include "game/main_segment/memory_copy.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/main_segment/boot.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "trelic/pi.h"
#include "qev/translated_function.h"

namespace game::main_segment {

namespace {
constexpr uint32_t pi_priority = 0;
constexpr uint32_t pi_direction_read = 0;
} // namespace

} // namespace game::main_segment

namespace rom_dma_cpp {

using namespace game::main_segment;

TRELIC_FUNC void qzRomDmaWait(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    if ((args.word(0) & 0xFFu) != 0) {
        return;
    }
    // The completion message itself carries nothing the engine needs.
    game::kit::GuestCall(rdram, ctx)
        .word(boot::dma_queue)
        .word(0)
        .signed_word(pallix::OS_MESG_BLOCK)
        .call(osRecvMesg_trelic);
}

TRELIC_FUNC void qzRomDma(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t destination = args.word(0);
    const uint32_t source = args.word(1);
    uint32_t length = args.word(2);
    if (destination % rom_dma::destination_alignment != 0 || (source & 1u) != 0 || length > rom_dma::max_length) {
        return;
    }
    // The PI moves halfwords.
    length += length & 1u;
    game::kit::GuestCall(rdram, ctx)
        .word(rom_dma::request)
        .word(pi_priority)
        .word(pi_direction_read)
        .word(source)
        .word(destination)
        .word(length)
        .word(boot::dma_queue)
        .call(osPiStartDma_trelic);
    game::kit::GuestCall(rdram, ctx).word(0).call(qzRomDmaWait);
}

} // namespace rom_dma_cpp
