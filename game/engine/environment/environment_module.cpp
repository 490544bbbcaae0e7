// The environment module's start and stop: the render core's, FMTX's and MODL's
// export tables are acquired at the entry and released at shutdown, and the channel
// map is made for the channels CHAN has then.
#include "game/engine/environment/environment_calls.h"
#include <algorithm>

#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::environment {

const kit::GuestModule module(kit::four_cc("UENV"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {
    {game::kit::four_cc("FMTX"), state::float_matrices}, {game::kit::four_cc("STAT"), state::render_state},
    {game::kit::four_cc("GMGR"), state::graphics},       {game::kit::four_cc("CHAN"), state::channels},
    {game::kit::four_cc("CBCK"), state::callbacks},      {game::kit::four_cc("MODL"), state::models},
};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::environment

namespace environment_module_cpp {

using namespace game::engine::environment;

TRELIC_FUNC void qzEnvEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const game::kit::GuestRecord s = module.cells(rdram);
    neighbours.acquire_all(rdram, ctx);
    channel_get(rdram, ctx, 0, {game::engine::view_channels::key::count, module.address_of(state::channel_count)});
    const auto count = static_cast<uint32_t>(std::max(s.s32(state::channel_count), 0));
    const uint32_t map = game::kit::engine_heap_allocate(rdram, ctx, 4 * count);
    s.set_u32(state::channel_env, map);
    for (uint32_t channel = 0; channel < count; ++channel) {
        game::kit::GuestRecord(rdram, map).set_u32(4 * channel, no_environment);
    }
}

TRELIC_FUNC void qzEnvShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The environments the map names stay loaded: releasing them is their acquirers' business.
    game::kit::engine_heap_free(rdram, ctx, module.cells(rdram).u32(state::channel_env));
    neighbours.release_all(rdram, ctx);
}

} // namespace environment_module_cpp
