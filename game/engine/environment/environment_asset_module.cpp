// The environment asset type's entry and shutdown: it registers its three slots and
// keeps no module of its own.
#include "game/engine/environment/environment_asset.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::environment_asset {

const kit::GuestModule module(asset_type, routines(), code_bytes, exports);

} // namespace game::engine::environment_asset

namespace environment_asset_module_cpp {

using namespace game::engine::environment_asset;

TRELIC_FUNC void qzEnvAssetEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzEnvAssetShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace environment_asset_module_cpp
