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

void engine_fill_memory(uint8_t* rdram, trelic_context* ctx, uint32_t address, uint8_t value, uint32_t count) {
    GuestCall(rdram, ctx).word(address).word(value).word(count).call(engine_service_routines.fill_memory);
}

uint32_t engine_asset_get(uint8_t* rdram, trelic_context* ctx, uint32_t type, uint32_t id) {
    return GuestCall(rdram, ctx).word(type).word(id).call(engine_service_routines.asset_get).v0;
}

void engine_copy_memory(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source, uint32_t count) {
    GuestCall(rdram, ctx).word(destination).word(source).word(count).call(engine_service_routines.copy_memory);
}

uint32_t engine_asset_acquire(uint8_t* rdram, trelic_context* ctx, uint32_t type, uint32_t id) {
    return GuestCall(rdram, ctx).word(type).word(id).call(engine_service_routines.asset_acquire).v0;
}

void engine_asset_release(uint8_t* rdram, trelic_context* ctx, uint32_t type, uint32_t id) {
    GuestCall(rdram, ctx).word(type).word(id).call(engine_service_routines.asset_release);
}

uint32_t engine_asset_count(uint8_t* rdram, trelic_context* ctx, uint32_t type) {
    return GuestCall(rdram, ctx).word(type).call(engine_service_routines.asset_count).v0;
}

int32_t engine_asset_lookup_type(uint8_t* rdram, trelic_context* ctx, uint32_t type) {
    return static_cast<int32_t>(GuestCall(rdram, ctx).word(type).call(engine_service_routines.asset_lookup_type).v0);
}

uint32_t engine_asset_location(uint8_t* rdram, trelic_context* ctx, uint32_t type, uint32_t id) {
    return GuestCall(rdram, ctx).word(type).word(id).call(engine_service_routines.asset_location).v0;
}

uint32_t engine_asset_ref_count(uint8_t* rdram, trelic_context* ctx, uint32_t type, uint32_t id) {
    return GuestCall(rdram, ctx).word(type).word(id).call(engine_service_routines.asset_ref_count).v0 & 0xFFFFu;
}

int32_t engine_file_open(uint8_t* rdram, trelic_context* ctx, uint32_t location) {
    return static_cast<int32_t>(GuestCall(rdram, ctx).word(location).call(engine_service_routines.file_open).v0);
}

void engine_file_close(uint8_t* rdram, trelic_context* ctx, int32_t handle) {
    GuestCall(rdram, ctx).signed_word(handle).call(engine_service_routines.file_close);
}

uint32_t engine_file_next_chunk(uint8_t* rdram, trelic_context* ctx, int32_t handle, uint32_t size_word,
                                uint32_t location_word) {
    return GuestCall(rdram, ctx)
        .signed_word(handle)
        .word(size_word)
        .word(location_word)
        .call(engine_service_routines.file_next_chunk)
        .v0;
}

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

void engine_cursor_read(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t cursor_word,
                        uint32_t size) {
    GuestCall(rdram, ctx).word(destination).word(cursor_word).word(size).call(engine_service_routines.cursor_read);
}

uint32_t engine_file_size(uint8_t* rdram, trelic_context* ctx, int32_t file) {
    return GuestCall(rdram, ctx).signed_word(file).call(engine_service_routines.file_size).v0;
}

uint32_t engine_file_form_type(uint8_t* rdram, trelic_context* ctx, int32_t file) {
    return GuestCall(rdram, ctx).signed_word(file).call(engine_service_routines.file_form_type).v0;
}

bool engine_file_find_chunk(uint8_t* rdram, trelic_context* ctx, int32_t file, uint32_t size_word,
                            uint32_t address_word, uint32_t tag, uint32_t n) {
    return GuestCall(rdram, ctx)
               .signed_word(file)
               .word(size_word)
               .word(address_word)
               .word(tag)
               .word(n)
               .call(engine_service_routines.file_find_chunk)
               .v0 != 0;
}

int32_t engine_profile_add(uint8_t* rdram, trelic_context* ctx, uint32_t name) {
    return static_cast<int32_t>(GuestCall(rdram, ctx).word(name).call(engine_service_routines.profile_add).v0);
}

} // namespace game::kit
