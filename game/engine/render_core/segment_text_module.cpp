// The segment-font printer's start and stop: its module, its neighbours and its first cursor.
#include "game/engine/render_core/engine_exports.h"
#include "game/engine/render_core/segment_text.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::segment_text {

// Registers the exports and fills the state cells at start, and gives the two neighbour modules
// back at stop. The neighbour list ties each module to the cell of its handle, so acquiring,
// calling and releasing share the same cells, and a neighbour can be called once acquire_all has
// run.
const kit::GuestModule module(kit::four_cc("ULED"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("FMTX"), matrix_module}, {kit::four_cc("GMGR"), graphics_module}};
} // namespace

// Built after module, which it takes as an argument, so the two definitions must keep this order.
// Handles are set to be cleared on release.
const kit::ModuleNeighbours neighbours(module, neighbour_list, {.released = kit::ReleasedHandle::cleared});

} // namespace game::engine::segment_text

namespace segment_text_module_cpp {

using namespace game::engine;
using namespace game::engine::segment_text;
using game::kit::GuestRecord;

TRELIC_FUNC void qzUledInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const GuestRecord data = module.cells(rdram);
    // Has to precede the height query below, which goes through the graphics handle.
    neighbours.acquire_all(rdram, ctx);
    data.set_u16(cursor_x, 0);
    // Glyphs have no extent until a size is set.
    data.set_f32(scale_x, 0.0f);
    data.set_f32(scale_y, 0.0f);
    data.set_u16(advance, static_cast<uint16_t>(initial_advance));
    data.set_u16(line_height, static_cast<uint16_t>(initial_line_height));
    const uint32_t height =
        neighbours.call(rdram, ctx, graphics_module, gmgr_slot::get_screen_height).v0;
    data.set_u16(cursor_y, static_cast<uint16_t>((height & 0xFFFF) - 16));
}

TRELIC_FUNC void qzUledShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    neighbours.release_all(rdram, ctx);
}

} // namespace segment_text_module_cpp
