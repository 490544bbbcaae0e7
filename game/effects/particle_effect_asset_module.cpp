// QZPX's start and stop: the entry acquires the sequence, matrix and vector modules and
// the particle module whose table it fills; shutdown releases them in that order.
#include "game/effects/particle_effect_asset.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::effects::particle_effect_asset {

const kit::GuestModule module(asset_type, routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("TSEQ"), state::sequences},
    {kit::four_cc("FMTX"), state::float_matrices},
    {kit::four_cc("FVEC"), state::vectors},
    {kit::four_cc("UPFX"), state::particle_effects},
};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::effects::particle_effect_asset

namespace particle_effect_asset_module_cpp {

using namespace game::effects::particle_effect_asset;

TRELIC_FUNC void qzPxEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    neighbours.acquire_all(rdram, ctx);
}

TRELIC_FUNC void qzPxShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    neighbours.release_all(rdram, ctx);
}

} // namespace particle_effect_asset_module_cpp
