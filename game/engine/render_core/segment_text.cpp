// The segment-font printer's start and stop, its cursor, glyph size and colour.
#include "game/engine/render_core/segment_text.h"

#include "game/engine/render_core/console_float.h"
#include "game/engine/render_core/engine_exports.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "qev/translated_function.h"

namespace game::engine::segment_text {

namespace {

// Starts and stops the printer and changes the state that its printing routines read: cursor,
// glyph scale, spacing and vertex colours. Init has to run first, since it registers the exports
// and stores the handles of the two modules that drawing calls. The setters write just the
// module's own data and draw nothing, so a new cursor or size takes effect at the next print.
// Shutdown gives both modules back and clears their handles.
constexpr uint32_t exports[slot::count] = {
    qzUledShutdown_offset, qzUledPrint_offset,     qzUledPrintDec_offset, qzUledPrintBin_offset, qzUledPrintHex_offset,
    qzUledSetCursor_offset, qzUledSetSize_offset,  qzUledSetColor_offset, qzUledPrintf_offset,
};

} // namespace

// Callers reach an export by its slot number, so the table's order has to match the slot list in
// the header.
const kit::GuestModule module(kit::four_cc("ULED"), routines(), code_bytes, exports);

} // namespace game::engine::segment_text

namespace segment_text_cpp {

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
    // This handle must be stored before the screen height is asked for below, because that call
    // goes through this cell.
    data.set_u32(graphics_module, acquire_module(rdram, ctx, four_cc("GMGR")));
    data.set_u16(cursor_x, 0);
    // A zero scale flattens each glyph to a point, so nothing is visible until qzUledSetSize has
    // run.
    data.set_f32(scale_x, 0.0f);
    data.set_f32(scale_y, 0.0f);
    data.set_u16(advance, static_cast<uint16_t>(initial_advance));
    data.set_u16(line_height, static_cast<uint16_t>(initial_line_height));
    const uint32_t height =
        call_module_slot(rdram, ctx, module.address_of(graphics_module), gmgr_slot::get_screen_height).v0;
    // The first line sits 16 units below the top edge, as y grows upwards: a height of 240 gives
    // 224.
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

// Stores the low 16 bits of each argument. The printing routines read them back signed, so -8 is
// kept as 0xFFF8 and returns as -8.
TRELIC_FUNC void qzUledSetCursor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord data = module.cells(rdram);
    data.set_u16(cursor_x, static_cast<uint16_t>(args.word(0)));
    data.set_u16(cursor_y, static_cast<uint16_t>(args.word(1)));
}

TRELIC_FUNC void qzUledSetSize(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const double width = args.single();
    const double height = args.single();
    const GuestRecord data = module.cells(rdram);
    // The scale is relative to a glyph cell of 10 by 14 units, so a width of 20 gives 2.0.
    const auto sx = static_cast<float>(width / 10.0);
    const auto sy = static_cast<float>(height / 14.0);
    data.set_f32(scale_x, sx);
    data.set_f32(scale_y, sy);
    // The spacing adds a quarter of an unscaled cell as a gap: a scale of 2.0 gives 2.25 * 10 =
    // 22.5, cut to 22. In the same way a height of 28 gives a line height of 31.
    data.set_u16(advance, static_cast<uint16_t>(truncate_to_word((static_cast<double>(sx) + 0.25) * 10.0)));
    data.set_u16(line_height, static_cast<uint16_t>(truncate_to_word((static_cast<double>(sy) + 0.25) * 14.0)));
}

TRELIC_FUNC void qzUledSetColor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // Every glyph shares these vertices: the colour in force when the list runs wins.
    for (uint32_t k = 0; k < glyph_vertex_count; ++k) {
        const GuestRecord vertex = module.record(rdram, glyph_vertices + k * vertex_bytes);
        for (uint32_t i = 0; i < 4; ++i) {
            // Bytes 12 to 15 of a 16-byte vertex hold red, green, blue and alpha; the low byte of
            // each argument is used.
            vertex.set_u8(12 + i, static_cast<uint8_t>(args.word(static_cast<int>(i))));
        }
    }
}

} // namespace segment_text_cpp
