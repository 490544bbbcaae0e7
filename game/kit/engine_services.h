#pragma once
// The main segment's services as every module calls them: module acquisition and
// release, the engine parameter table, the engine heap and its byte fill; and the
// call of another module's export slot through the handle a module keeps in a guest
// word. The routines behind them belong to the main segment, which tells the kit
// where they stand (engine_service_routines), so the kit depends on nothing of it.
// Each is called by its guest address, so a routine patched at its entry is honoured.
#include <cstdint>
#include <initializer_list>

#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "trelic/abi.h"

namespace game::kit {

/// Where the main segment's service routines stand.
struct EngineServiceRoutines {
    uint32_t module_register;       // qzModuleRegister
    uint32_t module_acquire;        // qzModuleAcquire
    uint32_t module_release;        // qzModuleRelease
    trelic_func_t* parameter_get;   // qzParamGet, whose guest address is not known
    uint32_t heap_allocate;         // qzMemAlloc
    uint32_t heap_allocate_aligned; // qzMemAllocAligned
    uint32_t heap_free;             // qzMemFree
    uint32_t fill_memory;           // qzMemSet
    uint32_t file_open;             // qzFileOpen
    uint32_t file_read_chunk;       // qzFileReadChunk
    uint32_t file_close;            // qzFileClose
    uint32_t cursor_read;           // qzCursorRead
    uint32_t asset_get;             // qzAssetGet
    uint32_t asset_acquire;         // qzAssetAcquire
};

/// Defined by the main segment from its routine tables.
extern const EngineServiceRoutines engine_service_routines;

/// Registers the export table at `block` with the engine (a module entry's first step).
void register_module(uint8_t* rdram, trelic_context* ctx, uint32_t block);
/// Loads the module of `tag` if it is not loaded and counts one more user; its export table, or 0.
uint32_t acquire_module(uint8_t* rdram, trelic_context* ctx, uint32_t tag);
void release_module(uint8_t* rdram, trelic_context* ctx, uint32_t tag);

/// The word registered for an engine parameter key: the address of its block, or 0.
uint32_t engine_parameter_block(uint8_t* rdram, trelic_context* ctx, int32_t key);

/// An engine heap block, or 0 when the heap is exhausted.
uint32_t engine_heap_allocate(uint8_t* rdram, trelic_context* ctx, uint32_t bytes);
uint32_t engine_heap_allocate_aligned(uint8_t* rdram, trelic_context* ctx, uint32_t bytes, uint32_t alignment);
void engine_heap_free(uint8_t* rdram, trelic_context* ctx, uint32_t block);
/// Sets `count` bytes from `address` to `value`.
void engine_fill_memory(uint8_t* rdram, trelic_context* ctx, uint32_t address, uint8_t value, uint32_t count);

/// The chunk file at a ROM location opened in one of the engine's file slots: its handle, or -1.
int32_t engine_file_open(uint8_t* rdram, trelic_context* ctx, uint32_t location);
/// The next chunk's data read into a new heap block: its tag (0 at the end); the block's
/// size and address are written to the guest words `size_word` and `data_word`.
uint32_t engine_file_read_chunk(uint8_t* rdram, trelic_context* ctx, int32_t handle, uint32_t size_word,
                                uint32_t data_word, uint32_t flags);
void engine_file_close(uint8_t* rdram, trelic_context* ctx, int32_t handle);
/// Copies `bytes` from the address in the guest word `cursor_word` to `destination` and advances it.
void engine_cursor_read(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t cursor_word,
                        uint32_t bytes);

/// A loaded asset's data without a reference, or 0.
uint32_t engine_asset_get(uint8_t* rdram, trelic_context* ctx, uint32_t type, uint32_t id);
/// An asset's data with one more reference, loading it on the first; 0 when it gives nothing.
uint32_t engine_asset_acquire(uint8_t* rdram, trelic_context* ctx, uint32_t type, uint32_t id);

/// Export slot `slot`, with word arguments, of the module whose handle (its export
/// table) is the word at `handle_word`. The handle is read at every call: modules are
/// loaded afresh, at new addresses, whenever the game state changes.
inline CallResult call_module_slot(uint8_t* rdram, trelic_context* ctx, uint32_t handle_word, uint32_t slot,
                                   std::initializer_list<uint32_t> arguments = {}) {
    GuestCall call(rdram, ctx);
    for (const uint32_t argument : arguments) {
        call.word(argument);
    }
    return call.call_export(guest_word(rdram, handle_word), slot);
}

} // namespace game::kit
