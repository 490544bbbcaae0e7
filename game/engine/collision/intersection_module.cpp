// The intersection module's start and stop: it keeps MATH's and FVEC's export tables
// from its entry to its shutdown.
#include "game/engine/collision/intersection.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace game::engine::intersection {

const kit::GuestModule module(kit::four_cc("ISCT"), routines(), code_bytes, exports);

} // namespace game::engine::intersection

namespace intersection_module_cpp {

using game::engine::intersection::module;
namespace state = game::engine::intersection::state;

TRELIC_FUNC void qzIsctEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const game::kit::GuestRecord cells = module.cells(rdram);
    cells.set_u32(state::math_module, game::kit::acquire_module(rdram, ctx, game::kit::four_cc("MATH")));
    cells.set_u32(state::vector_module, game::kit::acquire_module(rdram, ctx, game::kit::four_cc("FVEC")));
}

TRELIC_FUNC void qzIsctShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::release_module(rdram, ctx, game::kit::four_cc("MATH"));
    game::kit::release_module(rdram, ctx, game::kit::four_cc("FVEC"));
}

} // namespace intersection_module_cpp
