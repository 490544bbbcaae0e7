// The current font, scale and colour that every text queued afterwards copies, the line
// height they give, and the three slots that answer 0.
#include "game/engine/render_core/console_float.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/font_asset.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace font_settings_cpp {

using namespace game::engine::font;
namespace qzft = game::engine::font_asset;
using game::kit::GuestRecord;

// ('QZFT' id) -> the font, 0 when it is neither loaded nor loadable. A font found loaded
// gains no reference; one this call loads keeps the one the acquire counts.
TRELIC_FUNC void qzFontSet(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t id = game::kit::Arguments(rdram, ctx).word(0);
    const GuestRecord s = module.cells(rdram);
    uint32_t font = game::kit::engine_asset_get(rdram, ctx, qzft::font_type, id);
    s.set_u32(state::current_font, font);
    if (font == 0) {
        font = game::kit::engine_asset_acquire(rdram, ctx, qzft::font_type, id);
        s.set_u32(state::current_font, font);
        if (font == 0) {
            game::kit::return_unsigned(ctx, 0);
            return;
        }
    }
    const uint32_t bitmaps = GuestRecord(rdram, font).u32(qzft::font::bitmaps);
    s.set_s32(state::default_advance, GuestRecord(rdram, bitmaps).s16(qzft::bitmap::width));
    game::kit::return_unsigned(ctx, font);
}

// (f12 scale x, f14 scale y): doubles, as the game's callers pass them, kept as floats.
TRELIC_FUNC void qzFontSetScale(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord s = module.cells(rdram);
    s.set_f32(state::scale_x, static_cast<float>(args.double_register(0)));
    s.set_f32(state::scale_y, static_cast<float>(args.double_register(1)));
}

// (r, g, b, a): the low byte of each.
TRELIC_FUNC void qzFontSetColour(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord s = module.cells(rdram);
    s.set_u8(state::colour_red, static_cast<uint8_t>(args.word(0)));
    s.set_u8(state::colour_green, static_cast<uint8_t>(args.word(1)));
    s.set_u8(state::colour_blue, static_cast<uint8_t>(args.word(2)));
    s.set_u8(state::colour_alpha, static_cast<uint8_t>(args.word(3)));
}

// Slots 4, 5 and 8: whatever they are given, nothing changes and the answer is 0.
TRELIC_FUNC void qzFontReturnZero(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

// () -> the current font's glyph 0 height times the vertical scale, truncated toward zero.
TRELIC_FUNC void qzFontGetLineHeight(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord s = module.cells(rdram);
    const uint32_t font = s.u32(state::current_font);
    // Without a font (the last selection failed) a line has no height.
    if (font == 0) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    const GuestRecord glyph0(rdram, GuestRecord(rdram, font).u32(qzft::font::bitmaps));
    const float height = s.f32(state::scale_y) * static_cast<float>(glyph0.s16(qzft::bitmap::height));
    game::kit::return_signed(ctx, game::engine::truncate_to_word(height));
}

} // namespace font_settings_cpp
