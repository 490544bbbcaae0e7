// Entry points of the console library's message-queue and event routines.
#include "pallix/entry_arguments.h"
#include "pallix/events.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"

using namespace pallix::entry;

TRELIC_FUNC void osCreateMesgQueue_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::create_message_queue(rdram, word(rdram, ctx, 0), word(rdram, ctx, 1), signed_word(rdram, ctx, 2));
}

TRELIC_FUNC void osRecvMesg_trelic(uint8_t* rdram, trelic_context* ctx) {
    return_signed(ctx, pallix::receive_message(rdram, word(rdram, ctx, 0), word(rdram, ctx, 1),
                                               signed_word(rdram, ctx, 2)));
}

TRELIC_FUNC void osSendMesg_trelic(uint8_t* rdram, trelic_context* ctx) {
    return_signed(ctx, pallix::send_message(rdram, word(rdram, ctx, 0), word(rdram, ctx, 1),
                                            signed_word(rdram, ctx, 2)));
}

TRELIC_FUNC void osJamMesg_trelic(uint8_t* rdram, trelic_context* ctx) {
    return_signed(ctx, pallix::jam_message(rdram, word(rdram, ctx, 0), word(rdram, ctx, 1),
                                           signed_word(rdram, ctx, 2)));
}

TRELIC_FUNC void osSetEventMesg_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::set_event_message(rdram, word(rdram, ctx, 0), word(rdram, ctx, 1), word(rdram, ctx, 2));
}
