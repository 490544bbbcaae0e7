// The records page: the five best times of one track over the track's three pictures. Left
// and right choose among the tracks open to the player, the pictures changing in the same
// frame; the table prints rank and name at the left and the time right-aligned, in the text
// variant's format.
#include "game/engine/textures/sprites.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/front_end/menu.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_page_picture.h"
#include "game/front_end/selection_record_pictures.h"
#include "game/front_end/selection_scenes.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace selection_records_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace picture = game::front_end::selection::page_picture;
namespace records = game::front_end::selection::record_pictures;
namespace font_slot = game::engine::font::slot;
namespace strg_slot = game::engine::strings::slot;
namespace menu_slot = game::front_end::menu::slot;

constexpr int32_t last_track = 5;
constexpr uint32_t ranks = 5;

constexpr uint32_t time_format_bytes = 20;
constexpr uint32_t own_separators_variant = 2;
constexpr uint32_t minutes_separator = 5, seconds_separator = 12; // bytes of the time format
constexpr uint8_t apostrophe = 0x27, double_quote = 0x22;
constexpr uint32_t line_bytes = 64;

constexpr uint32_t table_font = 1;
constexpr uint32_t white = 255;
constexpr uint32_t styled = 1;
constexpr int32_t table_top = 124;
constexpr int32_t name_x = 65;
constexpr int32_t time_right = 254;
constexpr int32_t line_gap = 4;
constexpr float hundredths_per_second = 100.0f;

TRELIC_FUNC void slct_updateRecords(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    int32_t last = kit::guest_s32(rdram, globals::tracks_available) - 1;
    if (last > last_track) {
        last = last_track;
    }
    // MENDED: with no track open in the save the game stepped between 0 and -1, and a press
    // then showed the pictures and records at index -1, before every table.
    if (last < 0) {
        last = 0;
    }
    scenes::wait_for_graphics(rdram, ctx);
    const int32_t old = s.s32(state::record_track);
    module.call(rdram, ctx, slct_stepValueFromInput_offset,
                {module.address_of(state::record_track), 0, static_cast<uint32_t>(last)});
    const int32_t track = s.s32(state::record_track);
    if (track == old) {
        return;
    }
    records::release(rdram, ctx, old);
    records::free_sprites(rdram, ctx);
    records::acquire(rdram, ctx, track);
    records::create(rdram, ctx, records::second_sprite);
    records::create(rdram, ctx, records::first_sprite);
    records::create(rdram, ctx, state::page_sprite);
    records::show(rdram, ctx, track);
}

uint32_t print(uint8_t* rdram, trelic_context* ctx, std::initializer_list<uint32_t> words) {
    return slot_call(rdram, ctx, slot_words::strings, strg_slot::print, words).v0;
}

void draw_line(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint32_t text) {
    menu_call(
        rdram, ctx, menu_slot::draw_text,
        {static_cast<uint32_t>(x), static_cast<uint32_t>(y), table_font, white, white, white, white, text, styled});
}

TRELIC_FUNC void slct_drawRecords(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t variant = kit::guest_word(rdram, globals::text_variant);
    kit::GuestStackFrame frame(ctx, time_format_bytes + 2 * line_bytes);
    const uint32_t time_format = frame.reserve(time_format_bytes);
    const uint32_t line = frame.reserve(line_bytes);
    const uint32_t name = frame.reserve(line_bytes);
    for (uint32_t b = 0; b < time_format_bytes; ++b) {
        kit::guest_put_u8(rdram, time_format + b, s.u8(state::record_time_format + b));
    }
    if (variant == own_separators_variant) {
        kit::guest_put_u8(rdram, time_format + minutes_separator, apostrophe);
        kit::guest_put_u8(rdram, time_format + seconds_separator, double_quote);
    }
    const uint32_t rank_format =
        module.address_of(variant == own_separators_variant ? state::rank_line_format_2 : state::rank_line_format);

    picture::draw_background(rdram, ctx);
    slot_call(rdram, ctx, slot_words::font, font_slot::set, {table_font});
    slot_call(rdram, ctx, slot_words::font, font_slot::set_colour, {0, 0, 0, white});

    const uint32_t record =
        globals::track_records + globals::track_record_bytes * static_cast<uint32_t>(s.s32(state::record_track));
    int32_t y = table_top;
    for (uint32_t rank = 0; rank < ranks; ++rank) {
        // MENDED: the game printed the name straight from the save, so a name of sixteen
        // characters without its end ran on into the next records and past the line's buffer.
        for (uint32_t b = 0; b < globals::record_name_bytes; ++b) {
            kit::guest_put_u8(rdram, name + b, kit::guest_u8(rdram, record + globals::record_name_bytes * rank + b));
        }
        kit::guest_put_u8(rdram, name + globals::record_name_bytes, 0);
        print(rdram, ctx, {line, rank_format, rank + 1, name});
        draw_line(rdram, ctx, name_x, y, line);

        // Truncated toward zero, never rounded: 75.5 s is 1, 15 and 50.
        const float time = kit::guest_f32(rdram, record + globals::record_times + 4 * rank);
        const int32_t seconds = trelic::truncate_to_word(time);
        const int32_t hundredths =
            trelic::truncate_to_word((time - static_cast<float>(seconds)) * hundredths_per_second);
        print(rdram, ctx,
              {line, time_format, static_cast<uint32_t>(seconds / 60), static_cast<uint32_t>(seconds % 60),
               static_cast<uint32_t>(hundredths)});
        const auto width =
            static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_text_width, {line}).v0);
        draw_line(rdram, ctx, time_right - width, y, line);
        y -= static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_line_height).v0) + line_gap;
    }

    const uint32_t position = kit::guest_word(rdram, current_page(rdram) + page::positions);
    module.call(rdram, ctx, slct_drawItemArrows_offset,
                {static_cast<uint32_t>(static_cast<int32_t>(kit::guest_s16(rdram, position))),
                 static_cast<uint32_t>(static_cast<int32_t>(kit::guest_s16(rdram, position + 2))), 0});
}

static_assert(font_slot::set == 1 && font_slot::set_colour == 3 && font_slot::get_text_width == 6 &&
              font_slot::get_line_height == 7);
static_assert(strg_slot::print == 4 && menu_slot::draw_text == 16);

} // namespace selection_records_cpp
