// QZVL's start and stop: an asset-type module that holds no neighbours and no state;
// every record it builds belongs to the asset directory's entry.
#include <iterator>

#include "game/kit/guest_arguments.h"
#include "game/tracks/volume_list_asset.h"
#include "qev/translated_function.h"

namespace game::tracks::volume_list_asset {

namespace {

static_assert(std::size(exports) == slot::count);

} // namespace

const kit::GuestModule module(asset_type, routines(), code_bytes, exports);

} // namespace game::tracks::volume_list_asset

namespace volume_list_asset_module_cpp {

using namespace game::tracks::volume_list_asset;
namespace kit = game::kit;

TRELIC_FUNC void qzvl_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzvl_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace volume_list_asset_module_cpp
