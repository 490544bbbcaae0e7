// QZTT's start and stop: an asset-type module that holds no neighbours and no state;
// every record it builds belongs to the asset directory's entry.
#include <iterator>

#include "game/kit/guest_arguments.h"
#include "game/tracks/track_data_asset.h"
#include "qev/translated_function.h"

namespace game::tracks::track_data_asset {

namespace {

static_assert(std::size(exports) == slot::count);

} // namespace

const kit::GuestModule module(asset_type, routines(), code_bytes, exports);

} // namespace game::tracks::track_data_asset

namespace track_data_asset_module_cpp {

using namespace game::tracks::track_data_asset;
namespace kit = game::kit;

TRELIC_FUNC void qzTrackDataEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzTrackDataShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace track_data_asset_module_cpp
