// The name entry of a new best time: a grid of 40 characters and three commands (erase,
// space, end) drawn over the panel, the name typed in place into the track's best times
// with A or Z, erased with B, ended with START or the end command; the cursor moves with
// the stick or the pad's buttons, once at once and then again at the image's repeat times.
#include <bit>

#include "game/car/replay.h"
#include "game/engine/audio/sound_manager.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/results_calls.h"
#include "qev/translated_function.h"

namespace results_name_entry_cpp {

using namespace game::race::results;
using game::kit::guest_f32;
using game::kit::guest_put_f32;
using game::kit::guest_s32;
using game::kit::guest_u8;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace rply_slot = game::car::replay::slot;

// Items are numbered row by row: 0 to 39 are the grid and 40 to 42 the commands. Drawing, input
// and the four cursor moves rely on this one numbering.
constexpr int32_t columns = 8;
constexpr int32_t rows = 5;
constexpr int32_t grid_items = columns * rows;
constexpr int32_t erase_item = 40;
constexpr int32_t space_item = 41;
constexpr int32_t end_item = 42;
constexpr int32_t command_items = 3;
// Row 0 is the top row at y 168 and row 4 the lowest at 168 - 4 * 22 = 80, which leaves the
// commands at 58 below the grid. Column 7 is centred on x 54 + 7 * 30 = 264.
constexpr int32_t grid_x = 54, column_step = 30, grid_y = 168, row_step = 22;
constexpr int32_t command_y = 58;
constexpr int32_t command_centres[command_items] = {96, 160, 224};
constexpr int32_t space_shift = 4; // the space command's centre in the longer languages
constexpr uint32_t text_buffer_bytes = 64;
// The time limit that read_input renews, with the state's time set back to 0, on each frame that
// does not end the entry.
constexpr float page_limit = 10.0f;
constexpr uint8_t space = 0x20;

// A view of the entry for one frame. The cursor, length, index and timers live in the module's
// guest cells, which is why methods that change them are still const.
class NameEntry {
public:
    NameEntry(uint8_t* rdram, trelic_context* ctx) : page_(rdram, ctx), s_(module.cells(rdram)) {}

    int32_t entry_index() const { return s_.s32(state::entry_index); }
    int32_t cursor() const { return s_.s32(state::entry_cursor); }
    void set_cursor(int32_t item) const { s_.set_s32(state::entry_cursor, item); }

    /// The name edited, 0 when the entry names no place of the table.
    uint32_t name(uint32_t record) const {
        const int32_t index = entry_index();
        // MENDED: an entry index or a place outside the table named bytes past the track's
        // record; such an entry now edits and shows no name.
        if (index < 0 || index > 1) {
            return 0;
        }
        const int32_t place = page_.global(globals::new_record_ranks + 4 * u(index));
        if (place < 0 || place >= no_place) {
            return 0;
        }
        // The result is a guest address inside the track's record, so typing edits the table
        // itself. Place 2 gives the third name, two name_bytes past the first.
        return record + track_record::names + track_record::name_bytes * u(place);
    }

    void draw(uint32_t buffer, uint32_t name) const;
    void read_input(uint32_t name) const;

private:
    Colour colour(int32_t item) const { return item == cursor() ? gold : white; }
    void append(uint32_t name, uint8_t character) const;
    void erase(uint32_t name) const;
    // The entry index doubles as the pad number: the first name is typed on pad 0 and the second
    // on pad 1.
    bool pressed(uint32_t mask) const {
        return button_pressed(page_.rdram(), page_.ctx(), u(entry_index()), mask);
    }
    bool held(uint32_t mask) const {
        return slot_call(page_.rdram(), page_.ctx(), slot_words::replay, rply_slot::button_held,
                         {u(entry_index()), mask})
                   .v0 != 0;
    }
    float stick(uint32_t axis) const {
        return slot_call(page_.rdram(), page_.ctx(), slot_words::replay, rply_slot::stick_axis,
                         {u(entry_index()), axis})
            .f0;
    }
    /// One direction's repeat: whether the cursor moves this frame.
    bool repeat(bool active, uint32_t timer_cell, uint32_t times_cell) const;

    Page page_;
    game::kit::GuestRecord s_;
};

// The character goes over the old terminator and a new zero follows it, so the text is a proper
// string after each key. A full name uses max_name_length + 1 bytes with its terminator.
void NameEntry::append(uint32_t name, uint8_t character) const {
    const int32_t length = s_.s32(state::entry_length);
    // A full name ignores further characters until one is erased.
    if (length >= static_cast<int32_t>(max_name_length)) {
        return;
    }
    game::kit::guest_put_u8(page_.rdram(), name + u(length), character);
    s_.set_s32(state::entry_length, length + 1);
    game::kit::guest_put_u8(page_.rdram(), name + u(length) + 1, 0);
    // The character that fills the name sends the cursor to the end command, so the next A or Z
    // finishes the entry.
    if (length + 1 == static_cast<int32_t>(max_name_length)) {
        set_cursor(end_item);
    }
}

// Only the terminator moves back: with length 3 the length becomes 2 and byte 2 becomes zero. At
// length 0 it stays 0 and the first byte is written zero again.
void NameEntry::erase(uint32_t name) const {
    const int32_t length = s_.s32(state::entry_length) > 0 ? s_.s32(state::entry_length) - 1 : 0;
    s_.set_s32(state::entry_length, length);
    game::kit::guest_put_u8(page_.rdram(), name + u(length), 0);
}

// The buffer is scratch space that is formatted anew for each character and command, and for the
// two-car title. It must not hold the name, which is drawn straight from the record.
void NameEntry::draw(uint32_t buffer, uint32_t name) const {
    page_.draw_frame();
    page_.select_font(1);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t item = columns * r + c;
            page_.format(buffer, page_.cell_address(state::character_format),
                         {guest_u8(page_.rdram(), page_.cell_address(state::entry_characters + u(item)))});
            const int32_t width = page_.text_width(buffer);
            page_.draw_text(grid_x + column_step * c - width / 2, grid_y - row_step * r, 1, colour(item), buffer);
        }
        page_.flush();
    }
    for (int32_t k = 0; k < command_items; ++k) {
        const int32_t item = erase_item + k;
        // The command texts are three words per language, so language 2 and command 1 read the
        // word at 2 * 12 + 4 = 28.
        page_.format(buffer, page_.cell_address(state::command_formats + 4 * u(k)),
                     {s_.u32(state::command_texts + 12 * u(page_.language()) + 4 * u(k))});
        const int32_t centre = command_centres[k] + (item == space_item && page_.language() != 0 ? space_shift : 0);
        const int32_t width = page_.text_width(buffer);
        page_.draw_text(centre - width / 2, command_y, 1, colour(item), buffer);
    }

    uint32_t title = page_.word(state::name_entry_title);
    uint32_t title_font = 0;
    // With two timed cars the title also says whose name is wanted. The names are two words per
    // language, chosen by the entry index, and the longer text is drawn in font 1.
    if (page_.global(globals::race_kind) == kind::two_timed_cars) {
        title_font = 1;
        page_.select_font(1);
        page_.format(buffer, page_.cell_address(state::two_car_title_format),
                     {s_.u32(state::two_car_names + 8 * u(page_.language()) + 4 * u(entry_index() == 1 ? 1 : 0)), title});
        // The original title was an argument of the format above, so the variable can take the
        // buffer's address only after that call.
        title = buffer;
    } else {
        page_.select_font(0);
    }
    const int32_t width = page_.text_width(title);
    const int32_t h = page_.line_height();
    page_.draw_text(centre_x - width / 2, page_.band_title_y(state::band1_y, h), title_font, cyan, title);

    // The title may have left font 1 selected, and the name's width and height must be measured in
    // font 0.
    page_.select_font(0);
    if (name != 0) {
        const int32_t name_width = page_.text_width(name);
        const int32_t name_h = page_.line_height();
        page_.draw_text(centre_x - name_width / 2, page_.band_title_y(state::band2_y, name_h), 0, cyan, name);
    }
}

// The times cell starts with the stick's threshold; the repeat time is 4 bytes on and the restart
// time 8. A timer of 0 means the direction was idle, so its first active frame moves at once.
bool NameEntry::repeat(bool active, uint32_t timer_cell, uint32_t times_cell) const {
    if (!active) {
        s_.set_f32(timer_cell, 0.0f);
        return false;
    }
    const float timer = s_.f32(timer_cell);
    const float repeat_time = s_.f32(times_cell + 4);
    const float restart_time = s_.f32(times_cell + 8);
    // With both times at 0.35 and frames of 0.1, the timer reads 0 (move), 0.1, 0.2, 0.3, 0.4
    // (move), then starts again at 0.1. If the restart time is the larger, each frame between the
    // two times moves.
    const bool moves = timer == 0.0f || timer > repeat_time;
    // A restart sets the timer to one frame time rather than 0, since 0 would count as a new press
    // and move again on the next frame.
    s_.set_f32(timer_cell, page_.global_f32(globals::frame_time) + (timer > restart_time ? 0.0f : timer));
    return moves;
}

// Moves wrap inside their own row: item 8 goes to 15, and the erase command goes to the end
// command.
int32_t moved_left(int32_t item) {
    if (item == erase_item) {
        return end_item;
    }
    if (item < grid_items && item % columns == 0) {
        return item + columns - 1;
    }
    return item - 1;
}
// The mirror of moved_left: item 15 goes back to 8 and the end command to the erase command.
int32_t moved_right(int32_t item) {
    if (item == end_item) {
        return erase_item;
    }
    if (item < grid_items && item % columns == columns - 1) {
        return item - (columns - 1);
    }
    return item + 1;
}
// Up from the top row wraps to the commands below the grid: columns 0 to 2 reach erase, 3 and 4
// space, 5 to 7 end. A command goes up to the lowest row, at column 1, 3 or 6. Elsewhere one row
// is subtracted, so 12 becomes 4.
int32_t moved_up(int32_t item) {
    switch (item) {
    case 0: case 1: case 2: return erase_item;
    case 3: case 4: return space_item;
    case 5: case 6: case 7: return end_item;
    case erase_item: return 33;
    case space_item: return 35;
    case end_item: return 38;
    default: return item - columns;
    }
}
// The lowest row maps to the commands by the same column groups as in moved_up, and a command
// wraps to the top row at column 1, 3 or 6. Elsewhere 12 becomes 20.
int32_t moved_down(int32_t item) {
    switch (item) {
    case 32: case 33: case 34: return erase_item;
    case 35: case 36: return space_item;
    case 37: case 38: case 39: return end_item;
    case erase_item: return 1;
    case space_item: return 3;
    case end_item: return 6;
    default: return item + columns;
    }
}

// The order matters: START and the end command return with the limit at 0, and the cursor moves
// come after the keys, so a press acts on the item that was highlighted when the frame was drawn.
void NameEntry::read_input(uint32_t name) const {
    uint8_t* rdram = page_.rdram();
    // Worked out before the index changes: the second name follows only if the first is being
    // edited in a two-car race and the second car's place lies inside the table.
    const bool second_follows = page_.global(globals::race_kind) == kind::two_timed_cars && entry_index() == 0 &&
                                page_.global(globals::new_record_ranks + 4) < no_place;
    if (pressed(button::start)) {
        guest_put_f32(rdram, globals::state_time_limit, 0.0f);
        // MENDED: START left the entry index as it was, so with two new records the state
        // came back to the same name for ever; it moves on as the end item does.
        s_.set_s32(state::entry_index, second_follows ? 1 : no_entry);
        return;
    }
    guest_put_f32(rdram, globals::state_time_limit, page_limit);
    guest_put_f32(rdram, globals::state_time, 0.0f);
    if (pressed(button::a) || pressed(button::z)) {
        // The item is read once, because append may move the cursor to the end command.
        const int32_t item = cursor();
        if (item == end_item) {
            guest_put_f32(rdram, globals::state_time_limit, 0.0f);
            s_.set_s32(state::entry_index, second_follows ? 1 : no_entry);
            return;
        }
        // With no name to edit the characters and erase do nothing, but the end command above
        // still works.
        if (name != 0) {
            if (item == space_item) {
                append(name, space);
            } else if (item == erase_item) {
                erase(name);
            } else if (item >= 0 && item < grid_items) {
                append(name, guest_u8(rdram, page_.cell_address(state::entry_characters + u(item))));
            }
        }
    }
    // B erases wherever the cursor stands. Pressed on the same frame as A or Z, it acts after them
    // and can take back the character just added.
    if (pressed(button::b) && name != 0) {
        erase(name);
    }

    // A direction is active through the stick or either of two button masks; all three sources
    // share that direction's one timer.
    const auto direction = [&](bool stick_active, uint32_t button_a, uint32_t button_b) {
        return stick_active || held(button_a) || held(button_b);
    };
    // The four directions are tested in turn and each starts from the cursor the last one left, so
    // a diagonal makes two moves: from item 9, left gives 8 and up then gives 0.
    if (repeat(direction(stick(0) < s_.f32(state::stick_left), 0x0002, 0x0200), state::repeat_timers,
               state::stick_left)) {
        set_cursor(moved_left(cursor()));
    }
    if (repeat(direction(stick(0) > s_.f32(state::stick_right), 0x0001, 0x0100), state::repeat_timers + 4,
               state::stick_right)) {
        set_cursor(moved_right(cursor()));
    }
    if (repeat(direction(stick(1) > s_.f32(state::stick_up), 0x0008, 0x0800), state::repeat_timers + 8,
               state::stick_up)) {
        set_cursor(moved_up(cursor()));
    }
    if (repeat(direction(stick(1) < s_.f32(state::stick_down), 0x0004, 0x0400), state::repeat_timers + 12,
               state::stick_down)) {
        set_cursor(moved_down(cursor()));
    }
}

// The name's address is fixed before drawing and input, and input comes last, so a key or a change
// of entry index shows on the next frame.
TRELIC_FUNC void resu_drawNameEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const NameEntry entry(rdram, ctx);
    const int32_t index = entry.entry_index();
    // The player cues follow the one who types: index 0 gives a count of 1, disables player 1 and
    // enables player 0; index 1 gives a count of 2 and swaps the two.
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::set_cue_player_count, {u(index + 1)});
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::disable_player_cues, {u(1 - index)});
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::enable_player_cues, {u(index)});
    const uint32_t record = current_track_record(rdram, ctx);
    const uint32_t name = entry.name(record);
    game::kit::GuestStackFrame frame(ctx, text_buffer_bytes);
    entry.draw(frame.reserve(text_buffer_bytes), name);
    entry.read_input(name);
}

} // namespace results_name_entry_cpp
