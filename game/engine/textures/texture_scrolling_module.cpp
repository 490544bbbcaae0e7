// TANM's start and stop: the graphics manager's, the callback lists' and the texture
// module's export tables are acquired at the entry and released at shutdown, and the
// per-frame update is hung on the frame-opening callback list meanwhile.
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/textures/texture_scrolling_calls.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::texture_scrolling {

const kit::GuestModule module(kit::four_cc("TANM"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {
    {game::kit::four_cc("GMGR"), state::graphics},
    {game::kit::four_cc("CBCK"), state::callbacks},
    {game::kit::four_cc("TEXT"), state::textures},
};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::texture_scrolling

namespace texture_scrolling_module_cpp {

using namespace game::engine::texture_scrolling;

TRELIC_FUNC void qzTexAnimInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const game::kit::GuestRecord s = module.cells(rdram);
    neighbours.acquire_all(rdram, ctx);
    s.set_u32(state::list, 0);
    s.set_s32(state::length, 0);
    neighbours.call(rdram, ctx, state::callbacks, game::engine::callback_lists::slot::add,
                    {update_list(rdram, ctx), module.address_of(qzTexAnimUpdate_offset), 0, 0});
}

TRELIC_FUNC void qzTexAnimShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The list is the callers' to clear before the textures it points into go.
    neighbours.call(rdram, ctx, state::callbacks, game::engine::callback_lists::slot::remove,
                    {update_list(rdram, ctx), module.address_of(qzTexAnimUpdate_offset)});
    neighbours.release_all(rdram, ctx);
}

} // namespace texture_scrolling_module_cpp
