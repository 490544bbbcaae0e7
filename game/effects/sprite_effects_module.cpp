// FXFX's start and stop: the entry acquires its eleven modules, frees every slot and hangs
// the per-frame reset on the graphics manager's frame-start list; shutdown takes the reset
// off again and releases the modules in the order they came.
#include "game/effects/sprite_effects.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::effects::sprite_effects {

const kit::GuestModule module(tag, routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("GMGR"), state::graphics},       {kit::four_cc("STAT"), state::render_state},
    {kit::four_cc("CBCK"), state::callbacks},      {kit::four_cc("CHAN"), state::channels},
    {kit::four_cc("FMTX"), state::float_matrices}, {kit::four_cc("IMTX"), state::fixed_matrices},
    {kit::four_cc("MATH"), state::scalar_math},    {kit::four_cc("DGEO"), state::frame_vertices},
    {kit::four_cc("ISCT"), state::intersection},   {kit::four_cc("TSEQ"), state::sequences},
    {kit::four_cc("TERR"), state::terrain},
};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::effects::sprite_effects

namespace sprite_effects_module_cpp {

using namespace game::effects::sprite_effects;
namespace kit = game::kit;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace cbck_slot = game::engine::callback_lists::slot;

constexpr uint32_t frame_start_list = 1;

uint32_t frame_start_callbacks(uint8_t* rdram, trelic_context* ctx) {
    return neighbours.call(rdram, ctx, state::graphics, gmgr_slot::get_callback_list, {frame_start_list}).v0;
}

TRELIC_FUNC void qzFxfxEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    neighbours.acquire_all(rdram, ctx);
    const kit::GuestRecord s = module.cells(rdram);
    for (uint32_t i = 0; i < state::sprite_count; ++i) {
        s.set_u8(state::sprites + i * sprite::bytes + sprite::active, 0);
    }
    neighbours.call(rdram, ctx, state::callbacks, cbck_slot::add,
                    {frame_start_callbacks(rdram, ctx), module.address_of(qzFxfxFrameReset_offset), 0, 0});
    s.set_u8(state::frozen, 0);
}

TRELIC_FUNC void qzFxfxShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // MENDED: the game left its reset in the graphics manager's list, which then called
    // into a module no longer loaded at the next frame.
    neighbours.call(rdram, ctx, state::callbacks, cbck_slot::remove,
                    {frame_start_callbacks(rdram, ctx), module.address_of(qzFxfxFrameReset_offset)});
    neighbours.release_all(rdram, ctx);
}

} // namespace sprite_effects_module_cpp
