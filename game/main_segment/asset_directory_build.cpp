// Building the asset directory from its chunk file in ROM: one type per chunk,
// one entry per big-endian value of the chunk's (unpacked) data.
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/asset_entry_access.h"

#include <algorithm>

#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/file_slots.h"
#include "qev/translated_function.h"

namespace asset_directory_build_cpp {

using game::kit::guest_be32;
using game::kit::guest_word;

using namespace game::main_segment;

namespace {

constexpr uint32_t largest_id_count = 0xFFFF; // the count field is 16 bits wide

Chunk read_chunk(uint8_t* rdram, trelic_context* ctx, int32_t handle, uint32_t size_out, uint32_t data_out,
                     uint32_t flags) {
    // Cleared first, so the end of the file can never hand back the previous, freed buffer.
    guest_word(rdram, size_out) = 0;
    guest_word(rdram, data_out) = 0;
    const uint32_t tag = game::kit::GuestCall(rdram, ctx)
                             .signed_word(handle)
                             .word(size_out)
                             .word(data_out)
                             .word(flags)
                             .call(qzFileReadChunk)
                             .v0;
    return {tag, guest_word(rdram, size_out), guest_word(rdram, data_out)};
}

/// Ids a chunk of `size` bytes describes, as the type's 16-bit count field holds them.
uint32_t ids_in_chunk(uint32_t size) {
    return (size / 4) & largest_id_count;
}

} // namespace

TRELIC_FUNC void qzAssetDirInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    auto global = [rdram](uint32_t address) { return game::kit::GuestRecord(rdram, address); };
    global(asset_globals::asset_area_size).set_u32(0, asset_area_bytes);
    global(asset_globals::directory_size).set_u32(0, asset_directory_bytes);
    global(asset_globals::asset_area_end).set_u32(0, asset_area_end_rom);
    global(asset_globals::texture_links).set_u32(0, 0);

    game::kit::GuestStackFrame frame(ctx, 8);
    const uint32_t size_out = frame.reserve(4);
    const uint32_t data_out = frame.reserve(4);
    const int32_t handle =
        static_cast<int32_t>(game::kit::GuestCall(rdram, ctx).word(asset_directory_rom).call(qzFileOpen).v0);

    // First pass: sizes only, so packed chunks are not unpacked.
    uint32_t type_count = 0;
    uint32_t entry_total = 0;
    for (;;) {
        const Chunk chunk = read_chunk(rdram, ctx, handle, size_out, data_out, read_chunk_keep_packed);
        if (chunk.tag == 0) {
            break;
        }
        ++type_count;
        // Counted as the types will hold them; a 16-bit running total could come out
        // smaller than the entries written below and overrun the block.
        entry_total += ids_in_chunk(chunk.size);
        free_to_heap(rdram, ctx, chunk.data);
    }

    const uint64_t block_bytes =
        uint64_t{entry_total} * asset_entry::record_size + uint64_t{type_count} * asset_type::record_size;
    uint32_t block = 0;
    if (block_bytes <= 0xFFFFFFFFu) {
        block = allocate_from_heap(rdram, ctx, static_cast<uint32_t>(block_bytes));
    }
    // MENDED: without its block the directory stays empty rather than writing through address 0.
    if (block == 0) {
        type_count = 0;
    }
    global(asset_globals::types).set_u32(0, block);
    global(asset_globals::type_count).set_u16(0, static_cast<uint16_t>(type_count));

    game::kit::GuestCall(rdram, ctx).signed_word(handle).call(qzFileRewind);
    uint32_t next_entry = block + asset_type::record_size * type_count;
    uint32_t entries_left = entry_total;
    for (uint32_t type_index = 0; type_index < type_count; ++type_index) {
        const Chunk chunk = read_chunk(rdram, ctx, handle, size_out, data_out, read_chunk_unpacked);
        const uint32_t count = std::min(ids_in_chunk(chunk.size), entries_left);
        const game::kit::GuestRecord type = asset_type_record(rdram, type_index);
        type.set_u32(asset_type::tag, chunk.tag);
        type.set_u16(asset_type::count, static_cast<uint16_t>(count));
        type.set_u32(asset_type::entries, next_entry);
        for (uint32_t id = 0; id < count; ++id) {
            const uint32_t value = guest_be32(rdram, chunk.data + 4 * id);
            const game::kit::GuestRecord entry(rdram, next_entry + asset_entry::record_size * id);
            entry.set_u32(asset_entry::location, value == no_asset_value ? 0 : value + asset_files_rom);
            entry.set_u32(asset_entry::data, 0);
            entry.set_s32(asset_entry::ref_count, 0);
            entry.set_u32(asset_entry::size, 0);
        }
        next_entry += asset_entry::record_size * count;
        entries_left -= count;
        free_to_heap(rdram, ctx, chunk.data);
    }

    game::kit::GuestCall(rdram, ctx).signed_word(handle).call(qzFileClose);
}

} // namespace asset_directory_build_cpp
