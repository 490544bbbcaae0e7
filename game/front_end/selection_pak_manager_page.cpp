// The Controller Pak manager page: the sixteen note slots of the pak in port 0 as one menu,
// an item per slot (selectable while the slot holds a note, hidden while it is empty), with
// each note's size in pages, the pak's free pages and a yes/no question before a note is
// deleted. A pak change hides the list until it is read again; while no usable pak is there
// the draw asks for that read every frame. Back and select act once per press.
#include "game/engine/audio/sound_manager.h"
#include "game/engine/ui/controller.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/engine/render_core/console_float.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_scenes.h"
#include "qev/translated_function.h"

namespace selection_pak_manager_page_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace menu_slot = game::front_end::menu::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace font_slot = game::engine::font::slot;
namespace strg_slot = game::engine::strings::slot;
namespace cont_slot = game::engine::controller::slot;
namespace file_info = game::engine::controller::file_info;

constexpr uint32_t manager_page = state::page_1f728;
constexpr uint32_t pak_menu_page = state::page_1f5b4;
constexpr uint32_t port = 0;
constexpr int32_t note_slots = 16; // a Controller Pak holds at most sixteen notes
constexpr uint32_t page_bytes = 256;
constexpr int32_t largest_free_pages = 123; // more free pages than a pak has shows as 0
constexpr uint8_t fading_to_black = 2;
constexpr uint32_t line_buffer_bytes = 64;

// Pak status bits as the controller module reports them.
constexpr uint32_t usable_pak = 0x01;
constexpr uint32_t pak_error = 0x08;

// Sounds the page flags: the menu's, the empty list's and the missing pak's.
constexpr uint32_t menu_sound = 219;
constexpr uint32_t empty_list_sound = 12;
constexpr uint32_t no_pak_sound = 171;

constexpr uint32_t list_font = 3;
constexpr uint32_t page_font = 12;
constexpr uint32_t message_font = 1;
constexpr int32_t screen_centre_x = 160;
constexpr int32_t screen_centre_y = 120;
constexpr int32_t title_rise = 13;      // the column titles stand this far above the first row
constexpr int32_t row_gap = 2;          // pixels between rows, and left of the slot numbers
constexpr int32_t free_line_y = 22;
constexpr int32_t rows_and_blank = 17;  // the sixteen rows and one blank row
constexpr int32_t bottom_gap = 34;

struct Colour {
    uint32_t red, green, blue, alpha;
};
constexpr Colour info{30, 227, 255, 255};
constexpr Colour at_rest{210, 210, 210, 255};
constexpr Colour white{255, 255, 255, 255};
constexpr Colour title_line{255, 127, 30, 255};
constexpr Colour highlighted{251, 204, 30, 255};

uint32_t variant(uint8_t* rdram) {
    return kit::guest_word(rdram, globals::text_variant);
}
/// The text for the current variant of a table of three text addresses.
uint32_t variant_text(uint8_t* rdram, uint32_t table) {
    return module.cells(rdram).u32(table + 4 * variant(rdram));
}
uint32_t manager_entry(uint8_t* rdram) {
    return page_entry(rdram, image_page(manager_page));
}

uint32_t controller_field(uint32_t field) {
    return module.address_of(state::controllers + port * controller_record_bytes + field);
}
uint32_t pak_status(uint8_t* rdram) {
    return static_cast<uint16_t>(kit::guest_s16(rdram, controller_field(controller_record::pak_status)));
}

bool latch_held(uint8_t* rdram, uint32_t which) {
    return kit::guest_u8(rdram, latch_address(0, which)) != 0;
}
void set_latch(uint8_t* rdram, uint32_t which, bool held) {
    kit::guest_put_u8(rdram, latch_address(0, which), held ? 1 : 0);
}

void flag(uint8_t* rdram, trelic_context* ctx, uint32_t sound) {
    scenes::flag_sound(rdram, ctx, sound);
}
void set_font(uint8_t* rdram, trelic_context* ctx, uint32_t font) {
    slot_call(rdram, ctx, slot_words::font, font_slot::set, {font});
}
void set_colour(uint8_t* rdram, trelic_context* ctx, Colour c) {
    slot_call(rdram, ctx, slot_words::font, font_slot::set_colour, {c.red, c.green, c.blue, c.alpha});
}
int32_t text_width(uint8_t* rdram, trelic_context* ctx, uint32_t text) {
    return static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_text_width, {text}).v0);
}
int32_t line_height(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_line_height).v0);
}
void print(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint32_t text) {
    slot_call(rdram, ctx, slot_words::font, font_slot::print,
              {static_cast<uint32_t>(x), static_cast<uint32_t>(y), text});
}
void print_centred(uint8_t* rdram, trelic_context* ctx, int32_t y, uint32_t text) {
    print(rdram, ctx, screen_centre_x - text_width(rdram, ctx, text) / 2, y, text);
}
void flush(uint8_t* rdram, trelic_context* ctx) {
    slot_call(rdram, ctx, slot_words::font, font_slot::flush);
}
void format(uint8_t* rdram, trelic_context* ctx, std::initializer_list<uint32_t> words) {
    slot_call(rdram, ctx, slot_words::strings, strg_slot::print, words);
}

/// Whether note slot `n` holds a note; its file state is then in state::pak_note.
bool note_in_slot(uint8_t* rdram, trelic_context* ctx, int32_t n) {
    return slot_call(rdram, ctx, slot_words::controller, cont_slot::pak_file_state,
                     {port, static_cast<uint32_t>(n), module.address_of(state::pak_note)})
               .v0 != 0;
}

/// Item `n` shows slot n: the note's name and extension, selectable, or the empty-slot text,
/// hidden. Whether the slot holds a note.
bool fill_slot(uint8_t* rdram, trelic_context* ctx, int32_t n, uint32_t note_format, uint32_t empty_format) {
    const uint32_t entry = manager_entry(rdram);
    const uint32_t text = kit::guest_word(rdram, entry_item(rdram, entry, n) + item::texts + 4 * variant(rdram));
    if (note_in_slot(rdram, ctx, n)) {
        const uint32_t note = module.address_of(state::pak_note);
        format(rdram, ctx, {text, module.address_of(note_format), note + file_info::name, note + file_info::extension});
        set_item_state(rdram, entry, n, item::selectable);
        return true;
    }
    format(rdram, ctx, {text, module.address_of(empty_format), variant_text(rdram, state::empty_note_texts)});
    set_item_state(rdram, entry, n, item::hidden);
    return false;
}

void first_selectable_current(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t entry = manager_entry(rdram);
    set_current_item(rdram, entry, static_cast<int32_t>(menu_call(rdram, ctx, menu_slot::first_normal_item, {entry}).v0));
}

void set_drawn(uint8_t* rdram, uint32_t drawn) {
    kit::guest_word(rdram, image_page(manager_page) + page::drawn) = drawn;
}

/// The list read again after a pak change; it stays hidden, the change still pending, while
/// the pak in port 0 cannot be used.
void rebuild(uint8_t* rdram, trelic_context* ctx) {
    const kit::GuestRecord s = module.cells(rdram);
    set_drawn(rdram, 0);
    const uint32_t status = slot_call(rdram, ctx, slot_words::controller, cont_slot::get_pak_flags, {port}).v0;
    kit::guest_put_u16(rdram, controller_field(controller_record::pak_status), static_cast<uint16_t>(status));
    s.set_s32(state::pak_full_error, -1);
    if ((status & usable_pak) == 0 || (status & pak_error) != 0) {
        return;
    }
    for (int32_t n = 0; n < note_slots; ++n) {
        const bool note = fill_slot(rdram, ctx, n, state::pak_note_item_format, state::pak_empty_item_format);
        slot_call(rdram, ctx, slot_words::sound_manager, note ? sndm_slot::allow_cue : sndm_slot::suppress_cue,
                  {empty_list_sound});
    }
    set_drawn(rdram, 1);
    first_selectable_current(rdram, ctx);
    kit::guest_put_u16(rdram, controller_field(controller_record::pak_changed), 0);
}

/// Whether `action` is `wanted` in the first frame of its press; holds the latch then.
bool first_frame_of(uint8_t* rdram, uint32_t which, uint32_t action, uint32_t wanted) {
    if (action != wanted) {
        set_latch(rdram, which, false);
        return false;
    }
    if (latch_held(rdram, which)) {
        return false;
    }
    set_latch(rdram, which, true);
    return true;
}

void list_input(uint8_t* rdram, trelic_context* ctx, uint32_t entry) {
    if (current_item_of(rdram, entry) != entry::no_item) {
        menu_call(rdram, ctx, menu_slot::navigate_vertical, {latch_address(0, latch::select), 0, entry});
    }
    const uint32_t action = menu_call(rdram, ctx, menu_slot::confirm_or_back, {0, entry}).v0;
    if (first_frame_of(rdram, latch::back, action, action::back) &&
        kit::guest_word(rdram, current_page(rdram) + page::parent) != 0) {
        const kit::GuestRecord s = module.cells(rdram);
        s.set_u32(state::pending_action, handler_address(rdram, go_back_handler));
        s.set_u8(state::fade_state, fading_to_black);
        s.set_u16(state::fade_alpha, 0);
    }
    if (first_frame_of(rdram, latch::select, action, action::select)) {
        const int16_t current = current_item_of(rdram, entry);
        if (current != entry::no_item) {
            run_handler(rdram, ctx, kit::guest_s16(rdram, entry_item(rdram, entry, current) + item::handler));
        }
    }
}

void question_input(uint8_t* rdram, trelic_context* ctx, uint32_t entry) {
    const kit::GuestRecord s = module.cells(rdram);
    module.call(rdram, ctx, slct_stepValueFromInput_offset, {module.address_of(state::pak_delete_choice), 0, 1});
    const uint32_t action = menu_call(rdram, ctx, menu_slot::confirm_or_back, {0, entry}).v0;
    if (action == action::back) {
        if (!latch_held(rdram, latch::back)) {
            set_latch(rdram, latch::back, true);
            s.set_s32(state::pak_delete_asked, 0); // the note is kept
        } else {
            set_latch(rdram, latch::select, false);
        }
        return;
    }
    set_latch(rdram, latch::back, false);
    if (action != action::select) {
        set_latch(rdram, latch::select, false);
        return;
    }
    if (latch_held(rdram, latch::select)) {
        return;
    }
    set_latch(rdram, latch::select, true);
    if (s.s32(state::pak_delete_choice) == 0) {
        s.set_s32(state::pak_delete_asked, 0);
        return;
    }
    module.call(rdram, ctx, slct_deletePakNote_offset);
    s.set_s32(state::pak_delete_asked, 0);
    const int16_t current = current_item_of(rdram, entry);
    // MENDED: the game hid and rewrote the current item unchecked; with no current item (a
    // pak changed under the question for one without notes) it wrote the record before the
    // list and through the text address found there.
    if (current != entry::no_item) {
        set_item_state(rdram, entry, current, item::hidden);
        const uint32_t text =
            kit::guest_word(rdram, entry_item(rdram, entry, current) + item::texts + 4 * variant(rdram));
        // The empty-slot text is its own format.
        format(rdram, ctx, {text, variant_text(rdram, state::empty_note_texts)});
    }
    first_selectable_current(rdram, ctx);
}

TRELIC_FUNC void slct_enterPakManagerPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    scenes::apply_sound_options(rdram, ctx);
    flag(rdram, ctx, menu_sound);
    s.set_u16(state::select_action, 0);
    s.set_u32(state::pending_action, 0);
    // The page slct_enterPage has just made current; back leads to the pak menu.
    s.set_u32(state::current_page, image_page(manager_page));
    kit::guest_word(rdram, image_page(manager_page) + page::parent) = image_page(pak_menu_page);
    s.set_u8(state::fade_state, 0);
    s.set_s32(state::pak_delete_choice, 0);
    module.call(rdram, ctx, slct_pollControllers_offset);
    bool any_note = false;
    for (int32_t n = 0; n < note_slots; ++n) {
        any_note = fill_slot(rdram, ctx, n, state::pak_open_note_format, state::pak_open_empty_format) || any_note;
    }
    if (!any_note) {
        flag(rdram, ctx, empty_list_sound);
    }
    module.call(rdram, ctx, slct_resetFlagRecords_offset);
    set_latch(rdram, latch::select, true);
    first_selectable_current(rdram, ctx);
    set_font(rdram, ctx, list_font);
}

TRELIC_FUNC void slct_gotoPakManagerPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    leave_page(rdram, ctx);
    enter_page(rdram, ctx, manager_page);
}

TRELIC_FUNC void slct_updatePakManagerPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (kit::guest_s16(rdram, controller_field(controller_record::pak_changed)) != 0) {
        rebuild(rdram, ctx);
    }
    const uint32_t entry = manager_entry(rdram);
    // QUIRK: a question left open while the pak was away comes back with the next usable pak,
    // and is answered for the slot number it was asked about, on whatever pak is in the port.
    if (module.cells(rdram).s32(state::pak_delete_asked) == 0 || (pak_status(rdram) & usable_pak) == 0) {
        list_input(rdram, ctx, entry);
    } else {
        question_input(rdram, ctx, entry);
    }
}

TRELIC_FUNC void slct_askDeletePakNote(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    s.set_s32(state::pak_note_to_delete, current_item_of(rdram, manager_entry(rdram)));
    s.set_s32(state::pak_delete_asked, 1);
}

/// The page's text position: its first position record.
struct TextPlace {
    int32_t x, y;
};
TextPlace text_place(uint8_t* rdram) {
    const uint32_t position = kit::guest_word(rdram, image_page(manager_page) + page::positions);
    return {kit::guest_s16(rdram, position), kit::guest_s16(rdram, position + 2)};
}

/// x of a text of `width` centred on the image's f64 at `centre`.
int32_t centred_on(uint8_t* rdram, uint32_t centre, int32_t width) {
    const double at = kit::guest_f64(rdram, module.address_of(centre));
    return game::engine::truncate_to_word(at - static_cast<double>(width / 2));
}

/// Pages a note of `bytes` takes, the last one partly used.
uint32_t pages_of(uint32_t bytes) {
    return bytes / page_bytes + (bytes % page_bytes != 0 ? 1 : 0);
}

void draw_list(uint8_t* rdram, trelic_context* ctx) {
    const kit::GuestRecord s = module.cells(rdram);
    const TextPlace pos = text_place(rdram);
    set_font(rdram, ctx, page_font);
    const int32_t lh = line_height(rdram, ctx);
    set_colour(rdram, ctx, info);
    print(rdram, ctx, pos.x, pos.y + title_rise, variant_text(rdram, state::pak_left_title_texts));
    print(rdram, ctx,
          centred_on(rdram, state::pak_right_title_centre,
                     text_width(rdram, ctx, module.address_of(state::pak_right_title_width_text))),
          pos.y + title_rise, variant_text(rdram, state::pak_right_title_texts));
    flush(rdram, ctx);

    kit::GuestStackFrame frame(ctx, line_buffer_bytes + 8);
    const uint32_t buffer = frame.reserve(line_buffer_bytes);
    const uint32_t free_word = frame.reserve(4);
    set_colour(rdram, ctx, at_rest);
    for (int32_t n = 0; n < note_slots; ++n) {
        const int32_t y = pos.y - (lh + row_gap) * n;
        uint32_t pages = 0;
        if (note_in_slot(rdram, ctx, n)) {
            pages = pages_of(kit::guest_word(rdram, module.address_of(state::pak_note) + file_info::file_size));
        }
        format(rdram, ctx, {buffer, module.address_of(state::pak_pages_format), pages});
        print(rdram, ctx, centred_on(rdram, state::pak_pages_centre, text_width(rdram, ctx, buffer)), y, buffer);
        format(rdram, ctx, {buffer, module.address_of(state::pak_slot_format), static_cast<uint32_t>(n + 1)});
        print(rdram, ctx, pos.x - text_width(rdram, ctx, buffer) - row_gap, y, buffer);
        flush(rdram, ctx);
    }

    // The game's stack word held whatever was there when the pak answered nothing; 0 here.
    kit::guest_word(rdram, free_word) = 0;
    slot_call(rdram, ctx, slot_words::controller, cont_slot::get_free_space, {port, free_word});
    const int32_t free_pages = kit::guest_s32(rdram, free_word) / static_cast<int32_t>(page_bytes);
    const uint32_t label = variant_text(rdram, state::pak_free_label_texts);
    format(rdram, ctx, {buffer, module.address_of(state::pak_free_line_format), label, static_cast<uint32_t>(free_pages)});
    int32_t width = text_width(rdram, ctx, buffer);
    set_colour(rdram, ctx, info);
    print(rdram, ctx, screen_centre_x - width / 2, free_line_y, label);
    set_colour(rdram, ctx, white);
    // The line is centred by the count as the pak gave it, shown or not.
    const int32_t shown = free_pages < 0 || free_pages > largest_free_pages ? 0 : free_pages;
    const int32_t right = screen_centre_x + width / 2;
    format(rdram, ctx, {buffer, module.address_of(state::pak_free_pages_format), static_cast<uint32_t>(shown)});
    print(rdram, ctx, right - text_width(rdram, ctx, buffer), free_line_y, buffer);

    const int32_t bottom = pos.y - rows_and_blank * lh - bottom_gap;
    if (s.s32(state::pak_delete_asked) != 0) {
        const uint32_t question = variant_text(rdram, state::pak_question_texts);
        format(rdram, ctx,
               {buffer, module.address_of(state::pak_question_format), question,
                module.address_of(state::pak_question_literal)});
        width = text_width(rdram, ctx, buffer);
        const int32_t left = screen_centre_x - width / 2;
        const int32_t answers_right = screen_centre_x + width / 2;
        set_colour(rdram, ctx, title_line);
        print(rdram, ctx, left, bottom, question);
        const bool delete_chosen = s.s32(state::pak_delete_choice) == 1;
        const uint32_t answers = state::pak_answer_texts + 8 * variant(rdram);
        set_colour(rdram, ctx, delete_chosen ? highlighted : at_rest);
        print(rdram, ctx, answers_right - text_width(rdram, ctx, variant_text(rdram, state::pak_answer_width_texts)),
              bottom, s.u32(answers));
        set_colour(rdram, ctx, s.s32(state::pak_delete_choice) == 0 ? highlighted : at_rest);
        const uint32_t keep = s.u32(answers + 4);
        print(rdram, ctx, answers_right - text_width(rdram, ctx, keep), bottom, keep);
    } else {
        set_colour(rdram, ctx, title_line);
        print_centred(rdram, ctx, bottom, variant_text(rdram, state::pak_hint_texts));
        set_colour(rdram, ctx, highlighted);
        print_centred(rdram, ctx, bottom - lh - row_gap, variant_text(rdram, state::pak_second_hint_texts));
    }
    flush(rdram, ctx);
}

void draw_without_pak(uint8_t* rdram, trelic_context* ctx) {
    flag(rdram, ctx, empty_list_sound);
    flag(rdram, ctx, no_pak_sound);
    set_font(rdram, ctx, message_font);
    const int32_t lh = line_height(rdram, ctx);
    set_colour(rdram, ctx, info);
    print_centred(rdram, ctx, screen_centre_y - lh / 2, variant_text(rdram, state::no_pak_texts));
    set_font(rdram, ctx, page_font);
    set_colour(rdram, ctx, title_line);
    print_centred(rdram, ctx, text_place(rdram).y - rows_and_blank * lh - bottom_gap,
                  variant_text(rdram, state::pak_hint_texts));
    // The update tries the list again on its next run; the frame flushes the text.
    kit::guest_put_u16(rdram, controller_field(controller_record::pak_changed), 1);
}

TRELIC_FUNC void slct_drawPakManagerPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (kit::guest_word(rdram, image_page(manager_page) + page::drawn) != 0) {
        draw_list(rdram, ctx);
    } else {
        draw_without_pak(rdram, ctx);
    }
}

static_assert(cont_slot::get_pak_flags == 11 && cont_slot::pak_file_state == 16 && cont_slot::get_free_space == 20);
static_assert(strg_slot::print == 4);
static_assert(font_slot::set == 1 && font_slot::set_colour == 3 && font_slot::get_text_width == 6 &&
              font_slot::get_line_height == 7 && font_slot::print == 9 && font_slot::flush == 10);
static_assert(sndm_slot::allow_cue == 54 && sndm_slot::suppress_cue == 56);
static_assert(menu_slot::navigate_vertical == 1 && menu_slot::confirm_or_back == 2 && menu_slot::first_normal_item == 6);

} // namespace selection_pak_manager_page_cpp
