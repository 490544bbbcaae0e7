// Entry points of the console library's thread routines.
#include "pallix/entry_arguments.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/threads.h"

using namespace pallix::entry;

TRELIC_FUNC void osCreateThread_trelic(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t thread = word(rdram, ctx, 0);
    const int32_t id = signed_word(rdram, ctx, 1);
    const uint32_t entry = word(rdram, ctx, 2);
    const uint32_t arg = word(rdram, ctx, 3);
    const uint32_t stack_pointer = word(rdram, ctx, 4);
    const int32_t priority = signed_word(rdram, ctx, 5);
    pallix::create_thread(rdram, thread, id, entry, arg, stack_pointer, priority);
}

TRELIC_FUNC void osStartThread_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::start_thread(rdram, word(rdram, ctx, 0));
}

TRELIC_FUNC void osStopThread_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::stop_thread(rdram, word(rdram, ctx, 0));
}

TRELIC_FUNC void osDestroyThread_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::destroy_thread(rdram, word(rdram, ctx, 0));
}

TRELIC_FUNC void osSetThreadPri_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::set_thread_priority(rdram, word(rdram, ctx, 0), signed_word(rdram, ctx, 1));
}

TRELIC_FUNC void osGetThreadPri_trelic(uint8_t* rdram, trelic_context* ctx) {
    return_signed(ctx, pallix::get_thread_priority(rdram, word(rdram, ctx, 0)));
}

TRELIC_FUNC void osGetThreadId_trelic(uint8_t* rdram, trelic_context* ctx) {
    return_signed(ctx, pallix::get_thread_id(rdram, word(rdram, ctx, 0)));
}
