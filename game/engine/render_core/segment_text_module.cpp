// The segment-font printer's start and stop: its module, its neighbours and its first cursor.
#include "game/engine/render_core/engine_exports.h"
#include "game/engine/render_core/segment_text.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::segment_text {

const kit::GuestModule module(kit::four_cc("ULED"), routines(), code_bytes, exports);

} // namespace game::engine::segment_text

namespace segment_text_module_cpp {

using namespace game::engine;
using namespace game::engine::segment_text;
using game::kit::GuestRecord;
using game::kit::acquire_module;
using game::kit::call_module_slot;
using game::kit::four_cc;
using game::kit::release_module;

TRELIC_FUNC void qzUledInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const GuestRecord data = module.cells(rdram);
    data.set_u32(matrix_module, acquire_module(rdram, ctx, four_cc("FMTX")));
    data.set_u32(graphics_module, acquire_module(rdram, ctx, four_cc("GMGR")));
    data.set_u16(cursor_x, 0);
    data.set_f32(scale_x, 0.0f);
    data.set_f32(scale_y, 0.0f);
    data.set_u16(advance, static_cast<uint16_t>(initial_advance));
    data.set_u16(line_height, static_cast<uint16_t>(initial_line_height));
    const uint32_t height =
        call_module_slot(rdram, ctx, module.address_of(graphics_module), gmgr_slot::get_screen_height).v0;
    data.set_u16(cursor_y, static_cast<uint16_t>((height & 0xFFFF) - 16));
}

TRELIC_FUNC void qzUledShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord data = module.cells(rdram);
    release_module(rdram, ctx, four_cc("FMTX"));
    data.set_u32(matrix_module, 0);
    release_module(rdram, ctx, four_cc("GMGR"));
    data.set_u32(graphics_module, 0);
}

} // namespace segment_text_module_cpp
