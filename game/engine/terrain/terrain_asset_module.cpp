// The terrain asset's loader and its unload: the file's first 'COMM' chunk is copied
// into the heap, parsed into the terrain record, and the copy freed. A file that does
// not hold what its counts say is refused: the load gives back everything it took and
// returns 0, as for a file without the chunk.
#include "game/engine/terrain/terrain_asset.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace game::engine::terrain_asset {

const kit::GuestModule module(kit::four_cc("QZTR"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("FMTX"), state::fmtx_module},
    // Held only so that the terrain module stays loaded while a terrain exists.
    {kit::four_cc("TERR"), state::terr_module},
};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::terrain_asset

namespace terrain_asset_module_cpp {

using namespace game::engine::terrain_asset;
namespace records = game::engine::terrain;
using game::kit::four_cc;
using game::kit::GuestRecord;

TRELIC_FUNC void qzTerrAssetModuleInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    neighbours.acquire_all(rdram, ctx);
}

TRELIC_FUNC void qzTerrAssetShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    neighbours.release_all(rdram, ctx);
}

TRELIC_FUNC void qzTerrAssetLoad(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t location = game::kit::Arguments(rdram, ctx).word(0);
    const int32_t file = game::kit::engine_file_open(rdram, ctx, location);
    if (file < 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    game::kit::GuestStackFrame frame(ctx, 8);
    const uint32_t size_word = frame.reserve(4);
    const uint32_t address_word = frame.reserve(4);
    uint32_t terrain = 0;
    if (game::kit::engine_file_find_chunk(rdram, ctx, file, size_word, address_word, four_cc("COMM"), 0)) {
        const uint32_t size = game::kit::guest_word(rdram, size_word);
        const uint32_t copy = game::kit::engine_heap_allocate(rdram, ctx, size);
        if (copy != 0) {
            game::kit::engine_copy_memory(rdram, ctx, copy, game::kit::guest_word(rdram, address_word), size);
            terrain = module.call(rdram, ctx, qzTerrAssetParse_offset, {copy, size}).v0;
            game::kit::engine_heap_free(rdram, ctx, copy);
        }
    }
    game::kit::engine_file_close(rdram, ctx, file);
    game::kit::return_unsigned(ctx, terrain);
}

TRELIC_FUNC void qzTerrAssetUnload(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord terrain(rdram, game::kit::Arguments(rdram, ctx).word(0));
    // The companion data goes back also when a mismatch cleared raw_enabled after it was acquired.
    if (terrain.u32(records::terrain_record::raw_acquired) != 0) {
        game::kit::engine_heap_free(rdram, ctx, terrain.u32(records::terrain_record::raw_buffer));
        game::kit::engine_asset_release(rdram, ctx, four_cc("QZRW"), terrain.u16(records::terrain_record::raw_id));
    }
    const uint32_t cells = terrain.u32(records::terrain_record::cells);
    const uint32_t count = uint32_t{terrain.u8(records::terrain_record::cells_x)} *
                           terrain.u8(records::terrain_record::cells_y);
    for (uint32_t index = 0; index < count && cells != 0; ++index) {
        const GuestRecord cell(rdram, cells + index * records::terrain_cell::bytes);
        if (cell.u32(records::terrain_cell::chunk) != 0) {
            game::kit::engine_asset_release(rdram, ctx, four_cc("QZCT"), cell.u16(records::terrain_cell::chunk_id));
        }
    }
    game::kit::engine_heap_free(rdram, ctx, cells);
    game::kit::engine_heap_free(rdram, ctx, terrain.address());
}

} // namespace terrain_asset_module_cpp
