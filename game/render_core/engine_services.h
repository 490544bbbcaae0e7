#pragma once
// The main segment's services as the render core's modules call them: module
// acquisition, the engine heap and the parameter table; and a call of another
// module's export slot through the handle the caller keeps in its own data.
#include <cstdint>
#include <initializer_list>

#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "trelic/abi.h"

namespace game::render_core {

uint32_t acquire_module(uint8_t* rdram, trelic_context* ctx, uint32_t tag);
void release_module(uint8_t* rdram, trelic_context* ctx, uint32_t tag);
/// The word registered for an engine parameter key: a block address, or 0.
uint32_t engine_parameter(uint8_t* rdram, trelic_context* ctx, int32_t key);
uint32_t heap_alloc(uint8_t* rdram, trelic_context* ctx, uint32_t bytes);
uint32_t heap_alloc_aligned(uint8_t* rdram, trelic_context* ctx, uint32_t bytes, uint32_t alignment);
void heap_free(uint8_t* rdram, trelic_context* ctx, uint32_t block);
void heap_fill(uint8_t* rdram, trelic_context* ctx, uint32_t address, uint8_t value, uint32_t count);

/// Export slot `slot` of the module whose handle is the word at `handle_word`, with
/// word arguments.
inline kit::CallResult call_slot(uint8_t* rdram, trelic_context* ctx, uint32_t handle_word, uint32_t slot,
                                 std::initializer_list<uint32_t> arguments = {}) {
    kit::GuestCall call(rdram, ctx);
    for (const uint32_t argument : arguments) {
        call.word(argument);
    }
    return call.call_export(kit::guest_word(rdram, handle_word), slot);
}

} // namespace game::render_core
