// Entry points of the console library's start-up and query routines, and the
// shared ones of routines that have nothing to do on the host.
#include "pallix/entry_arguments.h"
#include "pallix/libultra_entry_points.h"
#include "trelic/rdram.h"

TRELIC_FUNC void osInitialize_trelic(uint8_t* rdram, trelic_context* ctx) {
    // The runtime has set the machine up before the game's boot code runs.
}

TRELIC_FUNC void osGetMemSize_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::entry::return_unsigned(ctx, trelic::console_memory_size);
}

TRELIC_FUNC void noop_entry_trelic(uint8_t* rdram, trelic_context* ctx) {}

TRELIC_FUNC void zero_entry_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::entry::return_signed(ctx, 0);
}
