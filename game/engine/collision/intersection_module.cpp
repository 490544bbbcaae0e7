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

namespace {
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("MATH"), state::math_module},
    {kit::four_cc("FVEC"), state::vector_module},
};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::intersection

namespace intersection_module_cpp {

using game::engine::intersection::module;
using game::engine::intersection::neighbours;
namespace state = game::engine::intersection::state;

TRELIC_FUNC void qzIsctEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    neighbours.acquire_all(rdram, ctx);
}

TRELIC_FUNC void qzIsctShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    neighbours.release_all(rdram, ctx);
}

} // namespace intersection_module_cpp
