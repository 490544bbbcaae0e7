// The vector module's start and stop: it keeps MATH's export table from its entry to
// its shutdown.
#include "game/engine/math/vectors.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::vectors {

const kit::GuestModule module(kit::four_cc("FVEC"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("MATH"), state::math_module}};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::vectors

namespace vectors_module_cpp {

using game::engine::vectors::module;
using game::engine::vectors::neighbours;
namespace state = game::engine::vectors::state;

TRELIC_FUNC void qzVecEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    neighbours.acquire_all(rdram, ctx);
}

TRELIC_FUNC void qzVecShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    neighbours.release_all(rdram, ctx);
}

} // namespace vectors_module_cpp
