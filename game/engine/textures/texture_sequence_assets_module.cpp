// QZTS's start and stop: an asset-type module that holds no neighbours and no blocks
// of its own; every record it builds belongs to the asset directory's entry.
#include <iterator>

#include "game/engine/textures/texture_sequence_assets.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::texture_sequence_assets {

namespace {

static_assert(std::size(exports) == slot::count);

} // namespace

const kit::GuestModule module(sequence_type, routines(), code_bytes, exports);

} // namespace game::engine::texture_sequence_assets

namespace texture_sequence_assets_module_cpp {

using namespace game::engine::texture_sequence_assets;
namespace kit = game::kit;

TRELIC_FUNC void qzTexSeqAssetInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzTexSeqAssetShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace texture_sequence_assets_module_cpp
