// The module directory: one name tag and one export-table size per module id,
// read from each module file's header at engine initialisation, and the routines
// that find a module by tag (or by an address inside it) and count its users
// through the asset directory.
#include "game/main_segment/module_directory.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/file_slots.h"
#include "game/main_segment/memory_copy.h"
#include "qev/translated_function.h"

namespace module_directory_cpp {

using game::kit::fill_guest_bytes;
using game::kit::guest_word;

using namespace game::main_segment;

namespace {

int32_t module_count(uint8_t* rdram) {
    return game::kit::GuestRecord(rdram, module_globals::count).s16(0);
}

/// Word `id` of the per-id table whose address is the word at `table_global`, to read or to assign.
uint32_t& table_word(uint8_t* rdram, uint32_t table_global, int32_t id) {
    return guest_word(rdram, guest_word(rdram, table_global) + 4 * static_cast<uint32_t>(id));
}

int32_t find_module_id(uint8_t* rdram, trelic_context* ctx, uint32_t tag) {
    return static_cast<int32_t>(game::kit::GuestCall(rdram, ctx).word(tag).call(qzModuleFindId).v0);
}

uint32_t module_asset_call(uint8_t* rdram, trelic_context* ctx, trelic_func_t* routine, int32_t id) {
    return game::kit::GuestCall(rdram, ctx).word(module_asset_tag).signed_word(id).call(routine).v0;
}

struct DirectoryEntry {
    uint32_t name_tag;
    uint32_t export_size;
};

/// The name tag and export-table size from the 'COMM' chunk of the module file at `location`.
DirectoryEntry read_directory_entry(uint8_t* rdram, trelic_context* ctx, uint32_t location) {
    game::kit::GuestStackFrame frame(ctx, module_header::bytes + 8 + 8);
    const uint32_t header = frame.reserve(module_header::bytes, 8);
    const uint32_t size_word = frame.reserve(4);
    const uint32_t data_word = frame.reserve(4);
    const game::kit::GuestRecord header_record(rdram, header);
    fill_guest_bytes(rdram, header, module_header::bytes, 0);

    const int32_t handle = static_cast<int32_t>(game::kit::GuestCall(rdram, ctx).word(location).call(qzFileOpen).v0);
    const uint32_t found = game::kit::GuestCall(rdram, ctx)
                               .signed_word(handle)
                               .word(size_word)
                               .word(data_word)
                               .word(module_file::header_chunk_tag)
                               .word(0)
                               .call(qzFileFindChunk)
                               .v0;
    // A file without a header (or one that could not be opened) lists as an id
    // without a module rather than copying from wherever the out-words pointed.
    if (found == module_file::header_chunk_tag) {
        const uint32_t chunk_size = guest_word(rdram, size_word);
        const uint32_t count = chunk_size < module_header::bytes ? chunk_size : module_header::bytes;
        game::kit::GuestCall(rdram, ctx)
            .word(header)
            .word(guest_word(rdram, data_word))
            .word(count)
            .call(qzMemCopy);
    }
    game::kit::GuestCall(rdram, ctx).signed_word(handle).call(qzFileClose);
    return {header_record.u32(module_header::name_tag), header_record.u32(module_header::export_size)};
}

} // namespace

TRELIC_FUNC void qzModuleDirInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t asset_count = game::kit::GuestCall(rdram, ctx).word(module_asset_tag).call(qzAssetCount).v0;
    const int16_t count = static_cast<int16_t>(asset_count);
    const uint32_t table_bytes = count > 0 ? 4 * static_cast<uint32_t>(count) : 0;
    const uint32_t tags = allocate_from_heap(rdram, ctx, table_bytes);
    const uint32_t export_sizes = allocate_from_heap(rdram, ctx, table_bytes);
    guest_word(rdram, module_globals::name_tags) = tags;
    guest_word(rdram, module_globals::export_sizes) = export_sizes;
    // MENDED: without room for the tables the directory stays empty instead of writing through address 0.
    const bool tables_allocated = table_bytes == 0 || (tags != 0 && export_sizes != 0);
    game::kit::GuestRecord(rdram, module_globals::count)
        .set_u16(0, tables_allocated ? static_cast<uint16_t>(count) : 0);
    if (!tables_allocated) {
        return;
    }

    for (int32_t id = 0; id < count; ++id) {
        const uint32_t location = module_asset_call(rdram, ctx, qzAssetGetLocation, id);
        const DirectoryEntry entry = location == 0 ? DirectoryEntry{0, 0} : read_directory_entry(rdram, ctx, location);
        table_word(rdram, module_globals::name_tags, id) = entry.name_tag;
        table_word(rdram, module_globals::export_sizes, id) = entry.export_size;
    }
}

TRELIC_FUNC void qzModuleFindId(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t tag = game::kit::Arguments(rdram, ctx).word(0);
    const int32_t count = module_count(rdram);
    for (int32_t id = 0; id < count; ++id) {
        if (table_word(rdram, module_globals::name_tags, id) == tag) {
            game::kit::return_signed(ctx, id);
            return;
        }
    }
    game::kit::return_signed(ctx, -1);
}

TRELIC_FUNC void qzModuleGet(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t id = find_module_id(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    game::kit::return_unsigned(ctx, id < 0 ? 0 : module_asset_call(rdram, ctx, qzAssetGet, id));
}

TRELIC_FUNC void qzModuleAcquire(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t id = find_module_id(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    game::kit::return_unsigned(ctx, id < 0 ? 0 : module_asset_call(rdram, ctx, qzAssetAcquire, id));
}

TRELIC_FUNC void qzModuleAcquireById(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t id = game::kit::Arguments(rdram, ctx).signed_word(0);
    game::kit::return_unsigned(ctx, module_asset_call(rdram, ctx, qzAssetAcquire, id));
}

TRELIC_FUNC void qzModuleRelease(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // An absent tag's id of -1 is outside every type's range, so the release ignores it.
    const int32_t id = find_module_id(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    module_asset_call(rdram, ctx, qzAssetRelease, id);
}

TRELIC_FUNC void qzModuleFindByAddress(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t id_out = args.word(1);
    int32_t nearest_id = -1;
    uint32_t nearest_block = 0;
    const int32_t count = module_count(rdram);
    for (int32_t id = 0; id < count; ++id) {
        const uint32_t block = module_asset_call(rdram, ctx, qzAssetGet, id);
        if (block != 0 && block < address && (nearest_id < 0 || block > nearest_block)) {
            nearest_id = id;
            nearest_block = block;
        }
    }
    if (id_out != 0) {
        guest_word(rdram, id_out) = static_cast<uint32_t>(nearest_id);
    }
    game::kit::return_unsigned(ctx, nearest_id < 0 ? 0 : table_word(rdram, module_globals::name_tags, nearest_id));
}

} // namespace module_directory_cpp


