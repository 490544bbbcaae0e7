// Text widths: each character's glyph width (the default advance for one the font lacks,
// nothing for a line feed), summed, times the horizontal scale and truncated.
#include "game/engine/render_core/console_float.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/font_asset.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace font_measure_cpp {

using namespace game::engine::font;
namespace qzft = game::engine::font_asset;
using game::kit::GuestRecord;

// (text) -> its width in the current font.
TRELIC_FUNC void qzFontGetTextWidth(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t text = game::kit::Arguments(rdram, ctx).word(0);
    const uint32_t font = module.cells(rdram).u32(state::current_font);
    game::kit::return_unsigned(ctx, module.call(rdram, ctx, qzFontMeasureText_offset, {font, text}).v0);
}

// (QzFont, text) -> its width in screen pixels.
TRELIC_FUNC void qzFontMeasureText(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t font = args.word(0);
    const uint32_t text = args.word(1);
    // Without a font (the last selection failed) a text has no width.
    if (font == 0) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    const GuestRecord s = module.cells(rdram);
    const GuestRecord record(rdram, font);
    const uint32_t characters = record.u32(qzft::font::characters);
    const uint32_t bitmaps = record.u32(qzft::font::bitmaps);
    const uint32_t length = neighbours.call(rdram, ctx, state::strings_module, strg_slot::length, {text}).v0;
    int32_t sum = 0;
    for (uint32_t i = 0; i < length; ++i) {
        const uint8_t c = game::kit::guest_u8(rdram, text + i);
        if (c == line_feed) {
            continue;
        }
        const uint32_t found =
            neighbours.call(rdram, ctx, state::strings_module, strg_slot::find_char, {characters, c}).v0;
        if (found != 0) {
            sum += GuestRecord(rdram, bitmaps + (found - characters) * qzft::bitmap::record_bytes)
                       .s16(qzft::bitmap::width);
        } else {
            sum += s.s32(state::default_advance);
        }
    }
    const float width = s.f32(state::scale_x) * static_cast<float>(sum);
    game::kit::return_signed(ctx, game::engine::truncate_to_word(width));
}

} // namespace font_measure_cpp
