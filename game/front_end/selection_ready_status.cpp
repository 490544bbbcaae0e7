// The ready status of a two-player car page: the two players' captions and, beside each
// player who has confirmed, the ready text; the sound manager keeps each ready player's cues
// quiet. The page's position record places the texts, its text height centres them.
#include "game/engine/audio/sound_manager.h"
#include "game/engine/ui/font.h"
#include "game/front_end/menu.h"
#include "game/front_end/selection_calls.h"
#include "qev/translated_function.h"

namespace selection_ready_status_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace font_slot = game::engine::font::slot;
namespace menu_slot = game::front_end::menu::slot;
namespace sndm_slot = game::engine::sound_manager::slot;

// Draws in two passes and then mutes, working from the player count, the text variant and the
// per-player confirmed flags, which it reads and leaves unchanged. Captions come first in one
// font, then the ready texts in another; widths are asked of the font module without naming a
// font, so each pass selects its font before measuring. With fewer than two players both passes
// are skipped, but the muting loop still runs over the player count.
constexpr uint32_t caption_font = 1, ready_font = 0;
constexpr uint32_t caption_grey = 90;
constexpr uint32_t ready_grey = 210;
constexpr int32_t caption_right = 268, first_caption_y = 206, second_caption_y = 20;
constexpr uint32_t labels_per_variant = 4;
constexpr uint32_t shown_players = 2;
constexpr uint32_t first_ready_position = 4; // {s16 x, s16 y} per player after the page's own
constexpr uint32_t position_bytes = 4;
constexpr uint32_t styled = 1;
constexpr uint8_t ready = 1;

// The result is made signed so that callers can subtract it from a coordinate.
int32_t text_width(uint8_t* rdram, trelic_context* ctx, uint32_t text) {
    return static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_text_width, {text}).v0);
}

TRELIC_FUNC void slct_drawPlayerReady(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t players = kit::guest_s32(rdram, globals::players);
    const uint32_t variant = kit::guest_word(rdram, globals::text_variant);
    if (players >= 2) {
        slot_call(rdram, ctx, slot_words::font, font_slot::set, {caption_font});
        slot_call(rdram, ctx, slot_words::font, font_slot::set_colour, {caption_grey, caption_grey, caption_grey, 255});
        const int32_t caption_y[] = {first_caption_y, second_caption_y};
        for (uint32_t k = 0; k < shown_players; ++k) {
            // The label table holds four text addresses per variant, of which the first two are
            // used here: variant 1, player 1 reads word 5, at byte 20.
            const uint32_t caption = s.u32(state::two_player_labels + 4 * (labels_per_variant * variant + k));
            // Subtracting the width makes captions end at x 268 whatever their length: a width of
            // 60 starts the text at 208.
            slot_call(rdram, ctx, slot_words::font, font_slot::print,
                      {static_cast<uint32_t>(caption_right - text_width(rdram, ctx, caption)),
                       static_cast<uint32_t>(caption_y[k]), caption});
        }
        slot_call(rdram, ctx, slot_words::font, font_slot::set, {ready_font});
        const uint32_t page = current_page(rdram);
        for (uint32_t p = 0; p < shown_players; ++p) {
            if (s.u8(state::player_confirmed + p) == 0) {
                continue;
            }
            const uint32_t text = s.u32(state::confirm_texts + 4 * variant);
            const int32_t width = text_width(rdram, ctx, text);
            const auto height =
                static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_line_height).v0);
            // The page's word is an address, so the record is reached through it. Player 0's pair
            // starts at byte 4 and player 1's at byte 8, y following x by two bytes.
            const uint32_t position = kit::guest_word(rdram, page + page::positions) + first_ready_position +
                                      position_bytes * p;
            const int32_t x = kit::guest_s16(rdram, position);
            const int32_t y = kit::guest_s16(rdram, position + 2);
            // Half the sum of both heights is taken off y: 30 and 12 give 21, so y 100 draws at
            // 79.
            const int32_t centre = (kit::guest_s32(rdram, page + page::text_height) + height) / 2;
            // The x of the record is the text's right edge. Font and colour are passed here, so
            // the caption grey set earlier does not matter.
            menu_call(rdram, ctx, menu_slot::draw_text,
                      {static_cast<uint32_t>(x - width), static_cast<uint32_t>(y - centre), ready_font, ready_grey,
                       ready_grey, ready_grey, 255, text, styled});
        }
    }
    // QUIRK: the text shows for any non-zero flag, the sounds stay quiet only for a flag of 1.
    for (int32_t p = 0; p < players; ++p) {
        // This loop covers the full count, so with four players flags 2 and 3 count too, though
        // only two players get texts.
        if (s.u8(state::player_confirmed + static_cast<uint32_t>(p)) == ready) {
            slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::disable_player_cues,
                      {static_cast<uint32_t>(p)});
        }
    }
}

static_assert(font_slot::set == 1 && font_slot::set_colour == 3 && font_slot::get_text_width == 6 &&
              font_slot::get_line_height == 7 && font_slot::print == 9);
static_assert(menu_slot::draw_text == 16 && sndm_slot::disable_player_cues == 9);

} // namespace selection_ready_status_cpp
