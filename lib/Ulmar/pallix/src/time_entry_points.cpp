// Entry points of the console library's time and timer routines.
#include "pallix/entry_arguments.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/time.h"
#include "pallix/timers.h"

TRELIC_FUNC void osGetCount_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::entry::return_unsigned(ctx, pallix::get_count());
}

TRELIC_FUNC void osGetTime_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::entry::return_doubleword(ctx, pallix::get_time());
}

TRELIC_FUNC void osSetTime_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::set_time(pallix::entry::doubleword(rdram, ctx, 0));
}

// osSetTimer(t, countdown, interval, mq, msg): the 64-bit countdown takes the
// aligned pair a2:a3 (a1 is padding), the interval the stack pair sp+16:sp+20.
TRELIC_FUNC void osSetTimer_trelic(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t timer = pallix::entry::word(rdram, ctx, 0);
    const uint64_t countdown = pallix::entry::doubleword(rdram, ctx, 2);
    const uint64_t interval = pallix::entry::doubleword(rdram, ctx, 4);
    const uint32_t mq = pallix::entry::word(rdram, ctx, 6);
    const uint32_t msg = pallix::entry::word(rdram, ctx, 7);
    pallix::entry::return_signed(ctx, pallix::set_timer(rdram, timer, countdown, interval, mq, msg));
}

TRELIC_FUNC void osStopTimer_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::entry::return_signed(ctx, pallix::stop_timer(pallix::entry::word(rdram, ctx, 0)));
}
