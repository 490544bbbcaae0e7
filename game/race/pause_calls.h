#pragma once
// What the pause module's routines share: the calls of the modules found through their
// words of the main data's module slot table (read at every call, since a module moves
// whenever it is loaded again), the handler table, the current page and its first list,
// and texts picked by language.
#include <cstdint>
#include <initializer_list>

#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/module_neighbours.h"
#include "game/race/pause.h"

namespace game::race::pause {

extern const kit::ModuleNeighbours neighbours;

/// Export `slot`, with word arguments, of the module whose handle is in `slot_word`.
inline kit::CallResult slot_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                                 std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}
/// The same with the arguments placed already, for floats.
inline kit::CallResult slot_call(kit::GuestCall& arguments, uint8_t* rdram, uint32_t slot_word, uint32_t slot) {
    return arguments.call_export(kit::guest_word(rdram, slot_word), slot);
}
/// Export `slot` of the menu module, which the entry acquired.
inline kit::CallResult menu_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                                 std::initializer_list<uint32_t> words = {}) {
    return neighbours.call(rdram, ctx, state::menu_module, slot, words);
}

/// Runs handler `number` of the handler table with `words` as its arguments; a number
/// outside the table runs nothing.
void run_handler(uint8_t* rdram, trelic_context* ctx, int32_t number, std::initializer_list<uint32_t> words = {});

inline uint32_t current_page(uint8_t* rdram) {
    return module.cells(rdram).u32(state::current_page);
}
/// The first list of `page_address`.
inline uint32_t first_list(uint8_t* rdram, uint32_t page_address) {
    return kit::guest_word(rdram, page_address + page::lists);
}
/// Item `index` of `list_address`.
inline uint32_t list_item(uint8_t* rdram, uint32_t list_address, int32_t index) {
    return kit::guest_word(rdram, list_address + list::items) + static_cast<uint32_t>(index) * item::bytes;
}
inline int16_t cursor_of(uint8_t* rdram, uint32_t list_address) {
    return kit::guest_s16(rdram, list_address + list::cursor);
}
inline void set_cursor(uint8_t* rdram, uint32_t list_address, int32_t cursor) {
    kit::guest_put_u16(rdram, list_address + list::cursor, static_cast<uint16_t>(cursor));
}
/// The page's layout y (its texts' anchor).
inline int32_t layout_y(uint8_t* rdram, uint32_t page_address) {
    return kit::guest_s16(rdram, kit::guest_word(rdram, page_address + page::layout) + layout::y);
}
inline int32_t layout_x(uint8_t* rdram, uint32_t page_address) {
    return kit::guest_s16(rdram, kit::guest_word(rdram, page_address + page::layout) + layout::x);
}

/// The text language as an index of the three-word text tables.
uint32_t language_index(uint8_t* rdram);
/// The text for the current language of the three-word table at image offset `table`.
uint32_t language_text(uint8_t* rdram, uint32_t table);

/// The sound manager's marks: set one, clear one, clear all.
void mark_sound(uint8_t* rdram, trelic_context* ctx, uint32_t id);
void unmark_sound(uint8_t* rdram, trelic_context* ctx, uint32_t id);
void clear_sound_marks(uint8_t* rdram, trelic_context* ctx);

/// FONT's calls the pages make.
void select_font(uint8_t* rdram, trelic_context* ctx, uint32_t font);
int32_t line_height(uint8_t* rdram, trelic_context* ctx);
int32_t text_width(uint8_t* rdram, trelic_context* ctx, uint32_t text);

struct Colour {
    uint32_t red, green, blue, alpha;
};
constexpr Colour title_colour{30, 227, 255, 255};
constexpr Colour amber{251, 204, 30, 255};
constexpr Colour light_grey{210, 210, 210, 255};
constexpr Colour shadow{0, 0, 0, 175};
/// The menu module's text call, in the coloured (not dimmed) form.
void draw_text(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint32_t font, Colour colour, uint32_t text);
/// `text` centred on x 160 at `y`, measured in the current font.
void draw_centred(uint8_t* rdram, trelic_context* ctx, int32_t y, uint32_t font, Colour colour, uint32_t text);
/// The translucent black panel behind the menus.
void draw_dimming_box(uint8_t* rdram, trelic_context* ctx);

/// The length of the text at `address`, counting at most `limit` bytes.
uint32_t text_length(uint8_t* rdram, uint32_t address, uint32_t limit);

/// The room a formatted text takes at most: the format, each text argument and each number
/// in full, and the terminator.
uint32_t formatted_room(uint8_t* rdram, uint32_t format, std::initializer_list<uint32_t> text_arguments,
                        uint32_t number_arguments);

/// A blinking prompt's timer: it counts down by the frame time while it is at or above its
/// lower bound (compared in double precision) and jumps to its reload value below; the new
/// value.
float step_blink_timer(uint8_t* rdram, uint32_t timer, uint32_t floor, uint32_t reload);

} // namespace game::race::pause
