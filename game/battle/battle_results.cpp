// The result panels after a battle: over a darkened middle of the screen every player gets
// two labelled numbers (the knock-outs scored and suffered on the result screen, the
// battles won and not won on the standings) and its two banners; the winner's labels are
// gold, its banners turn to the winner's images and its cue is asked for.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "game/battle/battle.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace battle_results_cpp {

using namespace game::battle::battle;
namespace kit = game::kit;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace dgeo_slot = game::engine::frame_vertices::slot;
namespace font_slot = game::engine::font::slot;
namespace strg_slot = game::engine::strings::slot;
namespace sprt_slot = game::engine::sprites::slot;

// Module functions are called by export number, so these checks stop the build if a header's
// numbering moves away from what the calls below rely on.
static_assert(stat_slot::set_flags == 3 && stat_slot::clear_flags == 4 && stat_slot::set_texture_index == 5 &&
              stat_slot::push == 20 && stat_slot::pop == 21);
static_assert(fmtx_slot::identity == 7 && fmtx_slot::translate == 11);
static_assert(fmtx_slot::set_view == 31 && fmtx_slot::pop == 28, "FMTX_beginScreenSpace 31, FMTX_endScreenSpace 28");
static_assert(dgeo_slot::mark_fan == 3 && dgeo_slot::add_vertex == 1 && dgeo_slot::draw_fan == 8);
static_assert(font_slot::set == 1 && font_slot::set_scale == 2 && font_slot::set_colour == 3);
static_assert(font_slot::print == 9 && font_slot::flush == 10, "FONT_drawString 9, FONT_flush 10");
static_assert(strg_slot::print == 4, "STRG_sprintf is export 4");
static_assert(sprt_slot::set == 7 && sprt_slot::draw_one == 4, "SPRT_setAttributes 7, SPRT_drawSprite 4");

constexpr uint32_t panel_mode_on = 0x00800000u;
// Shares no bit with panel_mode_on, so clearing these flags after setting that one does not undo
// it.
constexpr uint32_t panel_mode_off = 0xBE7C0000u;
constexpr uint32_t no_texture = 0xFFF;
constexpr uint32_t matrix_bytes = 64;
constexpr float screen_lift = 1.0f;
// The top is the larger number: y grows upwards here, which is why the text rows are subtracted
// from a panel's y.
constexpr int32_t panel_left = 22, panel_right = 298, panel_bottom = 16, panel_top = 225;
constexpr uint32_t panel_alpha = 175;
constexpr uint32_t label_font = 1;
constexpr uint32_t number_font = 0;
constexpr double text_scale = 1.0;
constexpr uint32_t two_player_entries = 4; // with fewer than three players the panels take entries 4 and 5
constexpr int32_t most_shown = 99;
constexpr uint32_t labels_per_language = 4;
// The table holds four labels for each language, two per phase. For language 1 the standings start
// at 4 * 1 + 2 = 6, so they use labels 6 and 7.
constexpr uint32_t standings_labels = 2; // the first label of phase 2; phase 1's is 0
// Offsets from a panel's place (x, y): labels, then numbers, each with its shadow.
constexpr int32_t first_row = 25, second_row = 50;
constexpr int32_t shadow_dx = 2, label_shadow_dy = 2, number_shadow_dy = 4;
// The shadow column lies 4 to the right of the numbers. With number_shadow_dy, a first number at
// (x + 90, y - 25) has its shadow at (x + 94, y - 29).
constexpr int32_t number_dx = 90, number_shadow_dx = 94;
constexpr int32_t banner_dx = -5;
// Sprite attribute keys.
constexpr uint32_t sprite_bitmap = 9, sprite_position = 2, sprite_byte = 3, sprite_flag_on = 11, sprite_flag_off = 12;
constexpr uint32_t number_text_bytes = 32;

struct Colour {
    uint32_t r, g, b, a;
};
constexpr Colour shadow_colour = {0, 0, 0, 255};
constexpr Colour winner_colour = {251, 204, 30, 255};
constexpr Colour others_colour = {30, 227, 255, 255};
constexpr Colour number_colour = {255, 255, 255, 255};

// Keeps the bit pattern of a negative coordinate, so -5 travels as 0xFFFFFFFB in the unsigned
// argument words.
uint32_t word(int32_t value) {
    return static_cast<uint32_t>(value);
}

kit::CallResult call(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                     std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}

// The text helpers pass neither font nor colour, so this has to come before each group of texts
// that looks different from the one before.
void font_and_colour(uint8_t* rdram, trelic_context* ctx, uint32_t font, const Colour& c) {
    call(rdram, ctx, slot_words::font, font_slot::set, {font});
    call(rdram, ctx, slot_words::font, font_slot::set_colour, {c.r, c.g, c.b, c.a});
}

void draw_text(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint32_t text) {
    call(rdram, ctx, slot_words::font, font_slot::print, {word(x), word(y), text});
}

/// Formats `value` into `text` with the format at module offset `format` and queues it at (x, y).
void draw_number(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint32_t text, uint32_t format,
                 int32_t value) {
    // The string is written to guest memory and only its address is queued, so `text` must stay
    // unchanged until the font is flushed.
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(text)
        .word(module.address_of(format))
        .signed_word(value)
        .call_export(kit::guest_word(rdram, slot_words::strings), strg_slot::print);
    draw_text(rdram, ctx, x, y, text);
}

// Limits a count to 0 to 99: -3 gives 0, 42 stays 42 and 140 gives 99. This bounds the digits that
// go into the 32-byte texts and the width of the number column.
int32_t shown(int32_t count) {
    return count < 0 ? 0 : (count > most_shown ? most_shown : count);
}

// The corners go round the rectangle in order (top left, bottom left, bottom right, top right), as
// a fan needs; swapping two neighbours would fold the shape over itself. mark_fan has to open the
// run of vertices that draw_fan closes.
void draw_panel(uint8_t* rdram, trelic_context* ctx) {
    call(rdram, ctx, slot_words::frame_vertices, dgeo_slot::mark_fan);
    for (const auto& [x, y] : {std::pair{panel_left, panel_top}, std::pair{panel_left, panel_bottom},
                               std::pair{panel_right, panel_bottom}, std::pair{panel_right, panel_top}}) {
        call(rdram, ctx, slot_words::frame_vertices, dgeo_slot::add_vertex,
             {word(x), word(y), 0, 0, 0, 0, 0, 0, panel_alpha});
    }
    call(rdram, ctx, slot_words::frame_vertices, dgeo_slot::draw_fan);
}

// Queues shadows before the texts that cover them, flushes, then draws the banners. `texts` is
// room for four strings of number_text_bytes: the shadows use offsets 0 and 32, the numbers 64 and
// 96. All players share this room in turn.
void draw_player(uint8_t* rdram, trelic_context* ctx, uint32_t i, uint32_t texts) {
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord b = module.record(rdram, state::battle);
    const int32_t n = b.s32(battle_state::player_count);
    const int32_t phase_now = b.s32(battle_state::phase);
    // Picks the place on the screen, not the player. With two players, player 1 takes entry 5;
    // with three, player 1 takes entry 1. Records, statistics and banner sprites are still indexed
    // by i.
    const uint32_t e = n < 3 ? i + two_player_entries : i;
    const int32_t x = s.s32(state::banner_x + 4 * e);
    const int32_t y = s.s32(state::banner_y + 4 * e);

    int32_t first = 0;
    int32_t second = 0;
    // The result screen reads this battle's player record, while any other phase reads the running
    // totals, which lie in globals outside the battle state. The same test picks the label row
    // below, so numbers and labels have to change together.
    if (phase_now == phase::result) {
        const uint32_t record = state::battle + battle_state::players + i * player::bytes;
        first = s.s32(record + player::knock_outs);
        second = s.s32(record + player::times_knocked_out);
    } else {
        first = kit::guest_s32(rdram, globals::battle_wins + 4 * i);
        second = kit::guest_s32(rdram, globals::battle_non_wins + 4 * i);
    }
    first = shown(first);
    second = shown(second);

    const uint32_t language = kit::guest_word(rdram, globals::language);
    const uint32_t row = phase_now == phase::result ? 0 : standings_labels;
    const uint32_t first_label = s.u32(state::result_labels + 4 * (labels_per_language * language + row));
    const uint32_t second_label = s.u32(state::result_labels + 4 * (labels_per_language * language + row + 1));

    font_and_colour(rdram, ctx, label_font, shadow_colour);
    draw_text(rdram, ctx, x + shadow_dx, y - first_row - label_shadow_dy, first_label);
    draw_text(rdram, ctx, x + shadow_dx, y - second_row - label_shadow_dy, second_label);

    // Each number has a text of its own: the font draws the queued texts only at the flush.
    font_and_colour(rdram, ctx, number_font, shadow_colour);
    draw_number(rdram, ctx, x + number_shadow_dx, y - first_row - number_shadow_dy, texts, result_data::shadow_formats,
                first);
    draw_number(rdram, ctx, x + number_shadow_dx, y - second_row - number_shadow_dy, texts + number_text_bytes,
                result_data::shadow_formats + 4, second);

    const uint32_t banner = s.u32(state::banner_sprites + 4 * i);
    const uint32_t second_banner = s.u32(state::second_banner_sprites + 4 * i);
    // A draw is stored as winner -1, which equals no player index, so then everybody gets the
    // ordinary colour and no banner is changed.
    const bool winner = b.s32(battle_state::winner) == static_cast<int32_t>(i);
    if (winner) {
        // Each language has two image words, 8 bytes in all: language 2 reads offsets 16 and 20,
        // the first for `banner` and the second for `second_banner`.
        const uint32_t pair = state::winner_banners + 8 * language;
        call(rdram, ctx, slot_words::sprites, sprt_slot::set, {banner, sprite_bitmap, s.u32(pair), 0});
        call(rdram, ctx, slot_words::sprites, sprt_slot::set, {second_banner, sprite_bitmap, s.u32(pair + 4), 0});
        for (const uint32_t sprite : {banner, second_banner}) {
            // The attributes go as a list of keys, each followed by its values, with a 0 in the
            // key position at the end. The position key takes two values, x and y. Only the
            // winner's banners are placed here; the others keep the position they already have.
            call(rdram, ctx, slot_words::sprites, sprt_slot::set,
                 {sprite, sprite_position, word(x + banner_dx), word(y), sprite_byte, 1, 0});
        }
    }
    font_and_colour(rdram, ctx, label_font, winner ? winner_colour : others_colour);
    draw_text(rdram, ctx, x, y - first_row, first_label);
    draw_text(rdram, ctx, x, y - second_row, second_label);
    if (winner) {
        // Reached on every draw that has a winner, not once per battle.
        module.call(rdram, ctx, batl_playResultCue_offset);
    }

    font_and_colour(rdram, ctx, number_font, number_colour);
    draw_number(rdram, ctx, x + number_dx, y - first_row, texts + 2 * number_text_bytes, result_data::number_formats,
                first);
    draw_number(rdram, ctx, x + number_dx, y - second_row, texts + 3 * number_text_bytes,
                result_data::number_formats + 4, second);
    // Has to come before the return: the next player's draw_number calls overwrite the same four
    // texts, and strings still queued would then show the wrong numbers. It also puts the texts
    // out before the banners are drawn.
    call(rdram, ctx, slot_words::font, font_slot::flush);

    // The second banner gets its attributes again on each draw, winner or not, and is drawn first,
    // so the first banner goes over it where they overlap.
    call(rdram, ctx, slot_words::sprites, sprt_slot::set,
         {second_banner, sprite_byte, 1, sprite_flag_on, 1, sprite_flag_off, 0, 0});
    call(rdram, ctx, slot_words::sprites, sprt_slot::draw_one, {second_banner});
    call(rdram, ctx, slot_words::sprites, sprt_slot::draw_one, {banner});
}

// Brackets the drawing with two saved states: the render state pushed here and the view set from
// the matrix. Both are popped at the end, so a new early return in between would leave them in
// force for later drawing.
TRELIC_FUNC void batl_drawResults(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    call(rdram, ctx, slot_words::render_state, stat_slot::push);
    call(rdram, ctx, slot_words::render_state, stat_slot::set_flags, {panel_mode_on});
    call(rdram, ctx, slot_words::render_state, stat_slot::clear_flags, {panel_mode_off});
    call(rdram, ctx, slot_words::render_state, stat_slot::set_texture_index, {no_texture});

    // Reserves 64 bytes for the matrix and 4 * 32 = 128 for the texts. The frame lives until the
    // function returns, so the texts outlast every flush in the player loop.
    kit::GuestStackFrame frame(ctx, matrix_bytes + 4 * number_text_bytes);
    const uint32_t matrix = frame.reserve(matrix_bytes, 8);
    const uint32_t texts = frame.reserve(4 * number_text_bytes);
    // The matrix is made an identity first, so that the translation yields a pure shift by (0, 1,
    // 0) whatever the stack memory held.
    call(rdram, ctx, slot_words::float_matrices, fmtx_slot::identity, {matrix});
    kit::GuestCall lift(rdram, ctx);
    lift.word(matrix)
        .single(0.0f)
        .single(screen_lift)
        .single(0.0f)
        .call_export(kit::guest_word(rdram, slot_words::float_matrices), fmtx_slot::translate);
    call(rdram, ctx, slot_words::float_matrices, fmtx_slot::set_view, {matrix});

    draw_panel(rdram, ctx);

    call(rdram, ctx, slot_words::font, font_slot::set, {label_font});
    kit::GuestCall scale(rdram, ctx);
    // set_scale is given two doubles, unlike the singles of translate above; the width matters
    // because it decides how the guest function finds its arguments.
    scale.double_precision(text_scale)
        .double_precision(text_scale)
        .call_export(kit::guest_word(rdram, slot_words::font), font_slot::set_scale);

    // With a player count of zero only the dark panel appears.
    for (int32_t i = 0; i < module.record(rdram, state::battle).s32(battle_state::player_count); ++i) {
        draw_player(rdram, ctx, static_cast<uint32_t>(i), texts);
    }

    call(rdram, ctx, slot_words::render_state, stat_slot::pop);
    call(rdram, ctx, slot_words::float_matrices, fmtx_slot::pop);
}

} // namespace battle_results_cpp
