// Queueing a text: its glyph indices, the current scales, colour and font, and its line's
// bottom edge on the sprite module's upward axis. The queue counts 49 texts a frame.
#include "game/engine/render_core/console_float.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/font_asset.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace font_queue_cpp {

using namespace game::engine::font;
namespace qzft = game::engine::font_asset;
using game::kit::GuestRecord;

// (x, y of the line's top from the screen's top, text)
TRELIC_FUNC void qzFontPrint(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t x = args.signed_word(0);
    const int32_t y = args.signed_word(1);
    const uint32_t text = args.word(2);
    const GuestRecord s = module.cells(rdram);
    const uint32_t font = s.u32(state::current_font);
    // Without a font (the last selection failed) there is nothing to draw the text with.
    if (font == 0) {
        return;
    }
    const GuestRecord record(rdram, font);
    const uint32_t characters = record.u32(qzft::font::characters);
    const GuestRecord glyph0(rdram, record.u32(qzft::font::bitmaps));
    const int32_t line_height = game::engine::truncate_to_word(
        s.f32(state::scale_y) * static_cast<float>(glyph0.s16(qzft::bitmap::height)));

    const int32_t count = s.s32(state::queued_count);
    const GuestRecord entry = module.record(rdram, state::text_queue + static_cast<uint32_t>(count) * text::record_bytes);
    const auto screen_height = static_cast<int32_t>(
        neighbours.call(rdram, ctx, state::graphics_manager, gmgr_slot::get_screen_height).v0 & 0xFFFFu);
    entry.set_s32(text::y, screen_height - (y + line_height));
    entry.set_s32(text::x, x);
    entry.set_u8(text::red, s.u8(state::colour_red));
    entry.set_u8(text::green, s.u8(state::colour_green));
    entry.set_u8(text::blue, s.u8(state::colour_blue));
    entry.set_u8(text::alpha, s.u8(state::colour_alpha));
    entry.set_f32(text::scale_x, s.f32(state::scale_x));
    entry.set_f32(text::scale_y, s.f32(state::scale_y));

    const uint32_t length = neighbours.call(rdram, ctx, state::strings_module, strg_slot::length, {text}).v0;
    uint32_t kept = length;
    if (length >= cut_length) {
        // QUIRK: a long text is cut in the caller's own buffer, and its 50th glyph is the
        // terminator written here, which no font has: a blank of glyph 0's width.
        game::kit::guest_put_u8(rdram, text + cut_at, 0);
        kept = max_glyphs;
    }
    for (uint32_t i = 0; i < kept; ++i) {
        const uint8_t c = game::kit::guest_u8(rdram, text + i);
        const uint32_t found =
            neighbours.call(rdram, ctx, state::strings_module, strg_slot::find_char, {characters, c}).v0;
        const int16_t index = found != 0 ? static_cast<int16_t>(found - characters) : glyph::missing;
        entry.set_u16(text::glyphs + 2 * i, static_cast<uint16_t>(index));
    }
    if (kept < max_glyphs) {
        entry.set_u16(text::glyphs + 2 * kept, static_cast<uint16_t>(glyph::end));
    }
    entry.set_u32(text::font, font);
    // QUIRK: with 49 texts counted the next ones all overwrite the 50th entry, which the
    // flush does not draw.
    if (count < max_counted_texts) {
        s.set_s32(state::queued_count, count + 1);
    }
}

} // namespace font_queue_cpp
