// The channel map, the callbacks a channel gets, and the hooks an environment calls
// around its drawing.
#include "game/engine/environment/environment_asset.h"
#include "game/engine/environment/environment_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace environment_channels_cpp {

using namespace game::engine;
using namespace game::engine::environment;

namespace {

// The comparison is signed, so negative channels are refused too. With a count of 4, channels 0 to
// 3 pass.
bool in_map(uint8_t* rdram, int32_t channel) {
    return channel >= 0 && channel < module.cells(rdram).s32(state::channel_count);
}

/// The id a channel keeps: loaded environments and ids that name none, as they come.
uint32_t id_to_keep(uint8_t* rdram, trelic_context* ctx, int32_t id) {
    // The drawing tests a channel's id for equality with no_environment, so -1 is turned into
    // exactly that value.
    if (id == -1) {
        return no_environment;
    }
    const auto word = static_cast<uint32_t>(id);
    if ((word & 0xFFFFu) == no_environment) {
        return word;
    }
    // One already loaded takes no further reference.
    if (game::kit::engine_asset_get(rdram, ctx, environment_asset::asset_type, word) != 0) {
        return word;
    }
    // A failed load is stored as no environment, so the channel does not keep an id that cannot be
    // drawn.
    return game::kit::engine_asset_acquire(rdram, ctx, environment_asset::asset_type, word) != 0 ? word
                                                                                                 : no_environment;
}

} // namespace

// Stores a hook in the loaded environment's record, so it applies to every channel showing that
// environment and is lost when the record is unloaded. An environment that is not loaded, or any
// other value of `which`, changes nothing. Address 0 removes a hook, as the drawing skips zero.
TRELIC_FUNC void qzEnvSetHook(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t which = args.word(1);
    const uint32_t address = args.word(2);
    const uint32_t record = game::kit::engine_asset_get(rdram, ctx, environment_asset::asset_type, args.word(0));
    if (record == 0) {
        return;
    }
    if (which == after_draw_hook) {
        game::kit::GuestRecord(rdram, record).set_u32(environment_record::after_draw_hook, address);
    } else if (which == before_draw_hook) {
        game::kit::GuestRecord(rdram, record).set_u32(environment_record::before_draw_hook, address);
    }
}

TRELIC_FUNC void qzEnvAttachChannel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = game::kit::Arguments(rdram, ctx).word(0);
    // The getter writes its result to guest memory, so the list address needs a word on the guest
    // stack.
    game::kit::GuestStackFrame frame(ctx, 4);
    const uint32_t list_word = frame.reserve(4);
    channel_get(rdram, ctx, channel, {game::engine::view_channels::key::callbacks, list_word});
    const uint32_t list = game::kit::guest_word(rdram, list_word);
    // The two callbacks are added separately, each with its own order value, so other callbacks
    // can run between the backdrop and the overlay. The channel must lie in the map: the overlay
    // indexes the map without a range check.
    neighbours.call(rdram, ctx, state::callbacks, game::engine::callback_lists::slot::add,
                    {list, module.address_of(qzEnvDrawChannel_offset), 0, draw_order});
    neighbours.call(rdram, ctx, state::callbacks, game::engine::callback_lists::slot::add,
                    {list, module.address_of(qzEnvDrawFogOverlay_offset), 0, fog_overlay_order});
}

TRELIC_FUNC void qzEnvSetChannelEnv(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t channel = args.signed_word(0);
    if (!in_map(rdram, channel)) {
        return;
    }
    // The environment the channel had stays loaded.
    const uint32_t id = id_to_keep(rdram, ctx, args.signed_word(1));
    // Only the id is stored. The drawing looks the record up again on each call, so the change
    // shows the next time the channel is drawn.
    game::kit::GuestRecord(rdram, module.cells(rdram).u32(state::channel_env))
        .set_u32(4 * static_cast<uint32_t>(channel), id);
}

// Returns the stored word, which is no_environment for a channel showing nothing; -1 means the
// channel is outside the map.
TRELIC_FUNC void qzEnvGetChannelEnv(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t channel = game::kit::Arguments(rdram, ctx).signed_word(0);
    if (!in_map(rdram, channel)) {
        game::kit::return_signed(ctx, -1);
        return;
    }
    game::kit::return_unsigned(ctx, channel_environment(rdram, static_cast<uint32_t>(channel)));
}

} // namespace environment_channels_cpp
