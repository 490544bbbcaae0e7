// What the car selection page draws over its 3D scene, and its leave. The overlay shows the
// arrows of the players still choosing, a confirmation beside each car whose player has
// confirmed, the two players' labels and a note while a player has a car other than the two
// fixed-colour ones; every frame it also flags sound 12 (or clears its flag while the note
// shows) and mutes the confirmed players' sound listeners. The leave hides the preview cars, marks every player's car as chosen and
// gives back the caption texture and the scene's terrain and environment the enter took.
#include <initializer_list>
#include <optional>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/ui/font.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_scenes.h"
#include "qev/translated_function.h"

namespace selection_car_select_overlay_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace menu_slot = game::front_end::menu::slot;
namespace font_slot = game::engine::font::slot;
namespace sndm_slot = game::engine::sound_manager::slot;

/// The sound flagged while no player needs the note, its flag cleared while one does.
constexpr uint32_t noted_sound = 12;
/// The cars that need no note: they always show in one colour.
constexpr int16_t fixed_colour_car_a = 10;
constexpr int16_t fixed_colour_car_b = 11;

constexpr uint32_t arrows_font = 0;
constexpr uint32_t confirm_font = 0;
constexpr uint32_t label_font = 1;
constexpr uint32_t note_font = 11;
constexpr uint32_t styled = 1;
struct Colour {
    uint32_t red, green, blue, alpha;
};
constexpr Colour confirm_colour{210, 210, 210, 255};
constexpr Colour label_colour{90, 90, 90, 255};
constexpr int32_t label_x_offset = 11;
constexpr int32_t label_a_y = 206;
constexpr int32_t label_b_y = 20;
constexpr int32_t note_x = 44;
constexpr int32_t note_y = 22;
/// The table entries of a text variant: the labels' entries have two unused words.
constexpr uint32_t label_entry_bytes = 16;
constexpr uint32_t text_entry_bytes = 4;

/// What the leave gives back: the caption texture of each text variant, the scene's world.
constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint32_t caption_textures[text_variants] = {1452, 1449, 1448};
constexpr int32_t scene_terrain = 3;
constexpr int32_t scene_environment = 18;

struct Position {
    int32_t x, y;
};
/// Position record `index` of the current page's menus.
Position position(uint8_t* rdram, uint32_t index) {
    const uint32_t at = kit::guest_word(rdram, current_page(rdram) + page::positions) + 4 * index;
    return {kit::guest_s16(rdram, at), kit::guest_s16(rdram, at + 2)};
}

/// Word `word` of the current text variant's entry in the text table at `table`; none for a
/// variant outside 0..2.
std::optional<uint32_t> variant_text(uint8_t* rdram, uint32_t table, uint32_t entry_bytes, uint32_t word = 0) {
    const uint32_t variant = kit::guest_word(rdram, globals::text_variant);
    if (variant >= text_variants) {
        // MENDED: the game read a word past the table's three entries as the text's address.
        return std::nullopt;
    }
    return module.cells(rdram).u32(table + entry_bytes * variant + 4 * word);
}

uint32_t font_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    return slot_call(rdram, ctx, slot_words::font, slot, words).v0;
}
int32_t text_width(uint8_t* rdram, trelic_context* ctx, uint32_t text) {
    return static_cast<int32_t>(font_call(rdram, ctx, font_slot::get_text_width, {text}));
}
void draw_arrows(uint8_t* rdram, trelic_context* ctx, Position at, uint32_t player) {
    module.call(rdram, ctx, slct_drawItemArrows_offset,
                {static_cast<uint32_t>(at.x), static_cast<uint32_t>(at.y), player});
}
void draw_confirmation(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint32_t text) {
    menu_call(rdram, ctx, menu_slot::draw_text,
              {static_cast<uint32_t>(x), static_cast<uint32_t>(y), confirm_font, confirm_colour.red,
               confirm_colour.green, confirm_colour.blue, confirm_colour.alpha, text, styled});
}
void print(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint32_t text) {
    font_call(rdram, ctx, font_slot::print, {static_cast<uint32_t>(x), static_cast<uint32_t>(y), text});
}

/// Two players: arrows for whoever still chooses, the confirmation beside a confirmed car
/// (player 0's below its menu line, player 1's above), and the two labels.
void draw_two_players(uint8_t* rdram, trelic_context* ctx) {
    const kit::GuestRecord s = module.cells(rdram);
    const bool first_confirmed = s.u8(state::player_confirmed) != 0;
    const bool second_confirmed = s.u8(state::player_confirmed + 1) != 0;
    const Position menu0 = position(rdram, 0), menu1 = position(rdram, 1), menu2 = position(rdram, 2);
    if (!first_confirmed) {
        draw_arrows(rdram, ctx, menu1, 0);
    }
    if (!second_confirmed) {
        draw_arrows(rdram, ctx, menu2, 1);
    }

    font_call(rdram, ctx, font_slot::set, {confirm_font});
    const int32_t text_height = kit::guest_s32(rdram, current_page(rdram) + page::text_height);
    const int32_t gap = (text_height + static_cast<int32_t>(font_call(rdram, ctx, font_slot::get_line_height))) / 2;
    if (const std::optional<uint32_t> text = variant_text(rdram, state::confirm_texts, text_entry_bytes)) {
        const int32_t width = text_width(rdram, ctx, *text);
        if (first_confirmed) {
            draw_confirmation(rdram, ctx, menu1.x - width, menu1.y + gap, *text);
        }
        if (second_confirmed) {
            draw_confirmation(rdram, ctx, menu2.x - width, menu2.y - gap, *text);
        }
    }

    font_call(rdram, ctx, font_slot::set, {label_font});
    font_call(rdram, ctx, font_slot::set_colour,
              {label_colour.red, label_colour.green, label_colour.blue, label_colour.alpha});
    if (const std::optional<uint32_t> label = variant_text(rdram, state::two_player_labels, label_entry_bytes, 0)) {
        print(rdram, ctx, menu0.x - text_width(rdram, ctx, *label) + label_x_offset, label_a_y, *label);
    }
    if (const std::optional<uint32_t> label = variant_text(rdram, state::two_player_labels, label_entry_bytes, 1)) {
        print(rdram, ctx, menu1.x - text_width(rdram, ctx, *label) + label_x_offset, label_b_y, *label);
    }
}

TRELIC_FUNC void slct_drawCarSelectOverlay(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t players = kit::guest_s32(rdram, globals::players);
    if (players == 1) {
        draw_arrows(rdram, ctx, position(rdram, 0), 0);
    }
    if (players == 2) {
        draw_two_players(rdram, ctx);
    }

    // The note, at the first player whose car is not one of the two fixed-colour ones.
    bool noted = false;
    for (int32_t p = 0; p < players && !noted; ++p) {
        const uint32_t choice = globals::player_entries + globals::player_entry_bytes * static_cast<uint32_t>(p);
        const int16_t car = kit::guest_s16(rdram, choice + globals::car_choice);
        if (car != fixed_colour_car_a && car != fixed_colour_car_b) {
            font_call(rdram, ctx, font_slot::set, {note_font});
            font_call(rdram, ctx, font_slot::set_colour,
                      {label_colour.red, label_colour.green, label_colour.blue, label_colour.alpha});
            if (const std::optional<uint32_t> note = variant_text(rdram, state::car_note_texts, text_entry_bytes)) {
                print(rdram, ctx, note_x, note_y, *note);
            }
            slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::allow_cue, {noted_sound});
            noted = true;
        }
    }
    if (!noted) {
        scenes::flag_sound(rdram, ctx, noted_sound);
    }

    for (int32_t p = 0; p < players; ++p) {
        const uint32_t player = static_cast<uint32_t>(p);
        // Only exactly 1 counts as confirmed here.
        if (s.u8(state::player_confirmed + player) == 1) {
            slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::disable_player_cues, {player});
        }
    }
}

TRELIC_FUNC void slct_leaveCarSelect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t players = kit::guest_s32(rdram, globals::players);
    for (int32_t p = 0; p < players; ++p) {
        const uint32_t player = static_cast<uint32_t>(p);
        scenes::set_car_visible(rdram, ctx, player, false);
        kit::guest_put_u8(rdram, globals::car_chosen + player, 1);
    }
    set_current_item(rdram, page_entry(rdram, image_page(state::page_1fe60)), 0);

    scenes::wait_for_graphics(rdram, ctx);
    // The enter took the caption texture of the text variant only for 0..2.
    const uint32_t variant = kit::guest_word(rdram, globals::text_variant);
    if (variant < text_variants) {
        kit::engine_asset_release(rdram, ctx, texture_type, caption_textures[variant]);
    }
    scenes::release_world(rdram, ctx, scene_terrain, scene_environment);
    scenes::clear_world(rdram, ctx, scenes::current_camera(rdram));
}

static_assert(menu_slot::draw_text == 16);
static_assert(font_slot::set == 1 && font_slot::set_colour == 3 && font_slot::get_text_width == 6 &&
              font_slot::get_line_height == 7 && font_slot::print == 9);
static_assert(sndm_slot::disable_player_cues == 9 && sndm_slot::allow_cue == 54);

} // namespace selection_car_select_overlay_cpp
