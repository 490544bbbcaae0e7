// QZDS's start and stop: an asset-type module that keeps no state, holds no neighbours
// and acquires no module for longer than one group of a list.
#include <iterator>

#include "game/engine/ui/asset_groups.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::asset_groups {

namespace {

static_assert(std::size(exports) == slot::count);

} // namespace

const kit::GuestModule module(group_type, routines(), code_bytes, exports);

} // namespace game::engine::asset_groups

namespace asset_groups_module_cpp {

using namespace game::engine::asset_groups;
namespace kit = game::kit;

TRELIC_FUNC void qzAssetSetEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzAssetSetShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace asset_groups_module_cpp
