// UPFX's start and stop: the entry registers the twenty slots, sizes the table by the
// engine's parameter (or 256), clears it and acquires the nine modules it draws and
// computes through; shutdown releases them and leaves the table to the heap's owner.
#include "game/effects/particle_effects_calls.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::effects::particle_effects {

const kit::GuestModule module(tag, routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("FMTX"), state::float_matrices}, {kit::four_cc("FVEC"), state::vectors},
    {kit::four_cc("MATH"), state::scalar_math},    {kit::four_cc("DGEO"), state::frame_vertices},
    {kit::four_cc("STAT"), state::render_state},   {kit::four_cc("GMGR"), state::graphics},
    {kit::four_cc("CHAN"), state::channels},       {kit::four_cc("CBCK"), state::callbacks},
    {kit::four_cc("TSEQ"), state::sequences},
};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::effects::particle_effects

namespace particle_effects_module_cpp {

using namespace game::effects::particle_effects;
namespace kit = game::kit;

TRELIC_FUNC void qzUpfxEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    s.set_s32(state::in_use, 0);
    const uint32_t parameter = kit::engine_parameter_block(rdram, ctx, capacity_parameter);
    const int32_t given = parameter != 0 ? kit::guest_s32(rdram, parameter) : 0;
    const int32_t capacity = given != 0 ? given : default_capacity;
    s.set_s32(state::capacity, capacity);
    const uint32_t table = kit::engine_heap_allocate(rdram, ctx, static_cast<uint32_t>(capacity) * entry::size);
    s.set_u32(state::table, table);
    // MENDED: a heap that cannot hold the table left the game clearing entries at address 0;
    // the table is then empty with no room, so the loader registers nothing.
    if (table == 0) {
        s.set_s32(state::capacity, 0);
    }
    for (int32_t i = 0; table != 0 && i < capacity; ++i) {
        entry_record(rdram, i).set_u32(entry::effect, 0);
    }
    neighbours.acquire_all(rdram, ctx);
}

TRELIC_FUNC void qzUpfxShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    neighbours.release_all(rdram, ctx);
}

// The empty routine at the end of the game's image.
TRELIC_FUNC void qzUpfxNothing(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace particle_effects_module_cpp
