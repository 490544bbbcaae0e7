// Entry points of the console library's RSP task routines.
#include "pallix/entry_arguments.h"
#include "pallix/gfx.h"
#include "pallix/libultra_entry_points.h"

TRELIC_FUNC void osSpTaskLoad_trelic(uint8_t* rdram, trelic_context* ctx) {
    // Nothing to load: osSpTaskStartGo hands over the whole task.
}

TRELIC_FUNC void osSpTaskStartGo_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::submit_rsp_task(rdram, pallix::entry::word(rdram, ctx, 0));
}
