// QZBT's entry and shutdown: the module keeps no state, so the entry only fills and
// registers its table.
#include "game/engine/textures/bitmap_assets.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::bitmap_assets {

const kit::GuestModule module(kit::four_cc("QZBT"), routines(), code_bytes, exports);

} // namespace game::engine::bitmap_assets

namespace bitmap_assets_module_cpp {

using namespace game::engine::bitmap_assets;

TRELIC_FUNC void qzBitmapAssetInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzBitmapAssetShutdown(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace bitmap_assets_module_cpp
