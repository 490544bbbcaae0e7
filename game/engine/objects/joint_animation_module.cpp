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

namespace {
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("MATH"), state::math_module},       {kit::four_cc("MODL"), state::model_module},
    {kit::four_cc("DOBJ"), state::display_module},    {kit::four_cc("FMTX"), state::matrix_module},
    {kit::four_cc("QUAT"), state::quaternion_module},
};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::joint_animation

namespace joint_animation_module_cpp {

using namespace game::engine::joint_animation;
using game::kit::four_cc;

TRELIC_FUNC void qzJointInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    neighbours.acquire_all(rdram, ctx);
}

TRELIC_FUNC void qzJointShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    neighbours.release_all(rdram, ctx);
}

} // namespace joint_animation_module_cpp
