// Which model placement stands at a point: only the cell that holds the point is looked
// at, and the first collidable placement of its chunk whose sub-cells, bounding sphere
// and (when its model asks for it) one of whose parts hold the point is the answer.
#include "game/engine/collision/intersection.h"
#include "game/engine/terrain/terrain_calls.h"
#include "game/engine/terrain/terrain_cell_location.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace terrain_placement_at_point_cpp {

using namespace game::engine::terrain;
using game::kit::GuestCall;
using game::kit::GuestRecord;

// Returned for every miss, whether the terrain, the cell or the chunk is absent or no placement
// passes the tests.
constexpr int32_t no_placement = -1;
constexpr uint32_t no_model = 0xFFFF;
constexpr uint8_t tested_by_parts = 0x02; // model flag byte: the point must lie in one of its parts

// Takes a terrain id and a world point, and returns a placement handle or -1. The tests in the
// loop run from plain field reads to the walk over the parts, so most of the work is spent only on
// placements whose sphere holds the point.
TRELIC_FUNC void qzTerrFindPlacementAt(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    // Each read takes the next argument, so the order of these four statements is the call's
    // signature.
    const uint32_t terrain_id = args.word();
    const float x = args.single();
    const float y = args.single();
    const float z = args.single();

    const uint32_t terrain_address = game::kit::engine_asset_get(rdram, ctx, game::kit::four_cc("QZTR"), terrain_id);
    if (terrain_address == 0) {
        game::kit::return_signed(ctx, no_placement);
        return;
    }
    const CellLocation at = locate_cell(rdram, ctx, terrain_address, x, y, z, 0);
    if (!at.inside) {
        game::kit::return_signed(ctx, no_placement);
        return;
    }
    const GuestRecord terrain(rdram, terrain_address);
    const GuestRecord cell(rdram, terrain.u32(terrain_record::cells) + at.cell * terrain_cell::bytes);
    const uint32_t chunk_address = cell.u32(terrain_cell::chunk);
    if (chunk_address == 0) {
        game::kit::return_signed(ctx, no_placement);
        return;
    }
    const GuestRecord chunk(rdram, chunk_address);
    const uint32_t placements = chunk.u32(terrain_chunk::placements);
    const uint32_t count = chunk.u16(terrain_chunk::placement_count);
    const uint32_t chunk_id = cell.u16(terrain_cell::chunk_id);
    const GuestRecord s = module.cells(rdram);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t placement_address = placements + i * terrain_placement::bytes;
        const GuestRecord placement(rdram, placement_address);
        // Bit 0 alone decides: a collidable word of 2 is skipped, 3 is tested.
        if ((placement.u32(terrain_placement::collidable) & 1u) == 0) {
            continue;
        }
        const uint32_t model_id = placement.u16(terrain_placement::model_id);
        // The sub-cell test is a bit overlap: a point with bits 0x0010 passes a mask of 0x0030 and
        // fails one of 0x0003. A mask of 0 keeps the placement from ever being found.
        if (model_id == no_model || (at.sub_cell & placement.u16(terrain_placement::sub_cell_mask)) == 0) {
            continue;
        }
        // The cell-centred x and y, but the world z, against the placement's sphere.
        const uint32_t inside = neighbours
                                    .call(GuestCall(rdram, ctx)
                                              .single(at.x)
                                              .single(at.y)
                                              .single(at.z)
                                              .single(placement.f32(terrain_placement::sphere_x))
                                              .single(placement.f32(terrain_placement::sphere_y))
                                              .single(placement.f32(terrain_placement::sphere_z))
                                              .single(placement.f32(terrain_placement::sphere_radius)),
                                          state::isct_module, game::engine::intersection::slot::point_in_sphere)
                                    .v0;
        if (inside != 1) {
            continue;
        }
        const uint32_t model = game::kit::engine_asset_get(rdram, ctx, game::kit::four_cc("QZMD"), model_id);
        if (model == 0) {
            continue;
        }
        // Must be written before the part test, which keeps the low 24 bits and puts the part
        // index in the top byte. Chunk 5, placement 3 gives 0x5003, the same split that
        // placement_of undoes.
        game::kit::guest_word(rdram, s.u32(state::query_tag_word)) = (chunk_id << 12) | i;
        if ((game::kit::guest_u8(rdram, model + 5) & tested_by_parts) != 0) {
            // The signed cast matters: a miss comes back as 0xFFFFFFFF, which the check below
            // could not tell from a hit if it stayed unsigned.
            const auto part = static_cast<int32_t>(
                module
                    .call(GuestCall(rdram, ctx).single(at.x).single(at.y).single(at.z).word(placement_address),
                          qzTerrTestPartsPoint_offset)
                    .v0);
            if (part < 0) {
                continue;
            }
        }
        // The first match ends the search, so where placements overlap their order in the chunk
        // decides, not their distance from the point.
        game::kit::return_signed(ctx, static_cast<int32_t>(placement_handle(chunk_id, i)));
        return;
    }
    // Also reached when the chunk has no placements.
    game::kit::return_signed(ctx, no_placement);
}

} // namespace terrain_placement_at_point_cpp
