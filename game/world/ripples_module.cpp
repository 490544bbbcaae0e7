// ripl's start and stop: the entry registers the exports, holds texture 125 and frees the
// pool; shutdown gives the texture back.
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/world/ripples.h"
#include "qev/translated_function.h"

namespace game::world::ripples {

const kit::GuestModule module(tag, routines(), code_bytes, exports);

} // namespace game::world::ripples

namespace ripples_module_cpp {

using namespace game::world::ripples;
namespace kit = game::kit;

TRELIC_FUNC void ripl_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    kit::engine_asset_acquire(rdram, ctx, texture_type, texture);
    module.call(rdram, ctx, ripl_clear_offset);
}

TRELIC_FUNC void ripl_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::engine_asset_release(rdram, ctx, texture_type, texture);
}

} // namespace ripples_module_cpp
