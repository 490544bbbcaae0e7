// ugui's start and stop: the entry fills the export table and takes the eight modules
// the toolkit draws and reads through; the shutdown gives them back. The pools need
// no set-up here: the loader zeroes them and qzGuiInit gives them their first values.
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::gui_toolkit {

const kit::GuestModule module(kit::four_cc("ugui"), routines(), code_bytes, exports);

namespace {
// STRG is taken before CONT, but given back after it.
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("FMTX"), state::float_matrices}, {kit::four_cc("FONT"), state::font},
    {kit::four_cc("GMGR"), state::graphics_manager}, {kit::four_cc("STAT"), state::render_state},
    {kit::four_cc("DGEO"), state::frame_vertices}, {kit::four_cc("grph"), state::curves},
    {kit::four_cc("STRG"), state::strings}, {kit::four_cc("CONT"), state::controller},
};
constexpr uint32_t release_order[] = {
    kit::four_cc("FMTX"), kit::four_cc("FONT"), kit::four_cc("GMGR"), kit::four_cc("STAT"),
    kit::four_cc("DGEO"), kit::four_cc("grph"), kit::four_cc("CONT"), kit::four_cc("STRG"),
};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list, {.release_order = release_order});

} // namespace game::engine::gui_toolkit

namespace gui_toolkit_module_cpp {

using namespace game::engine::gui_toolkit;

TRELIC_FUNC void qzGuiEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    neighbours.acquire_all(rdram, ctx);
}

// Contexts and pools stay as they are: they go with the module's data.
TRELIC_FUNC void qzGuiShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    neighbours.release_all(rdram, ctx);
}

} // namespace gui_toolkit_module_cpp
