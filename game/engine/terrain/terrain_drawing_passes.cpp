// The terrain's two drawing passes on a channel's callback list: the far pass (which
// resets the near split, so it draws every visible cell and marks each one as its own)
// and the near pass (which can first clear depth and install its own projection, then
// draws the cells nearer than the split); the per-cell step both share; and the
// switches other modules set to change what is drawn.
#include "game/engine/terrain/terrain_drawing.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace terrain_drawing_passes_cpp {

using namespace game::engine::terrain;
using game::kit::GuestRecord;

constexpr uint32_t matrix_bytes = 64;

void draw_cell(uint8_t* rdram, trelic_context* ctx, uint32_t channel, const GuestRecord& visible) {
    module.call(rdram, ctx, qzTerrDrawCell_offset,
                {channel, visible.u32(visible_cell::cell), visible.u16(visible_cell::visible_mask),
                 visible.u8(visible_cell::inside_mask)});
}

TRELIC_FUNC void qzTerrDrawFarPass(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = game::kit::Arguments(rdram, ctx).word(0);
    const GuestRecord s = module.cells(rdram);
    const uint32_t id = GuestRecord(rdram, s.u32(state::channel_terrains)).u32(4 * channel);
    if (id == no_terrain) {
        return;
    }
    const GuestRecord terrain(rdram, game::kit::engine_asset_get(rdram, ctx, game::kit::four_cc("QZTR"), id));
    s.set_f32(state::near_split_distance, 0.0f);
    // A drawn cell may change the count (a callback of its own draws), so it is read every turn.
    for (uint32_t i = 0; i < s.u32(state::visible_count); ++i) {
        const GuestRecord visible(rdram, s.u32(state::visible_cells) + i * visible_cell::bytes);
        const auto offset = static_cast<int32_t>(visible.u32(visible_cell::cell) - terrain.u32(terrain_record::cells));
        const int32_t index = offset / static_cast<int32_t>(terrain_cell::bytes);
        const bool near = s.f32(state::near_split_distance) > visible.f32(visible_cell::distance);
        if (!near) {
            draw_cell(rdram, ctx, channel, visible);
        }
        // The table has room for the cells of the game's terrains only; the marks of a
        // larger grid's further cells are not kept, so the cells after the table stay whole.
        if (index >= 0 && index < static_cast<int32_t>(state::cell_in_far_pass_bytes)) {
            s.set_u8(state::cell_in_far_pass + static_cast<uint32_t>(index), near ? 0 : 1);
        }
    }
    s.set_f32(state::split_key, s.f32(state::near_split_distance) - terrain.f32(terrain_record::cell_size_z));
}

/// The near pass's own depth range: no fog, a cleared depth buffer and the projection
/// of the near frustum kept in the module's cells.
void set_up_near_range(uint8_t* rdram, trelic_context* ctx, uint32_t channel) {
    const GuestRecord s = module.cells(rdram);
    neighbours.call(game::kit::GuestCall(rdram, ctx).single(0.0f).single(0.0f), state::stat_module, stat_slot::set_fog);
    neighbours.call(rdram, ctx, state::stat_module, stat_slot::begin_frame);
    neighbours.call(rdram, ctx, state::gmgr_module, game::engine::graphics_manager::slot::clear_depth);
    game::kit::GuestCall frustum(rdram, ctx);
    frustum.word(channel);
    for (uint32_t k = 0; k < 6; ++k) {
        frustum.word(s.u32(state::near_projection + 4 * k));
    }
    neighbours.call(frustum, state::chan_module, chan_slot::set_frustum);
    game::kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t projection = frame.reserve(matrix_bytes);
    channel_get(rdram, ctx, channel, game::engine::view_channels::key::projection, projection);
    neighbours.call(rdram, ctx, state::fmtx_module, fmtx_slot::set_projection, {projection});
}

TRELIC_FUNC void qzTerrDrawNearPass(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = game::kit::Arguments(rdram, ctx).word(0);
    const GuestRecord s = module.cells(rdram);
    if (s.u32(state::near_pass_setup) != 0) {
        set_up_near_range(rdram, ctx, channel);
        s.set_u32(state::near_pass_setup, 0);
    }
    for (uint32_t i = 0; i < s.u32(state::visible_count); ++i) {
        const GuestRecord visible(rdram, s.u32(state::visible_cells) + i * visible_cell::bytes);
        if (visible.f32(visible_cell::distance) < s.f32(state::near_split_distance)) {
            draw_cell(rdram, ctx, channel, visible);
        }
    }
}

TRELIC_FUNC void qzTerrDrawCell(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t channel = args.word(0);
    const uint32_t cell_address = args.word(1);
    const uint32_t visible_mask = args.word(2) & 0xFFFFu;
    const uint32_t inside_mask = args.word(3) & 0xFFu;
    const GuestRecord cell(rdram, cell_address);
    if (cell.u32(terrain_cell::chunk) == 0) {
        return;
    }
    const GuestRecord chunk(rdram, cell.u32(terrain_cell::chunk));
    const GuestRecord s = module.cells(rdram);
    push_cell_matrix(rdram, ctx, cell.field_address(terrain_cell::cell_to_world), push_flags::multiply);
    if (s.u32(state::skip_pieces) == 0) {
        module.call(rdram, ctx, qzTerrDrawCellPieces_offset,
                    {channel, visible_mask, cell_address, chunk.u32(terrain_chunk::pieces),
                     chunk.u16(terrain_chunk::piece_count)});
    }
    if (s.u32(state::skip_placements) == 0) {
        module.call(rdram, ctx, qzTerrDrawCellPlacements_offset,
                    {channel, cell_address, visible_mask, inside_mask, chunk.u32(terrain_chunk::placements),
                     chunk.u16(terrain_chunk::placement_count)});
    }
    pop_model_matrix(rdram, ctx);
}

void store_switch(uint8_t* rdram, trelic_context* ctx, uint32_t cell) {
    module.cells(rdram).set_u32(cell, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzTerrSetSectorCulling(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    store_switch(rdram, ctx, state::sector_culling);
}

TRELIC_FUNC void qzTerrGetSectorCulling(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, module.cells(rdram).u32(state::sector_culling));
}

TRELIC_FUNC void qzTerrSetSoloSelected(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    store_switch(rdram, ctx, state::solo_selected);
}

TRELIC_FUNC void qzTerrGetSoloSelected(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, module.cells(rdram).u32(state::solo_selected));
}

} // namespace terrain_drawing_passes_cpp
