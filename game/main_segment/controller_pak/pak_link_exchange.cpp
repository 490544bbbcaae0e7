// The SI steps of the link routines.
#include "game/main_segment/controller_pak/pak_link_exchange.h"

#include "game/main_segment/controller_pak/pak_link.h"
#include "game/kit/guest_call.h"
#include "game/main_segment/library_remnants.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "qev/game_calls.h"

namespace game::controller_pak {

// Its end is signalled by an SI event, so a caller follows each transfer with si_wait before using
// the image.
void si_transfer(uint8_t* rdram, trelic_context* ctx, uint32_t direction, uint32_t image) {
    kit::GuestCall(rdram, ctx).word(direction).word(image).call(&qev::si_raw_start_dma);
}

// The zero is a null message address: the message is taken off the queue and its value dropped.
void si_wait(uint8_t* rdram, trelic_context* ctx, uint32_t queue) {
    kit::GuestCall(rdram, ctx).word(queue).word(0).signed_word(pallix::OS_MESG_BLOCK).call(osRecvMesg_trelic);
}

// Pair with si_unlock on every way out.
void si_lock(uint8_t* rdram, trelic_context* ctx) { kit::GuestCall(rdram, ctx).call(&qev::si_get_access); }

void si_unlock(uint8_t* rdram, trelic_context* ctx) { kit::GuestCall(rdram, ctx).call(&qev::si_rel_access); }

// `data` is a guest address, and the guest's result register is narrowed to the CRC's eight bits.
uint8_t data_crc(uint8_t* rdram, trelic_context* ctx, uint32_t data) {
    return static_cast<uint8_t>(kit::GuestCall(rdram, ctx).word(data).call(__osContDataCrc).v0);
}

// bcopy takes the source before the destination, the reverse of memcpy.
void guest_bcopy(uint8_t* rdram, trelic_context* ctx, uint32_t source, uint32_t destination, uint32_t count) {
    kit::GuestCall(rdram, ctx).word(source).word(destination).word(count).call(main_segment::c_library::bcopy);
}

} // namespace game::controller_pak
