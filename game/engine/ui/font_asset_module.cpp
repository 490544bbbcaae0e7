// QZFT's start and stop: an asset-type module that holds no neighbours and no blocks of
// its own; every font it loads belongs to the asset directory's entry.
#include <iterator>

#include "game/engine/ui/font_asset.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::font_asset {

namespace {

static_assert(std::size(exports) == slot::count);

} // namespace

const kit::GuestModule module(font_type, routines(), code_bytes, exports);

} // namespace game::engine::font_asset

namespace font_asset_module_cpp {

using namespace game::engine::font_asset;
namespace kit = game::kit;

TRELIC_FUNC void qzFontAssetEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzFontAssetShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace font_asset_module_cpp
