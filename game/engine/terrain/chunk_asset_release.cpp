#include "game/engine/terrain/chunk_asset_release.h"

#include "game/engine/terrain/chunk_asset.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_record.h"

namespace game::engine::chunk_asset {

void release_chunk(uint8_t* rdram, trelic_context* ctx, uint32_t chunk_address, uint32_t triangles) {
    using kit::GuestRecord;
    namespace t = terrain;
    const GuestRecord chunk(rdram, chunk_address);
    kit::engine_heap_free(rdram, ctx, chunk.u32(t::terrain_chunk::vertices));
    const uint32_t pieces = chunk.u32(t::terrain_chunk::pieces);
    const uint32_t piece_count = chunk.u16(t::terrain_chunk::piece_count);
    for (uint32_t k = 0; k < piece_count; ++k) {
        const uint32_t texture = GuestRecord(rdram, pieces + k * t::terrain_piece::bytes).u32(t::terrain_piece::surface) &
                                 no_texture;
        if (texture != no_texture) {
            kit::engine_asset_release(rdram, ctx, kit::four_cc("QZTX"), texture);
        }
    }
    const uint32_t placements = chunk.u32(t::terrain_chunk::placements);
    const uint32_t placement_count = chunk.u16(t::terrain_chunk::placement_count);
    for (uint32_t k = 0; k < placement_count; ++k) {
        const GuestRecord placement(rdram, placements + k * t::terrain_placement::bytes);
        const uint32_t model = placement.u16(t::terrain_placement::model_id);
        if (model != no_model) {
            kit::engine_asset_release(rdram, ctx, kit::four_cc("QZMD"), model);
        }
        kit::engine_heap_free(rdram, ctx, placement.u32(t::terrain_placement::part_matrices));
    }
    kit::engine_heap_free(rdram, ctx, placements);
    kit::engine_heap_free(rdram, ctx, triangles);
    for (uint32_t k = 0; k < piece_count; ++k) {
        const GuestRecord piece(rdram, pieces + k * t::terrain_piece::bytes);
        kit::engine_heap_free(rdram, ctx, piece.u32(t::terrain_piece::display_list));
        neighbours.call(rdram, ctx, state::lght_module, light_slot::release_response,
                        {static_cast<uint32_t>(static_cast<int32_t>(piece.s16(t::terrain_piece::light_id)))});
    }
    kit::engine_heap_free(rdram, ctx, pieces);
    kit::engine_heap_free(rdram, ctx, chunk_address);
}

} // namespace game::engine::chunk_asset
