// Entry points of the console library's message-queue and event routines.
#include "pallix/entry_arguments.h"
#include "pallix/events.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"

// The slot count is read as signed because the ring arithmetic behind it is signed. No result is
// written for the guest.
TRELIC_FUNC void osCreateMesgQueue_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::create_message_queue(rdram, pallix::entry::word(rdram, ctx, 0), pallix::entry::word(rdram, ctx, 1),
                                 pallix::entry::signed_word(rdram, ctx, 2));
}

// Returns 0 once a message is taken, or -1 when the queue is empty and the flag is not
// OS_MESG_BLOCK. With a zero output address the message is still removed, but stored nowhere.
TRELIC_FUNC void osRecvMesg_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::entry::return_signed(ctx, pallix::receive_message(rdram, pallix::entry::word(rdram, ctx, 0),
                                                              pallix::entry::word(rdram, ctx, 1),
                                                              pallix::entry::signed_word(rdram, ctx, 2)));
}

// On a game thread, -1 means the queue was full and the flag did not ask to block. On any other
// host thread the result is 0 even though delivery is still to come.
TRELIC_FUNC void osSendMesg_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::entry::return_signed(ctx, pallix::send_message(rdram, pallix::entry::word(rdram, ctx, 0),
                                                           pallix::entry::word(rdram, ctx, 1),
                                                           pallix::entry::signed_word(rdram, ctx, 2)));
}

// Results are those of a send, but the message goes ahead of the oldest one: with `first` at 0 in
// a ring of 8, it lands in slot 7 and is received next.
TRELIC_FUNC void osJamMesg_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::entry::return_signed(ctx, pallix::jam_message(rdram, pallix::entry::word(rdram, ctx, 0),
                                                          pallix::entry::word(rdram, ctx, 1),
                                                          pallix::entry::signed_word(rdram, ctx, 2)));
}

TRELIC_FUNC void osSetEventMesg_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::set_event_message(rdram, pallix::entry::word(rdram, ctx, 0), pallix::entry::word(rdram, ctx, 1),
                              pallix::entry::word(rdram, ctx, 2));
}
