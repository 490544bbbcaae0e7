// The frame's flush: every counted text becomes the sprite template with the text's
// glyphs as its bitmaps, drawn by SPRT between one pass set-up and close; the shared
// list cursor is moved back over each end-of-list command SPRT writes. The frame
// callback keeps the drawn total.
#include "game/engine/ui/font.h"
#include "game/engine/ui/font_asset.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace font_flush_cpp {

using namespace game::engine::font;
namespace qzft = game::engine::font_asset;
using game::kit::GuestRecord;

namespace {

/// A display-list command's bytes: the cursor steps back over one.
constexpr uint32_t command_bytes = 8;

void copy_bitmap(uint8_t* rdram, uint32_t destination, uint32_t source) {
    for (uint32_t offset = 0; offset < qzft::bitmap::record_bytes; offset += 4) {
        game::kit::guest_word(rdram, destination + offset) = game::kit::guest_word(rdram, source + offset);
    }
}

} // namespace

// () draws and empties the queue; with nothing queued it writes nothing at all.
TRELIC_FUNC void qzFontFlush(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord s = module.cells(rdram);
    const int32_t count = s.s32(state::queued_count);
    if (count == 0) {
        return;
    }
    const uint32_t cursor_word = neighbours.call(rdram, ctx, state::graphics_manager, gmgr_slot::get_list_cursor).v0;
    neighbours.call(rdram, ctx, state::sprites, sprt_slot::begin, {cursor_word});
    for (int32_t i = 0; i < s.s32(state::queued_count); ++i) {
        module.call(rdram, ctx, qzFontDrawRecord_offset,
                    {cursor_word, module.address_of(state::text_queue + static_cast<uint32_t>(i) * text::record_bytes)});
    }
    neighbours.call(rdram, ctx, state::sprites, sprt_slot::end, {cursor_word});
    game::kit::guest_word(rdram, cursor_word) -= command_bytes;
    s.set_s32(state::emitted_total, s.s32(state::emitted_total) + count);
    s.set_s32(state::queued_count, 0);
    if (s.u32(state::render_state) != 0) {
        neighbours.call(rdram, ctx, state::render_state, stat_slot::reset_combiner);
    }
}

// (QzSpriteDraw, glyph indices, QzFont) -> the sum of the glyphs' widths: the sprite's
// bitmap list gets a copy of each glyph up to the end marker, at most 50.
TRELIC_FUNC void qzFontBuildBitmaps(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord sprite(rdram, args.word(0));
    const uint32_t glyphs = args.word(1);
    const uint32_t bitmaps = GuestRecord(rdram, args.word(2)).u32(qzft::font::bitmaps);
    const uint32_t list = sprite.u32(sprite_draw::tiles);
    const auto glyph_at = [&](uint32_t n) { return game::kit::guest_s16(rdram, glyphs + 2 * n); };
    uint32_t n = 0;
    int32_t sum = 0;
    if (glyph_at(0) != glyph::end) {
        do {
            const int16_t g = glyph_at(n);
            const uint32_t slot = list + n * qzft::bitmap::record_bytes;
            if (g == glyph::missing || g == glyph::blank) {
                // Glyph 0's room, and no image: it advances but draws nothing.
                copy_bitmap(rdram, slot, bitmaps);
                game::kit::guest_word(rdram, slot + qzft::bitmap::image) = 0;
            } else {
                copy_bitmap(rdram, slot, bitmaps + static_cast<uint32_t>(g) * qzft::bitmap::record_bytes);
            }
            sum += GuestRecord(rdram, slot).s16(qzft::bitmap::width);
            ++n;
        } while (n < max_glyphs && glyph_at(n) != glyph::end);
    }
    sprite.set_u16(sprite_draw::tile_count, static_cast<uint16_t>(n));
    game::kit::return_signed(ctx, sum);
}

// (address of the list cursor word, QzFontText): the template filled from the text and
// drawn; the cursor then stands on the end-of-list command SPRT wrote last.
TRELIC_FUNC void qzFontDrawRecord(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t cursor_word = args.word(0);
    const GuestRecord entry(rdram, args.word(1));
    const GuestRecord sprite = module.record(rdram, state::sprite_template);
    const uint32_t font = entry.u32(text::font);
    const GuestRecord record(rdram, font);
    const GuestRecord glyph0(rdram, record.u32(qzft::font::bitmaps));
    sprite.set_u16(sprite_draw::height, glyph0.u16(qzft::bitmap::height));
    const uint32_t width =
        module.call(rdram, ctx, qzFontBuildBitmaps_offset, {sprite.address(), entry.field_address(text::glyphs), font})
            .v0;
    sprite.set_u16(sprite_draw::width, static_cast<uint16_t>(width));
    sprite.set_u8(sprite_draw::format, record.u8(qzft::font::texel_format));
    sprite.set_u8(sprite_draw::texel_size, record.u8(qzft::font::texel_size));
    sprite.set_u16(sprite_draw::x, static_cast<uint16_t>(entry.s32(text::x)));
    sprite.set_u16(sprite_draw::y, static_cast<uint16_t>(entry.s32(text::y)));
    sprite.set_u8(sprite_draw::red, entry.u8(text::red));
    sprite.set_u8(sprite_draw::green, entry.u8(text::green));
    sprite.set_u8(sprite_draw::blue, entry.u8(text::blue));
    sprite.set_u8(sprite_draw::alpha, entry.u8(text::alpha));
    sprite.set_f32(sprite_draw::scale_x, entry.f32(text::scale_x));
    sprite.set_f32(sprite_draw::scale_y, entry.f32(text::scale_y));
    sprite.set_u32(sprite_draw::list_start, game::kit::guest_word(rdram, cursor_word));
    sprite.set_u32(sprite_draw::list_next, 0);
    if (neighbours.call(rdram, ctx, state::sprites, sprt_slot::draw, {sprite.address()}).v0 != 0) {
        game::kit::guest_word(rdram, cursor_word) = sprite.u32(sprite_draw::list_next) - command_bytes;
    }
}

// (one word, not read): on the frame-opening list. Every second frame clears the total.
TRELIC_FUNC void qzFontFrameCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord s = module.cells(rdram);
    if (s.s32(state::frame_toggle) == -1) {
        s.set_s32(state::frame_toggle, 0);
    } else {
        s.set_s32(state::emitted_total, 0);
        s.set_s32(state::frame_toggle, -1);
    }
}

} // namespace font_flush_cpp
