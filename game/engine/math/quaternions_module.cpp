// The quaternion module's start and stop: it keeps MATH's and FMTX's export tables from
// its entry to its shutdown; the basis matrix is built again after every load.
#include "game/engine/math/quaternions.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace game::engine::quaternions {

const kit::GuestModule module(kit::four_cc("QUAT"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("MATH"), state::math_module},
    {kit::four_cc("FMTX"), state::matrix_module},
};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::quaternions

namespace quaternions_module_cpp {

using game::engine::quaternions::module;
using game::engine::quaternions::neighbours;
namespace state = game::engine::quaternions::state;

TRELIC_FUNC void qzQuatEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    neighbours.acquire_all(rdram, ctx);
}

TRELIC_FUNC void qzQuatShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    neighbours.release_all(rdram, ctx);
}

TRELIC_FUNC void qzQuatCopy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    for (uint32_t i = 0; i < 4; ++i) {
        game::kit::guest_word(rdram, args.word(0) + 4 * i) = game::kit::guest_word(rdram, args.word(1) + 4 * i);
    }
}

} // namespace quaternions_module_cpp
