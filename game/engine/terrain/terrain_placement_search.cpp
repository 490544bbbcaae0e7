// The search for the placements of one model across a terrain: handles in cell and
// placement order, into the module's one shared buffer.
#include "game/engine/terrain/terrain_calls.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace terrain_placement_search_cpp {

using namespace game::engine::terrain;
using game::kit::GuestRecord;

// Returns the number of handles written. Each call fills the buffer from its start again, so a
// caller must use the handles before the next search. A terrain lookup that gives 0 returns 0 and
// leaves the word at out as it was.
TRELIC_FUNC void qzTerrFindModelPlacements(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t terrain_id = args.word(0);
    const uint32_t model_id = args.word(1);
    const uint32_t out = args.word(2);
    const uint32_t terrain = game::kit::engine_asset_get(rdram, ctx, game::kit::four_cc("QZTR"), terrain_id);
    if (terrain == 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    // Stored before the search, so out holds the buffer's address even when nothing matches; the
    // returned count alone tells how many entries are valid.
    game::kit::guest_word(rdram, out) = module.address_of(state::placement_handles);
    const GuestRecord t(rdram, terrain);
    const GuestRecord s = module.cells(rdram);
    const uint32_t cell_count = uint32_t{t.u8(terrain_record::cells_x)} * t.u8(terrain_record::cells_y);
    uint32_t found = 0;
    for (uint32_t index = 0; index < cell_count; ++index) {
        const GuestRecord cell(rdram, t.u32(terrain_record::cells) + index * terrain_cell::bytes);
        const uint32_t chunk_address = cell.u32(terrain_cell::chunk);
        if (chunk_address == 0) {
            continue;
        }
        const GuestRecord chunk(rdram, chunk_address);
        const uint32_t placements = chunk.u32(terrain_chunk::placements);
        const uint32_t count = chunk.u16(terrain_chunk::placement_count);
        for (uint32_t k = 0; k < count; ++k) {
            const GuestRecord placement(rdram, placements + k * terrain_placement::bytes);
            if (placement.u16(terrain_placement::model_id) != model_id) {
                continue;
            }
            // k counts the chunk's placements, not the matches, so the handle leads back to the
            // record: chunk id 0x012 with k = 5 gives 0x012005.
            s.set_u32(state::placement_handles + 4 * found, placement_handle(cell.u16(terrain_cell::chunk_id), k));
            // The test follows the store, so nothing is written past the last slot. A result equal
            // to the capacity can mean that later matches were left out.
            if (++found == placement_handle_capacity) {
                game::kit::return_unsigned(ctx, found);
                return;
            }
        }
    }
    game::kit::return_unsigned(ctx, found);
}

} // namespace terrain_placement_search_cpp
