/*
 * Turns each engine service into one guest call: a wrapper lays out its arguments in the order the
 * routine takes them, calls the entry in engine_service_routines and hands back v0 where there is
 * a result. Nothing is remembered between calls, so matching an acquire with its release, or an
 * open with its close, is left to the caller. Every wrapper overwrites at least a0, so a routine
 * must take its own register arguments before using one.
 */
#include "game/kit/engine_services.h"

namespace game::kit {

void register_module(uint8_t* rdram, trelic_context* ctx, uint32_t block) {
    GuestCall(rdram, ctx).word(block).call(engine_service_routines.module_register);
}

uint32_t acquire_module(uint8_t* rdram, trelic_context* ctx, uint32_t tag) {
    return GuestCall(rdram, ctx).word(tag).call(engine_service_routines.module_acquire).v0;
}

void release_module(uint8_t* rdram, trelic_context* ctx, uint32_t tag) {
    GuestCall(rdram, ctx).word(tag).call(engine_service_routines.module_release);
}

// parameter_get is a host function pointer, so this picks the GuestCall::call overload that skips
// LOOKUP_FUNC, unlike the wrappers that pass a guest address.
uint32_t engine_parameter_block(uint8_t* rdram, trelic_context* ctx, int32_t key) {
    return GuestCall(rdram, ctx).signed_word(key).call(engine_service_routines.parameter_get).v0;
}

uint32_t engine_heap_allocate(uint8_t* rdram, trelic_context* ctx, uint32_t bytes) {
    return GuestCall(rdram, ctx).word(bytes).call(engine_service_routines.heap_allocate).v0;
}

uint32_t engine_heap_allocate_aligned(uint8_t* rdram, trelic_context* ctx, uint32_t bytes, uint32_t alignment) {
    return GuestCall(rdram, ctx).word(bytes).word(alignment).call(engine_service_routines.heap_allocate_aligned).v0;
}

void engine_heap_free(uint8_t* rdram, trelic_context* ctx, uint32_t block) {
    GuestCall(rdram, ctx).word(block).call(engine_service_routines.heap_free);
}

// The byte widens without sign: 0xFF reaches a1 as 0x000000FF.
void engine_fill_memory(uint8_t* rdram, trelic_context* ctx, uint32_t address, uint8_t value, uint32_t count) {
    GuestCall(rdram, ctx).word(address).word(value).word(count).call(engine_service_routines.fill_memory);
}

// CallResult holds v0 unsigned, so the cast is what turns 0xFFFFFFFF back into the -1 that callers
// test for.
int32_t engine_file_open(uint8_t* rdram, trelic_context* ctx, uint32_t location) {
    return static_cast<int32_t>(GuestCall(rdram, ctx).word(location).call(engine_service_routines.file_open).v0);
}

// The size word goes before the data word. Both are plain guest addresses, so swapping them would
// still compile and would store each result in the other's place.
uint32_t engine_file_read_chunk(uint8_t* rdram, trelic_context* ctx, int32_t handle, uint32_t size_word,
                                uint32_t data_word, uint32_t flags) {
    return GuestCall(rdram, ctx)
        .signed_word(handle)
        .word(size_word)
        .word(data_word)
        .word(flags)
        .call(engine_service_routines.file_read_chunk)
        .v0;
}

void engine_file_close(uint8_t* rdram, trelic_context* ctx, int32_t handle) {
    GuestCall(rdram, ctx).signed_word(handle).call(engine_service_routines.file_close);
}

void engine_cursor_read(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t cursor_word,
                        uint32_t bytes) {
    GuestCall(rdram, ctx).word(destination).word(cursor_word).word(bytes).call(engine_service_routines.cursor_read);
}

uint32_t engine_asset_get(uint8_t* rdram, trelic_context* ctx, uint32_t type, uint32_t id) {
    return GuestCall(rdram, ctx).word(type).word(id).call(engine_service_routines.asset_get).v0;
}

uint32_t engine_asset_acquire(uint8_t* rdram, trelic_context* ctx, uint32_t type, uint32_t id) {
    return GuestCall(rdram, ctx).word(type).word(id).call(engine_service_routines.asset_acquire).v0;
}

} // namespace game::kit
