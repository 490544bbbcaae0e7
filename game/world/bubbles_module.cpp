// bubl's start and stop: the entry registers the exports and holds the two bubble models
// for the module's life; shutdown does nothing.
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/world/bubbles.h"
#include "qev/translated_function.h"

namespace game::world::bubbles {

const kit::GuestModule module(tag, routines(), code_bytes, exports);

} // namespace game::world::bubbles

namespace bubbles_module_cpp {

using namespace game::world::bubbles;
namespace kit = game::kit;

TRELIC_FUNC void bubl_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    kit::engine_asset_acquire(rdram, ctx, model_type, growing_model);
    kit::engine_asset_acquire(rdram, ctx, model_type, late_model);
}

TRELIC_FUNC void bubl_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace bubbles_module_cpp
