// FONT's start and stop: the five neighbours it draws and measures with, and its frame
// callback on the graphics manager's frame-opening list.
#include "game/engine/ui/font.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::font {

const kit::GuestModule module(kit::four_cc("FONT"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("STRG"), state::strings_module},   {kit::four_cc("GMGR"), state::graphics_manager},
    {kit::four_cc("CBCK"), state::callback_lists},   {kit::four_cc("STAT"), state::render_state},
    {kit::four_cc("SPRT"), state::sprites},
};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::font

namespace font_module_cpp {

using namespace game::engine::font;

TRELIC_FUNC void qzFontEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    neighbours.acquire_all(rdram, ctx);
    const uint32_t list =
        neighbours.call(rdram, ctx, state::graphics_manager, gmgr_slot::get_callback_list, {frame_callback_list}).v0;
    neighbours.call(rdram, ctx, state::callback_lists, cbck_slot::add,
                    {list, module.address_of(qzFontFrameCallback_offset), 0, 0});
}

// The callback goes before the modules: CBCK's list must not name a routine of a module
// that is being unloaded.
TRELIC_FUNC void qzFontShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t list =
        neighbours.call(rdram, ctx, state::graphics_manager, gmgr_slot::get_callback_list, {frame_callback_list}).v0;
    neighbours.call(rdram, ctx, state::callback_lists, cbck_slot::remove,
                    {list, module.address_of(qzFontFrameCallback_offset)});
    neighbours.release_all(rdram, ctx);
}

} // namespace font_module_cpp
