// The cheat list page: its update (the shared menu update, then the sound cheat's preview
// while the cursor is on that cheat and silence otherwise), its drawing (the background, the
// list's header and one row per revealed cheat of the list on show, each row's text built from
// the cheat's format and the text of its setting, at a fixed place so a hidden cheat leaves a
// gap), and the lookup of player 1's action that a button belongs to.
#include <algorithm>

#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/front_end/selection_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace selection_cheat_page_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace stat_slot = game::engine::render_state::slot;
namespace sprt_slot = game::engine::sprites::slot;
namespace font_slot = game::engine::font::slot;
namespace strg_slot = game::engine::strings::slot;
namespace menu_slot = game::front_end::menu::slot;

constexpr uint32_t action_count = 9;
constexpr int16_t sound_cheat_handler = 183; // the sound cheat's item in the game's page records

constexpr uint32_t background_set_bits = 0x04800000;
constexpr uint32_t background_clear_bits = 0x00600000;
constexpr uint32_t row_font = 11;
constexpr int32_t row_x = 190;
constexpr uint32_t styled = 1;
constexpr uint32_t row_buffer_bytes = 32;
constexpr uint32_t headers = 0x20854; // 2 texts per text variant, by list
constexpr int16_t header_item = 0;
constexpr int32_t sound_item = 17; // its row carries a number
constexpr int32_t flush_after_item = 15;
constexpr uint32_t sound_format_off = 0x1EE8C; // its format while the setting is 0

struct Colour {
    uint32_t red, green, blue, alpha;
};
constexpr Colour highlighted{251, 204, 30, 255};
constexpr Colour at_rest{210, 210, 210, 255};

/// A row of the page: the cheat's setting, its value texts (`count` per text variant), its
/// format and its place in rows below the header.
struct Row {
    int32_t item;
    uint32_t setting;
    bool word; // s32, else a byte
    uint32_t texts;
    uint32_t count;
    uint32_t format;
    int32_t place;
};
constexpr Row list0_rows[] = {
    {2, globals::cheat_word_cd74, true, 0x2086C, 8, 0x1EE48, 2},
    {3, globals::cheat_word_cd84, true, 0x208CC, 4, 0x1EE4C, 3},
    {4, globals::cheat_word_cd7c, true, 0x208FC, 4, 0x1EE50, 4},
    {5, globals::cheat_word_cd78, true, 0x2092C, 9, 0x1EE54, 5},
    {6, globals::cheat_word_cd80, true, 0x20998, 7, 0x1EE58, 6},
    {7, globals::cheat_word_cd8c, true, 0x209EC, 2, 0x1EE5C, 7},
    {8, globals::cheat_word_cd90, true, 0x20A1C, 4, 0x1EE60, 8},
    {9, globals::cheat_word_cd88, true, 0x20A4C, 4, 0x1EE64, 9},
};
constexpr Row list1_rows[] = {
    {10, globals::cheat_bytes + 0, false, 0x20A04, 2, 0x1EE68, 2},
    {11, globals::cheat_bytes + 1, false, 0x20B54, 3, 0x1EE6C, 3},
    {12, globals::cheat_bytes + 2, false, 0x20B78, 3, 0x1EE70, 4},
    {13, globals::cheat_bytes + 3, false, 0x20B9C, 7, 0x1EE74, 5},
    {14, globals::cheat_bytes + 4, false, 0x20BF0, 5, 0x1EE78, 6},
    {15, globals::cheat_bytes + 5, false, 0x20A04, 2, 0x1EE7C, 7},
    {16, globals::cheat_bytes + 6, false, 0x20C2C, 3, 0x1EE80, 8},
    {17, globals::cheat_bytes + 7, false, 0x20C50, 2, 0x1EE84, 9},
    {18, globals::cheat_bytes + 8, false, 0x20C68, 2, 0x1EE90, 10},
    {19, globals::cheat_bytes + 9, false, 0x20C80, 3, 0x1EE94, 11},
};
static_assert(list1_rows[7].setting == globals::sound_cheat && list1_rows[7].item == sound_item);

TRELIC_FUNC void slct_findActionOfMask(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t mask = kit::Arguments(rdram, ctx).word(0);
    for (uint32_t action = 0; action < action_count; ++action) {
        if ((kit::guest_word(rdram, globals::button_maps + 4 * action) & mask) != 0) {
            kit::return_signed(ctx, static_cast<int32_t>(action));
            return;
        }
    }
    kit::return_signed(ctx, -1);
}

TRELIC_FUNC void slct_updateCheatPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.call(rdram, ctx, slct_runMenuPage_offset);
    // The menu update may have moved the cursor: the item under it now decides.
    const uint32_t entry = page_entry(rdram, current_page(rdram));
    const int16_t cursor = current_item_of(rdram, entry);
    // MENDED: with no cursor (-1) the game took the handler of the 20 bytes before the item
    // list; no item is under the cursor then, so the preview stops.
    if (cursor != entry::no_item &&
        kit::guest_s16(rdram, entry_item(rdram, entry, cursor) + item::handler) == sound_cheat_handler) {
        module.call(rdram, ctx, slct_previewSelectedSound_offset);
    } else {
        module.call(rdram, ctx, slct_stopEmitter_offset);
    }
}

void draw_text(uint8_t* rdram, trelic_context* ctx, int32_t y, const Colour& c, uint32_t text) {
    menu_call(rdram, ctx, menu_slot::draw_text,
              {static_cast<uint32_t>(row_x), static_cast<uint32_t>(y), row_font, c.red, c.green, c.blue, c.alpha, text,
               styled});
}

/// The length of the image text at `address`, counted up to `limit`.
uint32_t text_length(uint8_t* rdram, uint32_t address, uint32_t limit) {
    uint32_t n = 0;
    while (n < limit && kit::guest_u8(rdram, address + n) != 0) {
        ++n;
    }
    return n;
}

/// Formats the row into a buffer of the frame's and draws it.
void draw_row(uint8_t* rdram, trelic_context* ctx, const Row& row, int32_t header_y, int32_t step, int16_t cursor) {
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t variant = kit::guest_word(rdram, globals::text_variant);
    const uint32_t setting = row.word ? kit::guest_word(rdram, row.setting) : kit::guest_u8(rdram, row.setting);
    uint32_t format = row.format;
    uint32_t index = setting;
    bool number = false;
    if (row.item == sound_item) {
        // The sound test's row names the sound by its number: one text for any sound.
        number = setting != 0;
        format = number ? row.format : sound_format_off;
        index = number ? 1 : 0;
    }
    const uint32_t text = s.u32(row.texts + 4 * (row.count * variant + index));
    const uint32_t format_address = module.address_of(format);

    // A row fits the game's 32 bytes; a longer one (the texts are the image's) gets the room
    // it needs rather than running over the frame.
    constexpr uint32_t text_limit = 0x400;
    constexpr uint32_t number_digits = 11;
    const uint32_t needed = text_length(rdram, format_address, text_limit) + text_length(rdram, text, text_limit) +
                            (number ? number_digits : 0) + 1;
    const uint32_t room = std::max(row_buffer_bytes, (needed + 7u) & ~7u);
    kit::GuestStackFrame frame(ctx, room);
    const uint32_t buffer = frame.reserve(room);
    if (number) {
        slot_call(rdram, ctx, slot_words::strings, strg_slot::print, {buffer, format_address, text, setting});
    } else {
        slot_call(rdram, ctx, slot_words::strings, strg_slot::print, {buffer, format_address, text});
    }
    draw_text(rdram, ctx, header_y - step * row.place, cursor == row.item ? highlighted : at_rest, buffer);
}

TRELIC_FUNC void slct_drawCheatPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::push);
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_flags, {background_set_bits});
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::clear_flags, {background_clear_bits});
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::draw_one,
              {static_cast<uint32_t>(static_cast<int32_t>(s.s16(state::page_sprite)))});
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::pop);

    slot_call(rdram, ctx, slot_words::font, font_slot::set, {row_font});
    const uint32_t page_address = image_page(state::cheat_page);
    const int32_t step = kit::guest_s32(rdram, page_address + page::text_height) +
                         static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_line_height).v0);
    const int16_t cursor = current_item_of(rdram, page_entry(rdram, page_address));
    const int32_t header_y = kit::guest_s16(rdram, kit::guest_word(rdram, page_address + page::positions) + 2);

    const int32_t list = s.s32(state::cheat_list_page);
    const bool known_list = list == 0 || list == 1;
    // A list number the list switch has not brought back to 0 yet shows list 0's header alone.
    const uint32_t variant = kit::guest_word(rdram, globals::text_variant);
    const uint32_t header = s.u32(headers + 8 * variant + 4 * static_cast<uint32_t>(known_list ? list : 0));
    draw_text(rdram, ctx, header_y, cursor == header_item ? highlighted : at_rest, header);
    if (!known_list) {
        return;
    }
    const auto draw_list = [&](const auto& rows) {
        for (const Row& row : rows) {
            const uint32_t flag = globals::cheat_revealed_flags + static_cast<uint32_t>(row.item - 2);
            if (kit::guest_u8(rdram, flag) != 0) {
                draw_row(rdram, ctx, row, header_y, step, cursor);
            }
            if (row.item == flush_after_item) {
                slot_call(rdram, ctx, slot_words::font, font_slot::flush);
            }
        }
    };
    if (list == 1) {
        draw_list(list1_rows);
    } else {
        draw_list(list0_rows);
    }
    slot_call(rdram, ctx, slot_words::font, font_slot::flush);
}

static_assert(stat_slot::push == 20 && stat_slot::pop == 21 && stat_slot::set_flags == 3 &&
              stat_slot::clear_flags == 4);
static_assert(sprt_slot::draw_one == 4 && strg_slot::print == 4 && menu_slot::draw_text == 16);
static_assert(font_slot::set == 1 && font_slot::get_line_height == 7 && font_slot::flush == 10);

} // namespace selection_cheat_page_cpp
