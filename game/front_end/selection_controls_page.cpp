// The controls page, the editor of a player's own button layout: ten rows (nine actions with
// their buttons, then a choice to apply the layout or reset it to the defaults) and two fixed
// actions shown dimmed. Confirming an action row waits for the next press, which the button
// layouts' capture gives the action; B applies the layout and leaves. The page reads each
// direction once per push by keeping the last frame's in the module's words.
#include "game/engine/audio/sound_manager.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/ui/controller.h"
#include "game/engine/ui/font.h"
#include "game/front_end/menu.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_page_picture.h"
#include "game/front_end/selection_record_pictures.h"
#include "game/front_end/selection_scenes.h"
#include "qev/translated_function.h"

namespace selection_controls_page_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace picture = game::front_end::selection::page_picture;
namespace records = game::front_end::selection::record_pictures;
namespace cont_slot = game::engine::controller::slot;
namespace font_slot = game::engine::font::slot;
namespace menu_slot = game::front_end::menu::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace sprt_slot = game::engine::sprites::slot;

constexpr uint32_t controls_bitmap = 87;
constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint32_t controls_textures[] = {1462, 1463};
constexpr int32_t choice_row = 9;
constexpr int32_t row_count = 10;       // the rows the cursor visits
constexpr int32_t drawn_rows = 11;      // with the second fixed action
constexpr int32_t flush_before_row = 5; // the font's queue is emptied half way
constexpr int16_t apply_choice = 0;
constexpr uint32_t listeners = 2;
constexpr uint32_t waiting_sound = 12;
constexpr uint32_t row_sound = 219;
constexpr uint32_t confirm_buttons = 0x9000; // A or START
constexpr uint32_t back_button = 0x4000;
/// The handler B leaves by, in place of the commit's.
constexpr int32_t back_handler = 9;
constexpr uint32_t label_count = 11;      // per text variant
constexpr uint32_t button_name_count = 15; // per text variant
constexpr uint32_t prompt_count = 3;       // per text variant
constexpr uint32_t choice_text_count = 2;  // per text variant
constexpr float blink_phase = 0.5f;
constexpr uint32_t row_font = 1;
constexpr uint32_t prompt_font = 11;
constexpr int32_t label_x = 52;
constexpr int32_t button_x = 138;
constexpr int32_t top_row_y = 185;
constexpr int32_t row_step = 13;
constexpr int32_t prompt_y = 15;
constexpr int32_t screen_width = 320;

struct Colour {
    uint32_t red, green, blue, alpha;
};
constexpr Colour highlighted{251, 204, 30, 255};
constexpr Colour at_rest{210, 210, 210, 255};

int32_t current_player(uint8_t* rdram) {
    return module.cells(rdram).s16(state::current_player);
}
void sndm(uint8_t* rdram, trelic_context* ctx, uint32_t slot, uint32_t word) {
    slot_call(rdram, ctx, slot_words::sound_manager, slot, {word});
}
bool newly_pressed(uint8_t* rdram, trelic_context* ctx, int32_t player, uint32_t mask) {
    return slot_call(rdram, ctx, slot_words::controller, cont_slot::is_pressed, {static_cast<uint32_t>(player), mask})
               .v0 != 0;
}
/// Only the first two players have a custom layout and its record.
bool has_record(int32_t player) {
    return player >= 0 && player < static_cast<int32_t>(layout_players);
}
/// The player's words in a two-player history table.
uint32_t history_word(uint32_t table, int32_t player) {
    // MENDED: a player past the second read and wrote its history past the two players' words
    // (over the other table, the scene message's text and the camera offset); one player at a
    // time uses the page, so such a player keeps it in the second player's words.
    const int32_t slot = has_record(player) ? player : static_cast<int32_t>(layout_players) - 1;
    return table + 4 * static_cast<uint32_t>(slot);
}
uint32_t record_word(int32_t player, int32_t action) {
    return module.address_of(state::layout_indices + static_cast<uint32_t>(player) * layout_record_bytes +
                             4 * static_cast<uint32_t>(action));
}
/// Text `index` of a table of `count` texts per text variant.
uint32_t variant_text(uint8_t* rdram, uint32_t table, uint32_t count, uint32_t index) {
    const uint32_t variant = kit::guest_word(rdram, globals::text_variant);
    return module.cells(rdram).u32(table + 4 * (count * variant + index));
}
void draw_text(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint32_t font, const Colour& colour,
               uint32_t text, uint32_t styled) {
    menu_call(rdram, ctx, menu_slot::draw_text,
              {static_cast<uint32_t>(x), static_cast<uint32_t>(y), font, colour.red, colour.green, colour.blue,
               colour.alpha, text, styled});
}

TRELIC_FUNC void slct_enterControlsPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    kit::engine_asset_acquire(rdram, ctx, picture::bitmap_type, controls_bitmap);
    for (const uint32_t texture : controls_textures) {
        kit::engine_asset_acquire(rdram, ctx, texture_type, texture);
    }
    s.set_u16(state::controls_row, 0);
    s.set_u16(state::controls_choice, static_cast<uint16_t>(apply_choice));
    records::create(rdram, ctx, state::controls_sprite);
    const uint32_t sprite = picture::sprite_handle(rdram, state::controls_sprite);
    picture::show_bitmap(rdram, ctx, sprite, controls_bitmap);
    picture::centre_sprite(rdram, ctx, sprite);

    // The edited record starts from the player's custom map; the wait and the blink are left
    // as they were.
    const int32_t player = current_player(rdram);
    // MENDED: a player past the second read its map from the layout-choice copies and wrote
    // its record over the slide state; it has no custom layout to load.
    if (!has_record(player)) {
        return;
    }
    for (uint32_t action = 0; action < layout_action_count; ++action) {
        const uint32_t mask = kit::guest_word(rdram, globals::custom_button_maps +
                                                         static_cast<uint32_t>(player) * preset_bytes + 4 * action);
        kit::guest_word(rdram, record_word(player, static_cast<int32_t>(action))) =
            module.call(rdram, ctx, slct_buttonIndexOfMask_offset, {mask}).v0;
    }
}

TRELIC_FUNC void slct_updateControlsPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t player = current_player(rdram);
    scenes::apply_sound_options(rdram, ctx);
    sndm(rdram, ctx, sndm_slot::set_cue_player_count, listeners);
    sndm(rdram, ctx, sndm_slot::disable_player_cues, static_cast<uint32_t>(1 - player));
    scenes::flag_sound(rdram, ctx, row_sound);

    // While a button is awaited only the capture reads the pad, B included.
    if (s.s32(state::awaiting_button) != 0) {
        scenes::flag_sound(rdram, ctx, waiting_sound);
        module.call(rdram, ctx, slct_captureButton_offset);
        return;
    }
    sndm(rdram, ctx, sndm_slot::allow_cue, waiting_sound);
    if (s.s16(state::controls_row) == choice_row) {
        sndm(rdram, ctx, sndm_slot::allow_cue, row_sound);
    } else {
        scenes::flag_sound(rdram, ctx, row_sound);
    }

    if (newly_pressed(rdram, ctx, player, back_button)) {
        module.call(rdram, ctx, slct_commitCustomLayout_offset);
        s.set_u32(state::pending_action, handler_address(rdram, back_handler));
        s.set_s32(state::action_request, 1);
    }

    const uint32_t page = current_page(rdram);
    if (s.s16(state::controls_row) == choice_row) {
        const auto direction = static_cast<int32_t>(
            menu_call(rdram, ctx, menu_slot::horizontal_direction, {static_cast<uint32_t>(player), page}).v0);
        s.set_s32(state::controls_direction, direction);
        if (kit::guest_s32(rdram, history_word(module.address_of(state::controls_last_direction), player)) == 0 &&
            direction != 0) {
            s.set_u16(state::controls_choice, s.s16(state::controls_choice) == apply_choice ? 1 : apply_choice);
        }
    }

    const auto move = static_cast<int32_t>(
        menu_call(rdram, ctx, menu_slot::navigate_vertical,
                  {module.address_of(state::input_latches), static_cast<uint32_t>(player),
                   kit::guest_word(rdram, page + page::entries)})
            .v0);
    s.set_s32(state::controls_navigation, move);
    // A held direction moves the row once.
    if (kit::guest_s32(rdram, history_word(module.address_of(state::controls_last_navigation), player)) == 0) {
        const int32_t row = s.s16(state::controls_row);
        if (move == static_cast<int32_t>(action::up)) {
            s.set_u16(state::controls_row, static_cast<uint16_t>(row == 0 ? row_count - 1 : row - 1));
        } else if (move == static_cast<int32_t>(action::down)) {
            s.set_u16(state::controls_row, static_cast<uint16_t>(row + 1 == row_count ? 0 : row + 1));
        }
    }

    // The choice item of the page's data shows the current choice; the menu module treats it
    // as current, and reads left and right, on the choice row only.
    const uint32_t variant = kit::guest_word(rdram, globals::text_variant);
    const uint32_t choice_item = entry_item(rdram, page_entry(rdram, image_page(state::page_1f994)), 0);
    kit::guest_word(rdram, choice_item + item::texts + 4 * variant) =
        variant_text(rdram, state::controls_choice_texts, choice_text_count,
                     static_cast<uint32_t>(s.s16(state::controls_choice)));
    const bool on_choice = s.s16(state::controls_row) == choice_row;
    set_current_item(rdram, page_entry(rdram, page), on_choice ? 0 : entry::no_item);

    if (newly_pressed(rdram, ctx, player, confirm_buttons)) {
        if (!on_choice) {
            s.set_s32(state::awaiting_button, 1);
            s.set_f32(state::blink_time, kit::guest_f32(rdram, globals::game_clock));
            s.set_s32(state::blink_on, 1);
        } else if (s.s16(state::controls_choice) == apply_choice) {
            module.call(rdram, ctx, slct_commitCustomLayout_offset);
        } else {
            // The page stays up and shows the defaults.
            module.call(rdram, ctx, slct_resetCurrentLayout_offset);
        }
    }
    kit::guest_word(rdram, history_word(module.address_of(state::controls_last_direction), player)) =
        s.u32(state::controls_direction);
    kit::guest_word(rdram, history_word(module.address_of(state::controls_last_navigation), player)) =
        s.u32(state::controls_navigation);
}

TRELIC_FUNC void slct_drawControlsPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t player = current_player(rdram);
    picture::draw_background(rdram, ctx, state::controls_sprite);
    slot_call(rdram, ctx, slot_words::font, font_slot::set, {row_font});
    slot_call(rdram, ctx, slot_words::font, font_slot::set_colour,
              {at_rest.red, at_rest.green, at_rest.blue, at_rest.alpha});

    const int32_t selected = s.s16(state::controls_row);
    const bool waiting = s.s32(state::awaiting_button) != 0;
    for (int32_t row = 0; row < drawn_rows; ++row) {
        const int32_t y = top_row_y - row_step * row;
        if (row == flush_before_row) {
            slot_call(rdram, ctx, slot_words::font, font_slot::flush);
        }
        const uint32_t label = variant_text(rdram, state::control_labels, label_count, static_cast<uint32_t>(row));
        if (row >= static_cast<int32_t>(layout_action_count)) {
            // The fixed actions, in the menu module's plain style.
            const uint32_t button = s.u32(state::default_buttons + 4 * static_cast<uint32_t>(row));
            draw_text(rdram, ctx, label_x, y, row_font, at_rest, label, 0);
            draw_text(rdram, ctx, button_x, y, row_font, at_rest,
                      variant_text(rdram, state::button_names, button_name_count, button), 0);
            continue;
        }
        const Colour& colour = row == selected ? highlighted : at_rest;
        draw_text(rdram, ctx, label_x, y, row_font, colour, label, 1);
        if (row == selected && waiting) {
            continue;
        }
        // MENDED: a player past the second read its record from the slide state, and an index
        // a Controller Pak note's mask loaded as -1 read the word before the names; neither
        // has a button name to show.
        if (!has_record(player)) {
            continue;
        }
        const int32_t button = kit::guest_s32(rdram, record_word(player, row));
        if (button < 0 || button >= static_cast<int32_t>(button_name_count)) {
            continue;
        }
        draw_text(rdram, ctx, button_x, y, row_font, colour,
                  variant_text(rdram, state::button_names, button_name_count, static_cast<uint32_t>(button)), 1);
    }

    slot_call(rdram, ctx, slot_words::font, font_slot::set, {prompt_font});
    const uint32_t prompt =
        variant_text(rdram, state::control_prompts, prompt_count, static_cast<uint32_t>(s.s32(state::awaiting_button)));
    const auto width =
        static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_text_width, {prompt}).v0);
    const int32_t x = (screen_width - width) / 2;
    bool shown = true;
    if (waiting) {
        const float now = kit::guest_f32(rdram, globals::game_clock);
        if (now - s.f32(state::blink_time) > blink_phase) {
            s.set_f32(state::blink_time, now);
            s.set_s32(state::blink_on, s.s32(state::blink_on) == 0 ? 1 : 0);
        }
        shown = s.s32(state::blink_on) != 0;
    }
    if (shown) {
        draw_text(rdram, ctx, x, prompt_y, prompt_font, at_rest, prompt, 1);
    }

    const uint32_t positions = kit::guest_word(rdram, current_page(rdram) + page::positions);
    module.call(rdram, ctx, slct_drawItemArrows_offset,
                {static_cast<uint32_t>(static_cast<int32_t>(kit::guest_s16(rdram, positions))),
                 static_cast<uint32_t>(static_cast<int32_t>(kit::guest_s16(rdram, positions + 2))),
                 static_cast<uint32_t>(player)});
}

TRELIC_FUNC void slct_leaveControlsPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    scenes::wait_for_graphics(rdram, ctx);
    kit::engine_asset_release(rdram, ctx, picture::bitmap_type, controls_bitmap);
    for (const uint32_t texture : controls_textures) {
        kit::engine_asset_release(rdram, ctx, texture_type, texture);
    }
    module.cells(rdram).set_s32(state::roll_direction, 1);
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::free,
              {picture::sprite_handle(rdram, state::controls_sprite)});
}

static_assert(cont_slot::is_pressed == 6);
static_assert(sndm_slot::set_cue_player_count == 10 && sndm_slot::disable_player_cues == 9 &&
              sndm_slot::allow_cue == 54);
static_assert(menu_slot::horizontal_direction == 3 && menu_slot::navigate_vertical == 1 && menu_slot::draw_text == 16);
static_assert(font_slot::set == 1 && font_slot::set_colour == 3 && font_slot::get_text_width == 6 &&
              font_slot::flush == 10);
static_assert(sprt_slot::free == 2);

} // namespace selection_controls_page_cpp
