// Entry points of the console library's thread routines.
#include "pallix/entry_arguments.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/threads.h"

// Returns once the new host thread is set up and parked. Its guest code does not run until the
// thread is started.
TRELIC_FUNC void osCreateThread_trelic(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t thread = pallix::entry::word(rdram, ctx, 0);
    const int32_t id = pallix::entry::signed_word(rdram, ctx, 1);
    const uint32_t entry = pallix::entry::word(rdram, ctx, 2);
    const uint32_t arg = pallix::entry::word(rdram, ctx, 3);
    // Passed on as given: create_thread itself lowers it by 16 before storing it in the thread
    // record.
    const uint32_t stack_pointer = pallix::entry::word(rdram, ctx, 4);
    const int32_t priority = pallix::entry::signed_word(rdram, ctx, 5);
    pallix::create_thread(rdram, thread, id, entry, arg, stack_pointer, priority);
}

// Called from boot code, which has no current guest thread, this starts the thread at once. Called
// from a guest thread, it puts the new one on the run queue and may switch to it before returning.
TRELIC_FUNC void osStartThread_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::start_thread(rdram, pallix::entry::word(rdram, ctx, 0));
}

// Zero means the caller, which then gives up the processor without joining a queue, so another
// thread has to start it again.
TRELIC_FUNC void osStopThread_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::stop_thread(rdram, pallix::entry::word(rdram, ctx, 0));
}

// With zero or the caller's own address this does not return, because the calling thread ends
// inside it.
TRELIC_FUNC void osDestroyThread_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::destroy_thread(rdram, pallix::entry::word(rdram, ctx, 0));
}

// Zero means the caller. The change can lead to a thread switch before the call returns.
TRELIC_FUNC void osSetThreadPri_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::set_thread_priority(rdram, pallix::entry::word(rdram, ctx, 0), pallix::entry::signed_word(rdram, ctx, 1));
}

TRELIC_FUNC void osGetThreadPri_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::entry::return_signed(ctx, pallix::get_thread_priority(rdram, pallix::entry::word(rdram, ctx, 0)));
}

TRELIC_FUNC void osGetThreadId_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::entry::return_signed(ctx, pallix::get_thread_id(rdram, pallix::entry::word(rdram, ctx, 0)));
}
