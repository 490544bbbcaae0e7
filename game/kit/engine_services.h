#pragma once
// The main segment's services as every module calls them: module acquisition and
// release, the engine parameter table, the engine heap, its byte fill and copy, the
// asset directory and the chunk-file reader; and the
// call of a module's export slot through the handle kept in a guest word. The routines behind them belong to the main segment, which tells the kit
// where they stand (engine_service_routines), so the kit depends on nothing of it.
// Each is called by its guest address, so a routine patched at its entry is honoured.
#include <cstdint>
#include <initializer_list>

#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/module_exports.h"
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
    uint32_t copy_memory;           // qzMemCopy
    uint32_t asset_get;             // qzAssetGet
    uint32_t asset_acquire;         // qzAssetAcquire
    uint32_t asset_release;         // qzAssetRelease
    uint32_t asset_count;           // qzAssetCount
    uint32_t asset_lookup_type;     // qzAssetLookupType
    uint32_t asset_location;        // qzAssetGetLocation
    uint32_t asset_ref_count;       // qzAssetGetRefCount
    uint32_t file_open;             // qzFileOpen
    uint32_t file_close;            // qzFileClose
    uint32_t file_next_chunk;       // qzFileNextChunk
    uint32_t file_read_chunk;       // qzFileReadChunk
    uint32_t cursor_read;           // qzCursorRead
    uint32_t file_size;             // qzFileGetSize
    uint32_t file_form_type;        // qzFileGetFormType
    uint32_t file_find_chunk;       // qzFileFindChunk
    uint32_t profile_add;           // qzProfAdd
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
/// Copies `count` bytes to RAM from a RAM address or a ROM location.
void engine_copy_memory(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source, uint32_t count);

/// Opens the chunk file at a ROM location: an open-file handle, or -1 when every slot is busy.
int32_t engine_file_open(uint8_t* rdram, trelic_context* ctx, uint32_t location);
void engine_file_close(uint8_t* rdram, trelic_context* ctx, int32_t handle);
/// Reads the next chunk into a new heap block whose address and size go to the words at
/// `data_word` and `size_word`: the chunk's tag, or 0 at the end of the file.
uint32_t engine_file_read_chunk(uint8_t* rdram, trelic_context* ctx, int32_t handle, uint32_t size_word,
                                uint32_t data_word, uint32_t flags);
/// Reads `size` bytes at the cursor held in the word at `cursor_word` to `destination` and
/// advances the cursor; sizes 1, 2, 4 and 8 move as big-endian scalars.
void engine_cursor_read(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t cursor_word,
                        uint32_t size);

/// The data of an asset of the directory, counting one more reference (loaded on the
/// first); 0 when the directory has no such asset or its load gave nothing.
uint32_t engine_asset_acquire(uint8_t* rdram, trelic_context* ctx, uint32_t type, uint32_t id);
void engine_asset_release(uint8_t* rdram, trelic_context* ctx, uint32_t type, uint32_t id);
/// The data of a loaded asset without counting a reference; 0 when it is not loaded.
uint32_t engine_asset_get(uint8_t* rdram, trelic_context* ctx, uint32_t type, uint32_t id);

/// Copies `count` bytes to RAM from a RAM address or a ROM location.
void engine_copy_memory(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source, uint32_t count);

/// The loaded data of asset `id` of `type`, without counting a user; 0 when it is not loaded.
uint32_t engine_asset_get(uint8_t* rdram, trelic_context* ctx, uint32_t type, uint32_t id);
/// The data of asset (type, id), loading it on its first reference; 0 when there is none.
uint32_t engine_asset_acquire(uint8_t* rdram, trelic_context* ctx, uint32_t type, uint32_t id);
void engine_asset_release(uint8_t* rdram, trelic_context* ctx, uint32_t type, uint32_t id);
/// The number of ids of a type, 0 for a type the directory lacks.
uint32_t engine_asset_count(uint8_t* rdram, trelic_context* ctx, uint32_t type);
/// The type's index in the directory's type array, -1 when absent.
int32_t engine_asset_lookup_type(uint8_t* rdram, trelic_context* ctx, uint32_t type);
/// The ROM location of an asset's file, 0 when it has none.
uint32_t engine_asset_location(uint8_t* rdram, trelic_context* ctx, uint32_t type, uint32_t id);
/// The users the asset has (the low 16 bits of its count), 0 for an id the directory lacks.
uint32_t engine_asset_ref_count(uint8_t* rdram, trelic_context* ctx, uint32_t type, uint32_t id);

/// Opens the chunk file at a ROM location: its handle, or -1 when every file slot is busy.
int32_t engine_file_open(uint8_t* rdram, trelic_context* ctx, uint32_t location);
void engine_file_close(uint8_t* rdram, trelic_context* ctx, int32_t handle);
/// The next chunk's tag (0 at the end); its size and ROM location go to the two words.
uint32_t engine_file_next_chunk(uint8_t* rdram, trelic_context* ctx, int32_t handle, uint32_t size_word,
                                uint32_t location_word);
/// The next chunk's tag (0 at the end); its size and a new heap block holding its data go to the two words.
uint32_t engine_file_read_chunk(uint8_t* rdram, trelic_context* ctx, int32_t handle, uint32_t size_word,
                                uint32_t data_word, uint32_t flags);
/// Reads `size` bytes at the cursor that `cursor_word` holds into `destination` and advances it.
void engine_cursor_read(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t cursor_word,
                        uint32_t size);

/// Copies `count` bytes (the source may be a ROM location).
void engine_copy_memory(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source, uint32_t count);

/// The data of asset `id` of `type` after counting one more user (loading it on the first), or 0.
uint32_t engine_asset_acquire(uint8_t* rdram, trelic_context* ctx, uint32_t type, uint32_t id);
void engine_asset_release(uint8_t* rdram, trelic_context* ctx, uint32_t type, uint32_t id);
/// The data of a loaded asset without counting a user, or 0.
uint32_t engine_asset_get(uint8_t* rdram, trelic_context* ctx, uint32_t type, uint32_t id);

/// An open-file slot over the chunk file at `location` (ROM or RAM), or -1.
int32_t engine_file_open(uint8_t* rdram, trelic_context* ctx, uint32_t location);
void engine_file_close(uint8_t* rdram, trelic_context* ctx, int32_t file);
/// The file's length, FORM header included.
uint32_t engine_file_size(uint8_t* rdram, trelic_context* ctx, int32_t file);
uint32_t engine_file_form_type(uint8_t* rdram, trelic_context* ctx, int32_t file);
/// Finds the (n + 1)-th chunk tagged `tag`: writes its size and data address to the
/// guest words `size_word` and `address_word`; false when there is none.
bool engine_file_find_chunk(uint8_t* rdram, trelic_context* ctx, int32_t file, uint32_t size_word,
                            uint32_t address_word, uint32_t tag, uint32_t n);
/// Loads the next chunk into a new heap block (size and block to the two guest words);
/// its tag, 0 at the end of the file.
uint32_t engine_file_read_chunk(uint8_t* rdram, trelic_context* ctx, int32_t file, uint32_t size_word,
                                uint32_t data_word, uint32_t flags);

/// A profiling slot registered under the name string at `name`, or -1.
int32_t engine_profile_add(uint8_t* rdram, trelic_context* ctx, uint32_t name);

/// The file's length, FORM header included.
uint32_t engine_file_size(uint8_t* rdram, trelic_context* ctx, int32_t file);
uint32_t engine_file_form_type(uint8_t* rdram, trelic_context* ctx, int32_t file);
/// Finds the (n + 1)-th chunk tagged `tag`: writes its size and data address to the
/// guest words `size_word` and `address_word`; false when there is none.
bool engine_file_find_chunk(uint8_t* rdram, trelic_context* ctx, int32_t file, uint32_t size_word,
                            uint32_t address_word, uint32_t tag, uint32_t n);

/// A profiling slot registered under the name string at `name`, or -1.
int32_t engine_profile_add(uint8_t* rdram, trelic_context* ctx, uint32_t name);

/// Export slot `slot`, with word arguments, of the module whose handle (its export
/// table) is the word at `handle_word`. The handle is read at every call: modules are
/// loaded afresh, at new addresses, whenever the game state changes. For the main
/// segment, whose handles live in its own words; a module calls through its neighbour
/// table (kit/module_neighbours.h).
inline CallResult call_module_slot(uint8_t* rdram, trelic_context* ctx, uint32_t handle_word, uint32_t slot,
                                   std::initializer_list<uint32_t> arguments = {}) {
    return GuestCall::call_with_words(rdram, ctx, export_slot(rdram, guest_word(rdram, handle_word), slot), arguments);
}

} // namespace game::kit
