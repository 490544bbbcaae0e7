// The picture page: one full-screen picture, centred, with six lines of text centred over it.
// The page that leads here chooses the picture (or the race variant does, in play mode 2);
// coming from the players' cars page or the splash page, back returns there and the page's
// finish runs that page's own action.
#include "game/engine/textures/sprites.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/front_end/menu.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_page_picture.h"
#include "game/front_end/selection_scenes.h"
#include "qev/translated_function.h"

namespace selection_picture_page_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace picture = game::front_end::selection::page_picture;
namespace sprt_slot = game::engine::sprites::slot;
namespace font_slot = game::engine::font::slot;
namespace strg_slot = game::engine::strings::slot;
namespace menu_slot = game::front_end::menu::slot;

constexpr uint32_t flagged_sounds[] = {12, 219};
constexpr int32_t picture_banner = 14;
constexpr int16_t action_after_players_page = 6;
constexpr int16_t action_after_splash_page = 7;
constexpr int32_t play_mode_by_variant = 2; // the race variant chooses the picture
constexpr int32_t race_variant_pictures = 4;
constexpr uint32_t variant_picture_first = 2; // the race variants' pictures are entries 2..5
constexpr int32_t picture_count = 7;

constexpr uint32_t line_count = 6;
constexpr uint32_t line_bytes = 64;
constexpr uint32_t text_table_bytes = 12; // three text addresses, one per text variant
constexpr uint32_t line_font = 1;
constexpr uint32_t line_red = 251, line_green = 204, line_blue = 30, line_alpha = 255;
constexpr uint32_t line_styled = 1;

TRELIC_FUNC void slct_enterPicturePage13A88(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    scenes::apply_sound_options(rdram, ctx);
    for (const uint32_t sound : flagged_sounds) {
        scenes::flag_sound(rdram, ctx, sound);
    }
    // From these two pages back leads there, and the finish is that page's own action; from
    // any other both stay as they are.
    const uint32_t previous = s.u32(state::previous_page);
    if (previous == image_page(state::page_1fed0) || previous == image_page(state::splash_page)) {
        kit::guest_word(rdram, current_page(rdram) + page::parent) = previous;
        s.set_u16(state::select_action,
                  static_cast<uint16_t>(previous == image_page(state::page_1fed0) ? action_after_players_page
                                                                                  : action_after_splash_page));
    }
    s.set_s32(state::banner_index, picture_banner);
    if (s.s16(state::page_sprite) == picture::no_sprite) {
        s.set_u16(state::page_sprite,
                  static_cast<uint16_t>(slot_call(rdram, ctx, slot_words::sprites, sprt_slot::alloc).v0));
    }
    const uint32_t sprite = picture::sprite_handle(rdram);

    bool chosen = true;
    int32_t entry = 0;
    if (kit::guest_s32(rdram, globals::play_mode) == play_mode_by_variant) {
        const int32_t variant = kit::guest_s32(rdram, globals::race_variant);
        // Another variant chooses no picture: the sprite keeps the image it had.
        chosen = variant >= 0 && variant < race_variant_pictures;
        entry = static_cast<int32_t>(variant_picture_first) + variant;
    } else {
        entry = s.s32(state::picture_index);
        if (entry < 0 || entry >= picture_count) {
            s.set_s32(state::picture_index, 0);
            entry = 0;
        }
    }
    if (chosen) {
        const auto bitmap = static_cast<uint32_t>(
            static_cast<int32_t>(s.s16(state::record_pictures + 2 * static_cast<uint32_t>(entry))));
        // QUIRK: the page takes a reference to the picture at every visit and gives none back.
        kit::engine_asset_acquire(rdram, ctx, picture::bitmap_type, bitmap);
        picture::show_bitmap(rdram, ctx, sprite, bitmap);
    }
    picture::centre_sprite(rdram, ctx, sprite);
}

int32_t line_height(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_line_height).v0);
}

TRELIC_FUNC void slct_drawPicturePage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t variant = kit::guest_word(rdram, globals::text_variant);
    const auto text_of = [&](uint32_t table) { return s.u32(table + 4 * variant); };
    // Lines 0, 1, 2, 4 and 5 take their variant's text of a table; line 3 a text of its own.
    const uint32_t formats[line_count] = {state::picture_line_formats,     state::picture_line_formats + 4,
                                          state::picture_line_formats + 8, state::picture_line_formats + 12,
                                          state::picture_line45_formats,   state::picture_line45_formats + 4};
    const uint32_t texts[line_count] = {text_of(state::picture_texts),
                                        text_of(state::picture_texts + text_table_bytes),
                                        text_of(state::picture_texts + 2 * text_table_bytes),
                                        module.address_of(state::picture_line3_text),
                                        text_of(state::picture_texts + 3 * text_table_bytes),
                                        text_of(state::picture_texts + 4 * text_table_bytes)};
    kit::GuestStackFrame frame(ctx, line_count * line_bytes);
    uint32_t lines[line_count];
    for (uint32_t i = 0; i < line_count; ++i) {
        lines[i] = frame.reserve(line_bytes);
    }
    for (uint32_t i = 0; i < line_count; ++i) {
        slot_call(rdram, ctx, slot_words::strings, strg_slot::print,
                  {lines[i], module.address_of(formats[i]), texts[i]});
    }

    picture::draw_background(rdram, ctx);

    // Line 0 is the lowest, line 5 the highest: the block is centred about the screen's middle.
    slot_call(rdram, ctx, slot_words::font, font_slot::set, {line_font});
    const int32_t base = picture::screen_centre_y + (5 * line_height(rdram, ctx)) / 2;
    for (uint32_t i = 0; i < line_count; ++i) {
        const auto width =
            static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_text_width, {lines[i]}).v0);
        const int32_t height = line_height(rdram, ctx); // asked again for every line
        const int32_t x = picture::screen_centre_x - width / 2;
        const int32_t y = base - static_cast<int32_t>(i) * height;
        menu_call(rdram, ctx, menu_slot::draw_text,
                  {static_cast<uint32_t>(x), static_cast<uint32_t>(y), line_font, line_red, line_green, line_blue,
                   line_alpha, lines[i], line_styled});
    }
}

TRELIC_FUNC void slct_leavePicturePage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::free, {picture::sprite_handle(rdram)});
    module.cells(rdram).set_u16(state::page_sprite, static_cast<uint16_t>(picture::no_sprite));
}

static_assert(sprt_slot::alloc == 1 && sprt_slot::free == 2);
static_assert(font_slot::set == 1 && font_slot::get_text_width == 6 && font_slot::get_line_height == 7);
static_assert(strg_slot::print == 4 && menu_slot::draw_text == 16);

} // namespace selection_picture_page_cpp
