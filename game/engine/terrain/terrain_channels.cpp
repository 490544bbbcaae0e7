// The terrain module's per-channel state: the callbacks a channel runs each frame, the
// terrain it shows, its level-of-detail scale; and the small lookups beside them.
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/terrain/terrain_calls.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/asset_directory.h"
#include "game/engine/render_core/view_channels.h"
#include "qev/translated_function.h"

namespace game::engine::terrain {

// Two guest tables with one word for each channel carry the state: the id of the terrain shown and
// the reciprocal of the level-of-detail scale. The terrain is kept as an id and not as an address,
// so each use looks the asset up again and gets 0 if it is no longer loaded. Attaching a channel
// is separate from giving it a terrain: it fetches the channel's callback list and adds the
// visible-cell search and the two draw passes to it.
constexpr uint32_t terrain_asset_tag = kit::four_cc("QZTR");

// The result goes to guest memory at `out`, so the caller must reserve room for the key's whole
// value, such as one word for the callback list.
void channel_get(uint8_t* rdram, trelic_context* ctx, uint32_t channel, uint32_t key, uint32_t out) {
    neighbours.call(rdram, ctx, state::chan_module, engine::view_channels::slot::get, {channel, key, out, 0});
}

uint32_t channel_terrain(uint8_t* rdram, trelic_context* ctx, uint32_t channel) {
    const uint32_t id = kit::GuestRecord(rdram, module.cells(rdram).u32(state::channel_terrains)).u32(4 * channel);
    // The marker is caught before the lookup, so it is never taken for an asset id.
    if (id == no_terrain) {
        return 0;
    }
    return kit::engine_asset_get(rdram, ctx, terrain_asset_tag, id);
}

} // namespace game::engine::terrain

namespace terrain_channels_cpp {

using namespace game::engine::terrain;
using game::kit::GuestRecord;

// The table cell holds the table's address, and the returned record starts at the channel's own
// word, so callers use offset 0. Channel 3 lies 12 bytes in; the channel is not range checked
// here.
GuestRecord channel_word(uint8_t* rdram, uint32_t table_cell, uint32_t channel) {
    return GuestRecord(rdram, module.cells(rdram).u32(table_cell) + 4 * channel);
}

TRELIC_FUNC void qzTerrAttachChannel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = game::kit::Arguments(rdram, ctx).word(0);
    game::kit::GuestStackFrame frame(ctx, 4);
    const uint32_t list_word = frame.reserve(4);
    channel_get(rdram, ctx, channel, channel_key::callback_list, list_word);
    const uint32_t list = game::kit::guest_word(rdram, list_word);
    struct Callback {
        uint32_t function;
        uint32_t order;
    };
    // The list takes guest addresses, so the module's own routines are given by address. Each
    // carries an order value, which is passed on with it.
    const Callback callbacks[] = {
        {module.address_of(qzTerrFindVisibleCells_offset), callback_order::visible_cells},
        {module.address_of(qzTerrDrawFarPass_offset), callback_order::far_pass},
        {module.address_of(qzTerrDrawNearPass_offset), callback_order::near_pass},
    };
    for (const Callback& callback : callbacks) {
        neighbours.call(rdram, ctx, state::cbck_module, game::engine::callback_lists::slot::add,
                        {list, callback.function, 0, callback.order});
    }
}

TRELIC_FUNC void qzTerrSetChannelTerrain(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t channel = args.word(0);
    const uint32_t id = args.word(1);
    uint32_t stored = no_terrain;
    // Both markers for no terrain are ruled out before the lookup. An id whose asset is not loaded
    // is stored as no_terrain, so a failed change clears the channel's former terrain instead of
    // keeping it.
    if (id != no_terrain && id != 0xFFFFFFFFu && game::kit::engine_asset_get(rdram, ctx, terrain_asset_tag, id) != 0) {
        stored = id;
    }
    channel_word(rdram, state::channel_terrains, channel).set_u32(0, stored);
}

// Gives the stored id, which may be no_terrain, without checking that the asset is still loaded;
// channel_terrain gives the address.
TRELIC_FUNC void qzTerrGetChannelTerrain(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = game::kit::Arguments(rdram, ctx).word(0);
    game::kit::return_unsigned(ctx, channel_word(rdram, state::channel_terrains, channel).u32(0));
}

TRELIC_FUNC void qzTerrGetTerrain(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t id = game::kit::Arguments(rdram, ctx).word(0);
    game::kit::return_unsigned(ctx, game::kit::engine_asset_get(rdram, ctx, terrain_asset_tag, id));
}

TRELIC_FUNC void qzTerrSetLodScale(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const float value = std::bit_cast<float>(args.word(1));
    // The reciprocal is stored because the level choice multiplies by it: a value of 2 stores 0.5,
    // which halves the distance a model is judged at. A value of 1 leaves distances as they are.
    channel_word(rdram, state::lod_scale, args.word(0)).set_f32(0, 1.0f / value);
}

TRELIC_FUNC void qzTerrReturnZero(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

// The index is unsigned, so a negative one from the caller also counts as past the table and gives
// 0.
TRELIC_FUNC void qzTerrCellInFarPass(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t index = game::kit::Arguments(rdram, ctx).word(0);
    // MENDED: a cell past the table's room has no mark (the game read other state there): 0.
    game::kit::return_unsigned(
        ctx, index < state::cell_in_far_pass_bytes ? module.cells(rdram).u8(state::cell_in_far_pass + index) : 0u);
}

} // namespace terrain_channels_cpp
