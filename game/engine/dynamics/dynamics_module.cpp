// udyn's frame: the entry with its ten neighbours acquired in the game's order, the
// shutdown that releases them, the passes over every world and every running world,
// and the time step the world step reads through its pointer cell.
#include "game/engine/dynamics/dynamics_calls.h"
#include "game/kit/four_cc.h"
#include "qev/translated_function.h"

namespace game::engine::dynamics {

const kit::GuestModule module(kit::four_cc("udyn"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("FMTX"), state::float_matrix_module},    {kit::four_cc("FVEC"), state::vector_module},
    {kit::four_cc("QUAT"), state::quaternion_module},      {kit::four_cc("MATH"), state::math_module},
    {kit::four_cc("isct"), state::collision_query_module}, {kit::four_cc("DOBJ"), state::display_object_module},
    {kit::four_cc("TERR"), state::terrain_module},         {kit::four_cc("ISCT"), state::intersection_module},
    {kit::four_cc("MODL"), state::model_module},           {kit::four_cc("QERY"), state::query_buffer_module},
};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::dynamics

namespace dynamics_module_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;

namespace {

/// The routine at `routine` on each entry of a world list; the count is read again after every call.
void each_listed_world(uint8_t* rdram, trelic_context* ctx, uint32_t list, uint32_t count_cell, uint32_t routine) {
    const kit::GuestRecord s = module.cells(rdram);
    for (uint16_t i = 0; i < s.u16(count_cell); ++i) {
        module.call(rdram, ctx, routine, {s.u32(list + 4u * i)});
    }
}

} // namespace

TRELIC_FUNC void udyn_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    // Stored untested: a tag the game has no module for leaves 0 in its cell.
    neighbours.acquire_all(rdram, ctx);
    module.call(rdram, ctx, udyn_worldRegistryInit_offset, {});
}

TRELIC_FUNC void udyn_moduleShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The worlds stay: their records are the game heap's.
    neighbours.release_all(rdram, ctx);
}

TRELIC_FUNC void udyn_prepareAllWorlds(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    each_listed_world(rdram, ctx, state::world_list, state::world_count, udyn_worldPrepare_offset);
}

TRELIC_FUNC void udyn_stepActiveWorlds(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    each_listed_world(rdram, ctx, state::active_list, state::active_count, udyn_worldStep_offset);
}

TRELIC_FUNC void udyn_setTimeStep(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    if (args.word(0) == 0) {
        module.cells(rdram).set_u32(state::time_step, args.word(1));
    }
}

TRELIC_FUNC void udyn_getTimeStep(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const bool ours = kit::Arguments(rdram, ctx).word(0) == 0;
    kit::return_single(ctx, ours ? module.cells(rdram).f32(state::time_step) : -1.0f);
}

TRELIC_FUNC void udyn_timeStepAddress(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, module.address_of(state::time_step));
}

} // namespace dynamics_module_cpp
