// The attract demo's drawing: in the attract race a prompt that shows for half a second
// and hides for half a second; in the credits the song, the panel and the credit lines
// rising over it, and once the last line has left the panel the fade that ends the state.
#include "game/engine/audio/music_player.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/ui/font.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/race/attract_demo_calls.h"
#include "qev/translated_function.h"

namespace attract_demo_draw_cpp {

using namespace game::race::attract_demo;
using game::kit::guest_f32;
using game::kit::guest_s32;
using game::kit::guest_word;
namespace font_slot = game::engine::font::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace geom_slot = game::engine::geometry_builder::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace midi_slot = game::engine::music_player::slot;

game::kit::CallResult font(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                           std::initializer_list<uint32_t> words = {}) {
    return slot_call(rdram, ctx, slot_words::font, slot, words);
}

/// The language's entry of a table of three, the first for a language outside 0..2.
uint32_t language_index(uint8_t* rdram) {
    const int32_t language = guest_s32(rdram, globals::language);
    return language == 1 || language == 2 ? static_cast<uint32_t>(language) : 0;
}

void draw_prompt(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestRecord& s) {
    float blink = s.f32(state::blink_timer) - guest_f32(rdram, globals::frame_time);
    if (blink < -blink_half_period) {
        blink = blink_half_period;
    }
    s.set_f32(state::blink_timer, blink);
    if (!(blink > 0.0f)) {
        return;
    }
    // MENDED: the prompt was taken by the language as it was, so a language past 2 read a
    // word after the table as the text; it takes the first one, as the credits do.
    const uint32_t text = s.u32(state::prompts + 4 * language_index(rdram));
    font(rdram, ctx, font_slot::set, {font_asset});
    font(rdram, ctx, font_slot::set_colour, {prompt_colour[0], prompt_colour[1], prompt_colour[2], prompt_colour[3]});
    const int32_t width = static_cast<int32_t>(font(rdram, ctx, font_slot::get_text_width, {text}).v0);
    font(rdram, ctx, font_slot::print,
         {static_cast<uint32_t>(prompt_centre_x - width / 2), static_cast<uint32_t>(prompt_y), text});
}

void start_credits_song(uint8_t* rdram, trelic_context* ctx) {
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::set_music_level,
              {guest_word(rdram, globals::music_level)});
    slot_call(rdram, ctx, slot_words::music_player, midi_slot::stop);
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::set_music_song, {credits_song});
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::music_command, {0});
}

/// A credit line's text and style, by its first character: headings and spacers name a
/// word of the language's table by their second byte, star lines drop the star.
struct CreditLine {
    uint32_t text;
    const LineStyle* style;
};
CreditLine credit_line(uint8_t* rdram, uint32_t line, uint32_t words) {
    const char mark = static_cast<char>(game::kit::guest_u8(rdram, line));
    const auto word = [&] { return guest_word(rdram, words + 4 * game::kit::guest_u8(rdram, line + 1)); };
    if (mark == heading_line.mark) {
        return {word(), &heading_line};
    }
    if (mark == star_line.mark) {
        return {line + 1, &star_line};
    }
    if (mark == spacer_line.mark) {
        return {word(), &spacer_line};
    }
    return {line, &plain_line};
}

void draw_lines(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestRecord& s) {
    font(rdram, ctx, font_slot::set, {font_asset});
    game::kit::GuestCall scale(rdram, ctx);
    slot_call(scale.double_precision(1.0).double_precision(1.0), rdram, slot_words::font, font_slot::set_scale);
    const uint32_t words = module.address_of(state::credit_words + 4 * credit_word_count * language_index(rdram));
    int32_t y = game::engine::truncate_to_word(scroll_speed * s.f32(state::elapsed) + scroll_start);
    bool after_title = false; // the line before was a heading or a star line
    for (uint32_t i = 0; i < credit_line_count && y >= lines_bottom; ++i) {
        const uint32_t entry = state::credit_lines + 4 * i;
        const CreditLine line = credit_line(rdram, s.u32(entry), words);
        const bool title = line.style == &heading_line || line.style == &star_line;
        if (title || after_title) {
            y += line.style->step;
        }
        after_title = title;
        font(rdram, ctx, font_slot::set_colour, {line.style->red, line.style->green, line.style->blue, 255});
        y = y - static_cast<int32_t>(font(rdram, ctx, font_slot::get_line_height).v0) - line_gap;
        if (y < lines_top) {
            font(rdram, ctx, font_slot::print,
                 {static_cast<uint32_t>(line.style->x), static_cast<uint32_t>(y), line.text});
        } else if (entry == state::last_credit_line) {
            s.set_s32(state::credits_ended, 1);
        }
    }
    font(rdram, ctx, font_slot::flush);
}

TRELIC_FUNC void demo_drawCredits(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    if (s.s32(state::music_pending) != 0) {
        start_credits_song(rdram, ctx);
        s.set_s32(state::music_pending, 0);
    }
    if (s.s32(state::credits_ended) != 0) {
        float fade = s.f32(state::fade) + guest_f32(rdram, globals::frame_time) * fade_rate;
        if (fade > 1.0f) {
            fade = 1.0f;
            guest_word(rdram, globals::next_game_state) = static_cast<uint32_t>(start_state);
        }
        s.set_f32(state::fade, fade);
    }
    game::kit::GuestCall panel(rdram, ctx);
    module.call(panel.single(s.f32(state::fade)), demo_drawCreditsPanel_offset);
    if (s.s32(state::credits_ended) == 0) {
        draw_lines(rdram, ctx, s);
    }
}

TRELIC_FUNC void demo_drawCreditsPanel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float fade = game::kit::Arguments(rdram, ctx).single(0);
    game::kit::GuestCall push(rdram, ctx);
    slot_call(push.single(fade), rdram, slot_words::render_state, stat_slot::push);
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_flags, {panel_set_flags});
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::clear_flags, {panel_clear_flags});
    // Black: the blue and alpha words after the two float registers are 0.0 as well.
    game::kit::GuestCall colour(rdram, ctx);
    slot_call(colour.single(0.0f).single(0.0f).single(0.0f).single(0.0f), rdram, slot_words::geometry,
              geom_slot::set_color);
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_texture_index, {panel_texture});
    game::kit::GuestCall rect(rdram, ctx);
    rect.signed_word(panel_rect[0]).signed_word(panel_rect[1]).signed_word(panel_rect[2]).signed_word(panel_rect[3]);
    rect.single(0.0f).single(panel_texture_span).single(0.0f).single(panel_texture_span);
    slot_call(rect, rdram, slot_words::render_state, stat_slot::draw_rect);
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::pop);
}

TRELIC_FUNC void demo_draw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (guest_s32(rdram, globals::current_game_state) == credits_state) {
        module.call(rdram, ctx, demo_drawCredits_offset, {});
    } else {
        draw_prompt(rdram, ctx, module.cells(rdram));
    }
}

} // namespace attract_demo_draw_cpp
