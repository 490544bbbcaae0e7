// The arena selection page: nine arenas in a 3 x 3 grid of names over a backdrop, the picture
// of the arena under the cursor in a sprite beside its name. The cursor wraps within its row
// or column and skips arenas the save has not opened; whatever the cursor shows is the game's
// current track on every frame, so any way out of the page keeps it.
#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/ui/controller.h"
#include "game/engine/ui/font.h"
#include "game/front_end/menu.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_page_picture.h"
#include "game/front_end/selection_scenes.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace selection_arena_select_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace picture = game::front_end::selection::page_picture;
namespace sprt_slot = game::engine::sprites::slot;
namespace sprt_key = game::engine::sprites::key;
namespace stat_slot = game::engine::render_state::slot;
namespace font_slot = game::engine::font::slot;
namespace cont_slot = game::engine::controller::slot;
namespace scen_slot = game::world::scene::slot;
namespace menu_slot = game::front_end::menu::slot;

// The grid is square and the code leans on that: the draw uses columns as its row count too, and
// moved uses it as the length of a pass along either a row or a column. A different arena count
// means changing columns, names_per_variant and those loops together.
constexpr int32_t arena_count = 9;
constexpr int32_t columns = 3;
constexpr uint32_t backdrop_bitmap = 38;
constexpr int32_t backdrop_centre_y = 119;
constexpr int32_t arena_sprite_x = 0, arena_sprite_y = 122; // until the draw places it
constexpr int16_t select_action_arena = 4;
constexpr uint16_t clear_mode_arena = 1;
constexpr int32_t arena_banner = 2;
constexpr uint32_t returning_sound = 14;
constexpr int16_t faded_out = 255;
constexpr uint8_t fading_in = 1;

// The cell holds a signed halfword, and the handle passed on is its sign-extended word: 0xFFFF in
// the cell becomes 0xFFFFFFFF, not 0x0000FFFF.
uint32_t sprite_of(uint8_t* rdram, uint32_t cell) {
    return static_cast<uint32_t>(static_cast<int32_t>(module.cells(rdram).s16(cell)));
}
// Picture numbers are signed halfwords, so arena 4 is read at byte 8 of the table. The index is
// not checked here; callers must have brought it into 0..8 first.
uint32_t arena_bitmap(uint8_t* rdram, int32_t index) {
    return static_cast<uint32_t>(
        static_cast<int32_t>(module.cells(rdram).s16(state::arena_pictures + 2 * static_cast<uint32_t>(index))));
}
// The new handle is cut to 16 bits for the cell and then read back through sprite_of, so the
// caller gets the same value that later reads of the cell give. The cell's old content is
// overwritten unseen, so a sprite still held there must be freed first.
uint32_t new_sprite(uint8_t* rdram, trelic_context* ctx, uint32_t cell) {
    module.cells(rdram).set_u16(cell,
                                static_cast<uint16_t>(slot_call(rdram, ctx, slot_words::sprites, sprt_slot::alloc).v0));
    return sprite_of(rdram, cell);
}
// The cell itself is left unchanged. A caller that goes on using it has to fill it again with
// new_sprite, as the update handler does when the cursor moves.
void free_sprite(uint8_t* rdram, trelic_context* ctx, uint32_t cell) {
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::free, {sprite_of(rdram, cell)});
}
/// The game's current track becomes the arena's track number (the scene module clamps the index).
void show_arena_track(uint8_t* rdram, trelic_context* ctx, int32_t index) {
    kit::guest_word(rdram, globals::current_track) =
        slot_call(rdram, ctx, slot_words::scene, scen_slot::arena_for_index, {static_cast<uint32_t>(index)}).v0;
}

// Cell names, dark boxes and cursor of the grid. y grows upward.
constexpr int32_t cursor_x = 40, cursor_y = 149;
// The cursor's columns are slightly wider apart than the names': it stands 42 left of the name's
// centre in column 0 (40 against 82) and 38 left in column 2 (202 against 240).
constexpr int32_t cursor_column_step = 81;
constexpr int32_t first_row_y = 151, row_step = 56;
constexpr int32_t first_column_x = 82, column_step = 79;
constexpr uint32_t highlight_font = 0, name_font = 1;
// The name table holds one run of nine text words per text variant, so variant 1, cell 4 is word
// 13, at byte 52.
constexpr uint32_t names_per_variant = 9;
constexpr uint32_t shadow_alpha = 175;
constexpr uint32_t highlight_red = 251, highlight_green = 204, highlight_blue = 30, opaque = 255;
// Distances from a name's centre x and its row's y. A box is 79 wide, exactly one column step, so
// neighbours in a row meet; it is 58 high against a row step of 56, so boxes in adjacent rows
// overlap by 2.
constexpr int32_t box_left = 39, box_right = 40, box_top = 56, box_bottom = 2;
constexpr uint32_t closed_alpha = 196;

// Measures whichever font is current, so select_font has to come before it.
int32_t line_height(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_line_height).v0);
}
void select_font(uint8_t* rdram, trelic_context* ctx, uint32_t font) {
    slot_call(rdram, ctx, slot_words::font, font_slot::set, {font});
}
void font_colour(uint8_t* rdram, trelic_context* ctx, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    slot_call(rdram, ctx, slot_words::font, font_slot::set_colour, {r, g, b, a});
}
// The width is measured in the current font, so the font must be selected before the call. Half
// the width is truncated: with x 82, shift 1 and a text 61 wide, printing starts at 82 - 30 + 1 =
// 53.
void print_centred(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t shift, int32_t y, uint32_t text) {
    const auto width =
        static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_text_width, {text}).v0);
    slot_call(rdram, ctx, slot_words::font, font_slot::print,
              {static_cast<uint32_t>(x - width / 2 + shift), static_cast<uint32_t>(y), text});
}

// Draws the backdrop, then the nine cells, then the arena's picture, reading the cursor index but
// never changing it. The cell loop also works out where the picture goes, which is why that sprite
// can only be placed after the loop.
TRELIC_FUNC void slct_drawArenaSelect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    select_font(rdram, ctx, highlight_font);
    const int32_t highlight_height = line_height(rdram, ctx);
    select_font(rdram, ctx, name_font);
    const int32_t name_height = line_height(rdram, ctx);
    // The highlighted name is drawn in the larger font, lowered by the difference.
    const int32_t adjust =
        trelic::truncate_to_word(static_cast<double>(highlight_height) *
                                 kit::guest_f64(rdram, module.address_of(state::arena_name_height))) -
        name_height;

    // Matched by the pop at the end, so the flags changed for this page do not stay behind in the
    // caller's render state. An early return added in between would have to pop as well.
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::push);
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_flags, {picture::background_set_bits});
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::clear_flags, {picture::background_clear_bits});
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::draw_one, {sprite_of(rdram, state::arena_backdrop_sprite)});

    const uint32_t variant = kit::guest_word(rdram, globals::text_variant);
    const int32_t highlighted = s.s32(state::arena_index);
    // These start as the position for cell 0 and are replaced when the loop meets the highlighted
    // cell. For cell 5 (row 1, column 2) they become 40 + 162 = 202 and 149 - 56 = 93, while the
    // name is centred on x 240 in the row at y 95.
    int32_t cursor_at_x = cursor_x, cursor_at_y = cursor_y;
    for (int32_t row = 0; row < columns; ++row) {
        const int32_t y = first_row_y - row_step * row;
        for (int32_t column = 0; column < columns; ++column) {
            const int32_t x = first_column_x + column_step * column;
            const int32_t cell = columns * row + column;
            const uint32_t text =
                s.u32(state::arena_names + 4 * (names_per_variant * variant + static_cast<uint32_t>(cell)));
            // Colour and font are set again for every cell because the highlighted one leaves its
            // own colour and font selected, which would otherwise carry over to the names after
            // it.
            font_colour(rdram, ctx, 0, 0, 0, shadow_alpha);
            select_font(rdram, ctx, name_font);
            int32_t text_y = y - 1;
            if (cell == highlighted) {
                select_font(rdram, ctx, highlight_font);
                text_y = y - 1 - adjust;
            }
            print_centred(rdram, ctx, x, 1, text_y, text);
            // Only the highlighted name is printed twice. The dark print comes first with a shift
            // of +1 and the coloured one follows with -1, so the dark copy shows as an edge to its
            // right.
            if (cell == highlighted) {
                cursor_at_x = cursor_x + cursor_column_step * column;
                cursor_at_y = cursor_y - row_step * row;
                font_colour(rdram, ctx, highlight_red, highlight_green, highlight_blue, opaque);
                print_centred(rdram, ctx, x, -1, y + 1, text);
            }
            // The box goes on after the name, so it darkens the name too. The test does not depend
            // on the cursor: a closed arena that happens to be highlighted is covered as well. The
            // corners are passed as left, top, right, bottom; for cell 0 that is 43, 207, 122,
            // 149.
            if (kit::guest_u8(rdram, globals::arena_open_flags + static_cast<uint32_t>(cell)) == 0) {
                menu_call(rdram, ctx, menu_slot::fill_rect,
                          {static_cast<uint32_t>(x - box_left), static_cast<uint32_t>(y + box_top),
                           static_cast<uint32_t>(x + box_right), static_cast<uint32_t>(y - box_bottom), 0, 0, 0,
                           closed_alpha});
            }
        }
    }
    // Position and the enabled key are set on every frame, not just on a move, because the update
    // handler may have replaced the sprite and gives the new one nothing but a bitmap.
    const uint32_t arena_sprite = sprite_of(rdram, state::arena_sprite);
    picture::set_sprite(rdram, ctx, arena_sprite,
                        {sprt_key::position, static_cast<uint32_t>(cursor_at_x), static_cast<uint32_t>(cursor_at_y),
                         sprt_key::enabled, 1, sprt_key::end});
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::draw_one, {arena_sprite});
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::pop);
}

// Settles the cursor index first, since the track, the arena sprite and its picture all follow
// from it, and then acquires the bitmaps before showing them. Everything acquired or allocated
// here is given back by slct_leaveArenaSelect.
TRELIC_FUNC void slct_enterArenaSelect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    scenes::apply_sound_options(rdram, ctx);
    s.set_u16(state::select_action, static_cast<uint16_t>(select_action_arena));
    s.set_u16(state::clear_mode, clear_mode_arena);
    // slct_drawPageBanner reads this index to choose the title picture, together with the text
    // variant.
    s.set_s32(state::banner_index, arena_banner);
    // Back from an arena race: the cursor on that arena, the page fading in.
    const uint8_t last = kit::guest_u8(rdram, globals::last_arena_track);
    if (last != 0) {
        scenes::flag_sound(rdram, ctx, returning_sound);
        s.set_s32(state::arena_index,
                  static_cast<int32_t>(slot_call(rdram, ctx, slot_words::scene, scen_slot::index_of_arena, {last}).v0));
        // Cleared once used, so a later entry that does not follow a race keeps the cursor where
        // the player left it.
        kit::guest_put_u8(rdram, globals::last_arena_track, 0);
        s.set_u16(state::fade_alpha, static_cast<uint16_t>(faded_out));
        s.set_u8(state::fade_state, fading_in);
    }
    // Covers both a stored index and the one just looked up from the track number: -1 or 9 becomes
    // 0. It has to stand before the index is used to read the picture table.
    if (s.s32(state::arena_index) < 0 || s.s32(state::arena_index) >= arena_count) {
        s.set_s32(state::arena_index, 0);
    }
    if (kit::guest_word(rdram, current_page(rdram) + page::parent) == 0) {
        scenes::flag_sound(rdram, ctx, returning_sound);
    }
    const int32_t index = s.s32(state::arena_index);
    s.set_s32(state::previous_picture_index, index);
    show_arena_track(rdram, ctx, index);

    // The bitmap is acquired before the sprite shows it, and the size is asked only after that,
    // since it depends on the picture shown. The position is a corner worked back from the centre:
    // a height of 200 would give y 119 - 100 = 19.
    kit::engine_asset_acquire(rdram, ctx, picture::bitmap_type, backdrop_bitmap);
    const uint32_t backdrop = new_sprite(rdram, ctx, state::arena_backdrop_sprite);
    picture::show_bitmap(rdram, ctx, backdrop, backdrop_bitmap);
    const auto width =
        static_cast<int32_t>(slot_call(rdram, ctx, slot_words::sprites, sprt_slot::get_width, {backdrop}).v0);
    const auto height =
        static_cast<int32_t>(slot_call(rdram, ctx, slot_words::sprites, sprt_slot::get_height, {backdrop}).v0);
    picture::set_sprite(rdram, ctx, backdrop,
                        {sprt_key::position, static_cast<uint32_t>(picture::screen_centre_x - width / 2),
                         static_cast<uint32_t>(backdrop_centre_y - height / 2), sprt_key::enabled, 1, sprt_key::end});

    // All nine pictures are held while the page is up, not just the highlighted one, so a cursor
    // move can change the picture without acquiring anything.
    for (int32_t k = 0; k < arena_count; ++k) {
        kit::engine_asset_acquire(rdram, ctx, picture::bitmap_type, arena_bitmap(rdram, k));
    }
    const uint32_t arena_sprite = new_sprite(rdram, ctx, state::arena_sprite);
    picture::show_bitmap(rdram, ctx, arena_sprite, arena_bitmap(rdram, index));
    picture::set_sprite(rdram, ctx, arena_sprite,
                        {sprt_key::position, static_cast<uint32_t>(arena_sprite_x),
                         static_cast<uint32_t>(arena_sprite_y), sprt_key::enabled, 1, sprt_key::end});
}

// The wait comes first so that graphics work already under way has finished with the sprites and
// bitmaps before they go. The releases mirror the enter handler's acquires one for one, so a
// bitmap added there needs its release here. The cursor index and current track are left alone.
TRELIC_FUNC void slct_leaveArenaSelect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    scenes::wait_for_graphics(rdram, ctx);
    kit::engine_asset_release(rdram, ctx, picture::bitmap_type, backdrop_bitmap);
    free_sprite(rdram, ctx, state::arena_backdrop_sprite);
    free_sprite(rdram, ctx, state::arena_sprite);
    for (int32_t k = 0; k < arena_count; ++k) {
        kit::engine_asset_release(rdram, ctx, picture::bitmap_type, arena_bitmap(rdram, k));
    }
}

// The cursor's moves, in the order a frame takes them.
enum class Move : uint32_t { right, left, up, down };
struct MoveInput {
    uint32_t axis;      // the stick's: 0 x, 1 y
    bool below;         // active below the threshold, else above it
    uint32_t button;    // the D-pad's
    uint32_t parameter; // its record of arena_move_params
    uint32_t timer;     // its word of arena_repeat_timers
};
// Indexed by the value of Move, so the rows must keep the enum's order. The timers are numbered
// differently from the parameter records: right uses record 0 but timer 3, at byte 12 of the
// timers.
constexpr MoveInput move_inputs[] = {
    {0, false, 0x0100, 0, 3}, // right
    {0, true, 0x0200, 1, 2},  // left
    {1, false, 0x0800, 2, 0}, // up
    {1, true, 0x0400, 3, 1},  // down
};
constexpr uint32_t move_param_bytes = 12; // stick threshold, repeat delay, repeat period (f32)
constexpr uint32_t pad = 0;

/// One step of `move` from `index`, wrapping within the row or the column.
int32_t stepped(Move move, int32_t index) {
    // Right and left stay in the row, up and down in the column. Right from 5 gives 6, a multiple
    // of 3, so it falls back to 3; left from 3 gives 5; up from 1 gives -2 and so 7; down from 7
    // gives 10 and so 1.
    switch (move) {
    case Move::right: {
        const int32_t to = index + 1;
        return to % columns == 0 ? to - columns : to;
    }
    case Move::left: return index % columns == 0 ? index - 1 + columns : index - 1;
    case Move::up: {
        const int32_t to = index - columns;
        return to < 0 ? to + arena_count : to;
    }
    case Move::down: {
        const int32_t to = index + columns;
        return to >= arena_count ? to - arena_count : to;
    }
    }
    return index;
}

bool is_open(uint8_t* rdram, int32_t index) {
    return kit::guest_u8(rdram, globals::arena_open_flags + static_cast<uint32_t>(index)) != 0;
}

/// The next open arena of the row or column in the move's direction.
int32_t moved(uint8_t* rdram, Move move, int32_t index) {
    // MENDED: the game stepped until it met an open arena; the flags come from the save, and
    // with the three arenas of the row or column closed it never ended. One pass round the
    // three comes back to where it started.
    for (int32_t n = 0; n < columns; ++n) {
        // Stepping comes before the test, so the starting arena is looked at last. From 0, a move
        // right with 1 closed and 2 open lands on 2; with both closed the third step returns to 0
        // and the cursor stays.
        index = stepped(move, index);
        if (is_open(rdram, index)) {
            break;
        }
    }
    return index;
}

bool move_active(uint8_t* rdram, trelic_context* ctx, const MoveInput& input, float threshold) {
    const float stick = slot_call(rdram, ctx, slot_words::controller, cont_slot::get_stick, {pad, input.axis}).f0;
    // The threshold is compared as stored, with no sign change for left and down, so their records
    // need a threshold on their own side of zero. The comparison is strict: a stick exactly at the
    // threshold does not count, and the D-pad button decides.
    if (input.below ? stick < threshold : stick > threshold) {
        return true;
    }
    return slot_call(rdram, ctx, slot_words::controller, cont_slot::is_held, {pad, input.button}).v0 != 0;
}

// Each direction keeps its own hold timer, and all four work on the same running index. Right and
// down held together therefore move diagonally in one frame, from 0 to 1 and then 4, with closed
// arenas skipped at each of the two moves.
TRELIC_FUNC void slct_updateArenaSelect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t start = s.s32(state::arena_index);
    int32_t index = start;
    const float frame_time = kit::guest_f32(rdram, globals::frame_time);
    for (const Move move : {Move::right, Move::left, Move::up, Move::down}) {
        const MoveInput& input = move_inputs[static_cast<uint32_t>(move)];
        const uint32_t params = state::arena_move_params + input.parameter * move_param_bytes;
        const uint32_t timer = state::arena_repeat_timers + 4 * input.timer;
        if (!move_active(rdram, ctx, input, s.f32(params))) {
            // Letting go zeroes the timer, and zero is what marks the first frame of a hold, so
            // the next press steps at once without waiting for the delay.
            s.set_f32(timer, 0.0f);
            continue;
        }
        const float delay = s.f32(params + 4);
        const float period = s.f32(params + 8);
        const float held_for = s.f32(timer);
        // The first frame of a hold steps, then every frame once the delay has passed, until
        // the period is over and the hold time starts again.
        if (held_for == 0.0f || held_for > delay) {
            index = moved(rdram, move, index);
        }
        // Past the period the timer restarts at one frame's time, not at zero, so the restart is
        // not taken for a new press. With a delay of 0.45, a period of 0.55 and frames of 0.1,
        // steps fall at 0, at about 0.5 and at about 0.6; the timer then goes back to 0.1 and the
        // delay runs again.
        s.set_f32(timer, (held_for > period ? 0.0f : held_for) + frame_time);
    }
    // Into 0..8 as nine at a time would bring it.
    index = ((index % arena_count) + arena_count) % arena_count;
    s.set_s32(state::arena_index, index);
    // The sprite is replaced only when the index really changed; a move that came back to its
    // start costs nothing. The old sprite is freed before new_sprite overwrites the cell holding
    // its handle, and the wait keeps it from being freed while still being drawn.
    if (index != start) {
        scenes::wait_for_graphics(rdram, ctx);
        free_sprite(rdram, ctx, state::arena_sprite);
        picture::show_bitmap(rdram, ctx, new_sprite(rdram, ctx, state::arena_sprite), arena_bitmap(rdram, index));
    }
    show_arena_track(rdram, ctx, index);
}

// These pin the slot numbers this page calls through. If a module's slot constants are renumbered,
// the build stops here instead of the calls reaching a different function at run time.
static_assert(cont_slot::get_stick == 3 && cont_slot::is_held == 4);
static_assert(scen_slot::arena_for_index == 2 && scen_slot::index_of_arena == 4);
static_assert(sprt_slot::alloc == 1 && sprt_slot::free == 2 && sprt_slot::draw_one == 4 && sprt_slot::get_width == 5 &&
              sprt_slot::get_height == 6);
static_assert(stat_slot::push == 20 && stat_slot::pop == 21 && stat_slot::set_flags == 3 &&
              stat_slot::clear_flags == 4);
static_assert(font_slot::set == 1 && font_slot::set_colour == 3 && font_slot::get_text_width == 6 &&
              font_slot::get_line_height == 7 && font_slot::print == 9);
static_assert(menu_slot::fill_rect == 9);

} // namespace selection_arena_select_cpp
