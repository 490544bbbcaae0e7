// Entry points of the console library's interrupt routines, kept per host thread
// (so per guest thread), and of its address translation.
#include "pallix/entry_arguments.h"
#include "pallix/interrupts.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/thread_state.h"

TRELIC_FUNC void osSetIntMask_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::HostThreadState& state = pallix::host_thread_state();
    const int32_t old_mask = state.interrupt_mask;
    // The old mask is read before this overwrites it, so the game can put it back later.
    state.interrupt_mask = pallix::entry::signed_word(rdram, ctx, 0);
    pallix::entry::return_signed(ctx, old_mask);
}

// Returning the previous state lets pairs nest: an inner disable returns 0, and restoring 0 keeps
// interrupts off until the outer restore.
TRELIC_FUNC void __osDisableInt_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::HostThreadState& state = pallix::host_thread_state();
    const uint8_t was_enabled = state.interrupts_enabled;
    state.interrupts_enabled = 0;
    pallix::entry::return_unsigned(ctx, was_enabled);
}

TRELIC_FUNC void __osRestoreInt_trelic(uint8_t* rdram, trelic_context* ctx) {
    // Any nonzero word is stored as 1.
    pallix::host_thread_state().interrupts_enabled = pallix::entry::word(rdram, ctx, 0) != 0 ? 1 : 0;
}

// 0x80001000 and 0xA0001000 both become 0x1000; addresses outside those two segments come back
// unchanged.
TRELIC_FUNC void osVirtualToPhysical_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::entry::return_unsigned(ctx, pallix::virtual_to_physical(pallix::entry::word(rdram, ctx, 0)));
}
