// The name entry page: player 1 types a name of up to eight characters on an on-screen
// keyboard of 5 rows of 8 characters and three special keys (delete, space, end), moving with
// the stick, the D-pad or the C buttons, each direction repeating after a delay while held.
// The page starts from the stored name and writes the edited one back whenever it is left;
// the end key finishes forward with the page's select action, B goes back.
#include "game/car/replay.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/front_end/menu.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_page_picture.h"
#include "game/front_end/selection_scenes.h"
#include "qev/translated_function.h"

namespace selection_name_entry_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace picture = game::front_end::selection::page_picture;
namespace rply_slot = game::car::replay::slot;
namespace sprt_slot = game::engine::sprites::slot;
namespace font_slot = game::engine::font::slot;
namespace strg_slot = game::engine::strings::slot;
namespace menu_slot = game::front_end::menu::slot;

// The keys: 0..39 the grid, 8 a row, then the three special keys.
constexpr int32_t columns = 8;
constexpr int32_t rows = 5;
constexpr int32_t delete_key = 40;
constexpr int32_t space_key = 41;
constexpr int32_t end_key = 42;
constexpr int32_t longest_name = 8;
constexpr uint8_t space = 0x20;

constexpr int32_t name_banner = 15;
constexpr int16_t finish_action = 3;
constexpr uint32_t background_entry = 0; // of the page backgrounds' table

constexpr uint32_t pad = 0;
constexpr uint32_t button_a = 0x8000, button_start = 0x1000, button_b = 0x4000;
constexpr int32_t roll_forward = 1;
constexpr int32_t roll_back = 0;

/// One direction of movement: its stick axis and test, its C and D buttons.
enum class Move : uint32_t { left, right, up, down };
struct MoveInput {
    uint32_t axis;     // 0 x, 1 y
    bool below;        // active while the stick is below the threshold, else above it
    uint32_t c_button; // held
    uint32_t d_button;
};
constexpr MoveInput move_inputs[] = {
    {0, true, 0x0002, 0x0200},  // left
    {0, false, 0x0001, 0x0100}, // right
    {1, false, 0x0008, 0x0800}, // up
    {1, true, 0x0004, 0x0400},  // down
};
constexpr uint32_t move_param_bytes = 12; // stick threshold, repeat delay, repeat period (f32)

// The drawing.
constexpr uint32_t key_font = 1;
constexpr uint32_t name_font = 0;
constexpr uint32_t styled = 1;
constexpr int32_t grid_x = 61, grid_dx = 28, grid_y = 185, grid_dy = 23;
constexpr int32_t special_y = 70;
constexpr int32_t special_x[] = {96, 160, 224};
constexpr int32_t space_x_other_variants = 164;
constexpr int32_t name_x = 160, name_y = 43;
struct Colour {
    uint32_t r, g, b, a;
};
constexpr Colour key_colour = {255, 255, 255, 255};
constexpr Colour cursor_colour = {251, 204, 30, 255};
constexpr Colour name_colour = {30, 227, 255, 255};
constexpr uint32_t label_table_bytes = 12; // three label addresses per text variant
constexpr uint32_t text_buffer_bytes = 64;

uint32_t background_bitmap(uint8_t* rdram) {
    return static_cast<uint32_t>(
        static_cast<int32_t>(module.cells(rdram).s16(state::record_pictures + 2 * background_entry)));
}

TRELIC_FUNC void slct_enterNameEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    scenes::apply_sound_options(rdram, ctx);
    const uint32_t bitmap = background_bitmap(rdram);
    kit::engine_asset_acquire(rdram, ctx, picture::bitmap_type, bitmap);
    if (s.s16(state::page_sprite) == picture::no_sprite) {
        s.set_u16(state::page_sprite,
                  static_cast<uint16_t>(slot_call(rdram, ctx, slot_words::sprites, sprt_slot::alloc).v0));
    }
    const uint32_t sprite = picture::sprite_handle(rdram);
    picture::show_bitmap(rdram, ctx, sprite, bitmap);
    picture::centre_sprite(rdram, ctx, sprite);
    s.set_s32(state::banner_index, name_banner);
    s.set_u16(state::select_action, static_cast<uint16_t>(finish_action));
    slot_call(rdram, ctx, slot_words::strings, strg_slot::print,
              {globals::name_buffer, module.address_of(state::name_load_format), globals::stored_name});
    // QUIRK: the length is the main data's, not the copied name's.
    s.set_s32(state::name_cursor, kit::guest_s32(rdram, globals::name_length) > 0 ? end_key : 0);
}

TRELIC_FUNC void slct_leaveNameEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.call(rdram, ctx, slct_resetFlagRecords_offset);
    slot_call(rdram, ctx, slot_words::strings, strg_slot::print,
              {globals::stored_name, module.address_of(state::name_store_format), globals::name_buffer});
    scenes::wait_for_graphics(rdram, ctx);
    kit::engine_asset_release(rdram, ctx, picture::bitmap_type, background_bitmap(rdram));
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::free, {picture::sprite_handle(rdram)});
    module.cells(rdram).set_u16(state::page_sprite, static_cast<uint16_t>(picture::no_sprite));
}

bool newly_pressed(uint8_t* rdram, trelic_context* ctx, uint32_t mask) {
    return slot_call(rdram, ctx, slot_words::replay, rply_slot::button_pressed, {pad, mask}).v0 != 0;
}
bool held(uint8_t* rdram, trelic_context* ctx, uint32_t mask) {
    return slot_call(rdram, ctx, slot_words::replay, rply_slot::button_held, {pad, mask}).v0 != 0;
}
float stick(uint8_t* rdram, trelic_context* ctx, uint32_t axis) {
    return slot_call(rdram, ctx, slot_words::replay, rply_slot::stick_axis, {pad, axis}).f0;
}

/// Writes byte `index` of the name buffer, only within its bytes.
void put_name_byte(uint8_t* rdram, int32_t index, uint8_t value) {
    kit::guest_put_u8(rdram, globals::name_buffer + static_cast<uint32_t>(index), value);
}

/// Types `character` at the end of the name unless the name is full.
void type_character(uint8_t* rdram, uint8_t character) {
    const int32_t length = kit::guest_s32(rdram, globals::name_length);
    // MENDED: the length is the main data's word and only its top was checked: a negative one
    // wrote the character before the name buffer.
    if (length < 0 || length >= longest_name) {
        return;
    }
    put_name_byte(rdram, length, character);
    set_word(rdram, globals::name_length, length + 1);
    put_name_byte(rdram, length + 1, 0);
}

void delete_character(uint8_t* rdram) {
    int32_t length = kit::guest_s32(rdram, globals::name_length) - 1;
    if (length < 0) {
        length = 0;
    }
    // MENDED: a length past eight characters from the main data wrote its terminator past the
    // name's 16 bytes; it is cut to the longest name.
    if (length > longest_name) {
        length = longest_name;
    }
    set_word(rdram, globals::name_length, length);
    put_name_byte(rdram, length, 0);
}

/// The key a move leads to from `key`; the results stay in 0..42.
int32_t moved(Move move, int32_t key) {
    switch (move) {
    case Move::left:
        if (key == delete_key) {
            return end_key;
        }
        return key % columns == 0 ? key + columns - 1 : key - 1;
    case Move::right: {
        if (key == end_key) {
            return delete_key;
        }
        const int32_t to = key % columns == columns - 1 ? key - (columns - 1) : key + 1;
        return to > end_key ? delete_key : to;
    }
    case Move::up: {
        if (key >= 0 && key < columns) {
            return key <= 2 ? delete_key : key <= 4 ? space_key : end_key;
        }
        if (key >= delete_key) {
            return key == delete_key ? 33 : key == space_key ? 35 : 38;
        }
        const int32_t to = key - columns;
        return to < 0 ? end_key : to;
    }
    case Move::down: {
        const int32_t last_row = columns * (rows - 1);
        if (key >= last_row && key < delete_key) {
            return key <= last_row + 2 ? delete_key : key <= last_row + 4 ? space_key : end_key;
        }
        if (key >= delete_key) {
            return key == delete_key ? 1 : key == space_key ? 3 : 6;
        }
        const int32_t to = key + columns;
        return to > end_key ? 0 : to;
    }
    }
    return key;
}

bool move_active(uint8_t* rdram, trelic_context* ctx, Move move, float threshold) {
    const MoveInput& input = move_inputs[static_cast<uint32_t>(move)];
    const float value = stick(rdram, ctx, input.axis);
    return (input.below ? value < threshold : value > threshold) || held(rdram, ctx, input.c_button) ||
           held(rdram, ctx, input.d_button);
}

TRELIC_FUNC void slct_updateNameEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    if (newly_pressed(rdram, ctx, button_a) || newly_pressed(rdram, ctx, button_start)) {
        const int32_t cursor = s.s32(state::name_cursor);
        if (cursor == end_key) {
            const int32_t index = s.s16(state::select_action);
            request_action(rdram, s.u32(state::select_actions + 4 * static_cast<uint32_t>(index)), roll_forward);
            return;
        }
        if (cursor == space_key) {
            type_character(rdram, space);
        } else if (cursor == delete_key) {
            delete_character(rdram);
        } else {
            type_character(rdram, s.u8(state::name_chars + static_cast<uint32_t>(cursor)));
        }
        // A full name puts the cursor on the end key.
        if (kit::guest_s32(rdram, globals::name_length) == longest_name) {
            s.set_s32(state::name_cursor, end_key);
        }
    }
    if (newly_pressed(rdram, ctx, button_b)) {
        request_action(rdram, handler_address(rdram, go_back_handler), roll_back);
        return;
    }
    const float frame_time = kit::guest_f32(rdram, globals::frame_time);
    for (const Move move : {Move::left, Move::right, Move::up, Move::down}) {
        const uint32_t params = state::name_move_params + static_cast<uint32_t>(move) * move_param_bytes;
        const uint32_t timer = state::name_repeat_timers + 4 * static_cast<uint32_t>(move);
        if (!move_active(rdram, ctx, move, s.f32(params))) {
            s.set_f32(timer, 0.0f);
            continue;
        }
        const float delay = s.f32(params + 4);
        const float period = s.f32(params + 8);
        const float held_for = s.f32(timer);
        // The first frame of a hold moves, then every frame once the delay has passed.
        if (held_for == 0.0f || held_for > delay) {
            s.set_s32(state::name_cursor, moved(move, s.s32(state::name_cursor)));
        }
        s.set_f32(timer, (held_for > period ? 0.0f : held_for) + frame_time);
    }
}

void draw_key_text(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint32_t text, const Colour& colour) {
    const auto width =
        static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_text_width, {text}).v0);
    menu_call(rdram, ctx, menu_slot::draw_text,
              {static_cast<uint32_t>(x - width / 2), static_cast<uint32_t>(y), key_font, colour.r, colour.g, colour.b,
               colour.a, text, styled});
}

TRELIC_FUNC void slct_drawNameEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    picture::draw_background(rdram, ctx);
    slot_call(rdram, ctx, slot_words::font, font_slot::set, {key_font});

    kit::GuestStackFrame frame(ctx, text_buffer_bytes);
    const uint32_t buffer = frame.reserve(text_buffer_bytes);
    const int32_t cursor = s.s32(state::name_cursor);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t key = columns * r + c;
            slot_call(rdram, ctx, slot_words::strings, strg_slot::print,
                      {buffer, module.address_of(state::name_key_format),
                       s.u8(state::name_chars + static_cast<uint32_t>(key))});
            draw_key_text(rdram, ctx, grid_x + grid_dx * c, grid_y - grid_dy * r, buffer,
                          key == cursor ? cursor_colour : key_colour);
        }
        slot_call(rdram, ctx, slot_words::font, font_slot::flush);
    }

    const uint32_t variant = kit::guest_word(rdram, globals::text_variant);
    for (uint32_t k = 0; k < 3; ++k) {
        const int32_t key = delete_key + static_cast<int32_t>(k);
        slot_call(rdram, ctx, slot_words::strings, strg_slot::print,
                  {buffer, module.address_of(state::name_label_formats + 4 * k),
                   s.u32(state::name_key_labels + label_table_bytes * variant + 4 * k)});
        const int32_t x = key == space_key && variant != 0 ? space_x_other_variants : special_x[k];
        draw_key_text(rdram, ctx, x, special_y, buffer, key == cursor ? cursor_colour : key_colour);
    }

    slot_call(rdram, ctx, slot_words::font, font_slot::set, {name_font});
    const auto width = static_cast<int32_t>(
        slot_call(rdram, ctx, slot_words::font, font_slot::get_text_width, {globals::name_buffer}).v0);
    menu_call(rdram, ctx, menu_slot::draw_text,
              {static_cast<uint32_t>(name_x - width / 2), static_cast<uint32_t>(name_y), name_font, name_colour.r,
               name_colour.g, name_colour.b, name_colour.a, globals::name_buffer, styled});
}

static_assert(rply_slot::button_pressed == 7 && rply_slot::button_held == 10 && rply_slot::stick_axis == 11);
static_assert(sprt_slot::alloc == 1 && sprt_slot::free == 2);
static_assert(font_slot::set == 1 && font_slot::get_text_width == 6 && font_slot::flush == 10);
static_assert(strg_slot::print == 4 && menu_slot::draw_text == 16);

} // namespace selection_name_entry_cpp
