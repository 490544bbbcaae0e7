// UDBG's start and stop: the entry takes its ten neighbours and restarts the marks'
// timer; the shutdown gives the neighbours back. Marks installed on a channel stay
// there: the module lives from the game's start to its end.
#include "game/engine/ui/debug_display.h"

#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/main_segment/clock.h"
#include "qev/translated_function.h"

namespace game::engine::debug_display {

const kit::GuestModule module(kit::four_cc("UDBG"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("FONT"), state::font_module},         {kit::four_cc("STRG"), state::strings_module},
    {kit::four_cc("AMGR"), state::audio_module},        {kit::four_cc("STAT"), state::render_state_module},
    {kit::four_cc("GMGR"), state::graphics_module},     {kit::four_cc("GEOM"), state::geometry_module},
    {kit::four_cc("CONT"), state::controller_module},   {kit::four_cc("FMTX"), state::matrix_module},
    {kit::four_cc("CHAN"), state::channel_module},      {kit::four_cc("CBCK"), state::callbacks_module},
};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::debug_display

namespace debug_display_module_cpp {

using namespace game::engine::debug_display;

TRELIC_FUNC void qzDebugEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    neighbours.acquire_all(rdram, ctx);
    game::kit::GuestCall(rdram, ctx).signed_word(mark_timer).call(game::main_segment::qzTimerReset_address);
}

TRELIC_FUNC void qzDebugShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    neighbours.release_all(rdram, ctx);
}

} // namespace debug_display_module_cpp
