// The joint-animation module's start and stop: the export table, and the five
// neighbours it calls, acquired and released in one order.
#include "game/engine/objects/joint_animation.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace game::engine::joint_animation {

const kit::GuestModule module(kit::four_cc("JANM"), routines(), code_bytes, exports);

} // namespace game::engine::joint_animation

namespace joint_animation_module_cpp {

using namespace game::engine::joint_animation;
using game::kit::four_cc;

/// The neighbours in the order they are acquired and released, with their cells.
struct Neighbour {
    uint32_t tag;
    uint32_t cell;
};
constexpr Neighbour neighbours[] = {
    {four_cc("MATH"), state::math_module},       {four_cc("MODL"), state::model_module},
    {four_cc("DOBJ"), state::display_module},    {four_cc("FMTX"), state::matrix_module},
    {four_cc("QUAT"), state::quaternion_module},
};

TRELIC_FUNC void qzJointInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const game::kit::GuestRecord cells = module.cells(rdram);
    for (const Neighbour& neighbour : neighbours) {
        cells.set_u32(neighbour.cell, game::kit::acquire_module(rdram, ctx, neighbour.tag));
    }
}

TRELIC_FUNC void qzJointShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (const Neighbour& neighbour : neighbours) {
        game::kit::release_module(rdram, ctx, neighbour.tag);
    }
}

} // namespace joint_animation_module_cpp
