// The pause module's shared tools: the handler table, texts by language, the sound marks,
// the font and text calls of its pages and the bounds of its formatted texts.
#include <algorithm>
#include <bit>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/ui/font.h"
#include "game/front_end/menu.h"
#include "game/race/pause_calls.h"

namespace game::race::pause {

namespace font_slot = engine::font::slot;
namespace sndm_slot = engine::sound_manager::slot;
namespace menu_slot = front_end::menu::slot;

void run_handler(uint8_t* rdram, trelic_context* ctx, int32_t number, std::initializer_list<uint32_t> words) {
    // MENDED: the game looked the number up without a range test; a number past the table
    // (a data error) fetched a word beyond it and called whatever it held. It is refused.
    if (number < 0 || static_cast<uint32_t>(number) >= handler_count) {
        return;
    }
    const uint32_t routine = module.cells(rdram).u32(state::handlers + 4 * static_cast<uint32_t>(number));
    kit::GuestCall::call_with_words(rdram, ctx, routine, words);
}

uint32_t language_index(uint8_t* rdram) {
    const uint32_t language = kit::guest_word(rdram, globals::language);
    // MENDED: a language word outside 0..2 indexed past the three-word tables; such a value
    // reads the first language's texts.
    return language < language_count ? language : 0;
}

uint32_t language_text(uint8_t* rdram, uint32_t table) {
    return module.cells(rdram).u32(table + 4 * language_index(rdram));
}

void mark_sound(uint8_t* rdram, trelic_context* ctx, uint32_t id) {
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::suppress_cue, {id});
}
void unmark_sound(uint8_t* rdram, trelic_context* ctx, uint32_t id) {
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::allow_cue, {id});
}
void clear_sound_marks(uint8_t* rdram, trelic_context* ctx) {
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::allow_all_cues);
}

void select_font(uint8_t* rdram, trelic_context* ctx, uint32_t font) {
    slot_call(rdram, ctx, slot_words::font, font_slot::set, {font});
}
int32_t line_height(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_line_height).v0);
}
int32_t text_width(uint8_t* rdram, trelic_context* ctx, uint32_t text) {
    return static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_text_width, {text}).v0);
}

void draw_text(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint32_t font, Colour colour, uint32_t text) {
    menu_call(rdram, ctx, menu_slot::draw_text,
              {static_cast<uint32_t>(x), static_cast<uint32_t>(y), font, colour.red, colour.green, colour.blue,
               colour.alpha, text, 1});
}

void draw_centred(uint8_t* rdram, trelic_context* ctx, int32_t y, uint32_t font, Colour colour, uint32_t text) {
    const int32_t width = text_width(rdram, ctx, text);
    draw_text(rdram, ctx, 160 - width / 2, y, font, colour, text);
}

void draw_dimming_box(uint8_t* rdram, trelic_context* ctx) {
    menu_call(rdram, ctx, menu_slot::fill_rect, {22, 225, 298, 16, 0, 0, 0, 128});
}

uint32_t text_length(uint8_t* rdram, uint32_t address, uint32_t limit) {
    uint32_t length = 0;
    while (length < limit && kit::guest_u8(rdram, address + length) != 0) {
        ++length;
    }
    return length;
}

uint32_t formatted_room(uint8_t* rdram, uint32_t format, std::initializer_list<uint32_t> text_arguments,
                        uint32_t number_arguments) {
    constexpr uint32_t text_limit = 0x400; // no text of the module's tables is longer
    constexpr uint32_t number_digits = 12; // a sign and ten digits, with room to spare
    uint32_t room = text_length(rdram, format, text_limit) + 1 + number_arguments * number_digits;
    for (const uint32_t text : text_arguments) {
        room += text_length(rdram, text, text_limit);
    }
    return (room + 7u) & ~7u;
}

float step_blink_timer(uint8_t* rdram, uint32_t timer, uint32_t floor, uint32_t reload) {
    const kit::GuestRecord s = module.cells(rdram);
    float t = s.f32(timer);
    const double bound = kit::guest_f64(rdram, s.field_address(floor));
    if (bound <= static_cast<double>(t)) {
        t = t - kit::guest_f32(rdram, globals::frame_time);
    } else {
        t = s.f32(reload);
    }
    s.set_f32(timer, t);
    return t;
}

} // namespace game::race::pause
