// The segment-font printer's cursor, glyph size and colour.
#include "game/engine/render_core/segment_text.h"

#include "game/engine/render_core/console_float.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace segment_text_settings_cpp {

using namespace game::engine;
using namespace game::engine::segment_text;
using game::kit::GuestRecord;

// Turns the caller's cursor, glyph size and colour into the state kept for segment text. Cursor
// and size go into the module's cells, the size as scales against a 10 by 14 glyph plus a step
// derived from each scale. The colour goes straight into the shared glyph vertices. The three
// calls write separate data, so they can come in any order.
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
    const auto sx = static_cast<float>(width / 10.0);
    const auto sy = static_cast<float>(height / 14.0);
    data.set_f32(scale_x, sx);
    data.set_f32(scale_y, sy);
    // Both steps add a quarter to the scale and cut to whole units: a width of 20 gives scale 2.0
    // and advance 22 from 22.5, a height of 14 gives line height 17 from 17.5.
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
            vertex.set_u8(12 + i, static_cast<uint8_t>(args.word(static_cast<int>(i))));
        }
    }
}

} // namespace segment_text_settings_cpp
