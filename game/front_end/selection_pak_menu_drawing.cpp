// The Controller Pak menu page's drawing: the pending timed message centred on the screen, or,
// with none pending, one to four lines that explain the pak in port 0, stacked upwards from the
// page's position record. Every line is its own format with a text of the current variant; some
// states also flag sounds of the sound manager while they are shown.
#include "game/engine/audio/sound_manager.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/front_end/selection_calls.h"
#include "qev/translated_function.h"

namespace selection_pak_menu_drawing_cpp {

using namespace game::front_end::selection;
using game::kit::guest_word;
namespace font_slot = game::engine::font::slot;
namespace strg_slot = game::engine::strings::slot;
namespace sndm_slot = game::engine::sound_manager::slot;

// Each formatted line gets its own 256-byte buffer, so line k starts at buffers + 256 * k and four
// lines take 1024 bytes of guest stack. A formatted text must fit in 256 bytes with its
// terminator.
constexpr uint32_t line_bytes = 256;
// This is the length of the longest status tables. A table with five lines would need this raised
// first, because slct_drawPakMenuPage reserves exactly this many buffers.
constexpr uint32_t max_lines = 4;

/// A line: its format (an image offset in pak_formats) and its text entry (in pak_texts).
struct Line {
    uint32_t format;
    uint32_t text;
};
// A true flag goes to suppress_cue, a false one to allow_cue.
struct Sound {
    uint32_t id;
    bool flag; // false: the flag is cleared
};

void flag(uint8_t* rdram, trelic_context* ctx, const Sound& sound) {
    slot_call(rdram, ctx, slot_words::sound_manager, sound.flag ? sndm_slot::suppress_cue : sndm_slot::allow_cue,
              {sound.id});
}

/// Formats `line` with its text for the current variant into `buffer`.
void format_line(uint8_t* rdram, trelic_context* ctx, uint32_t buffer, const Line& line) {
    // Text entries lie 12 bytes apart, one word for each of three variants, so the variant must be
    // 0 to 2. For entry 0x205CC, variant 1 reads the word at 0x205D0, while 3 would already read
    // the next entry.
    const uint32_t variant = guest_word(rdram, globals::text_variant);
    const uint32_t text = guest_word(rdram, module.address_of(line.text) + 4 * variant);
    // The format is passed as an address inside the image, whereas the text is the word loaded
    // from its entry; the two offsets in a Line are therefore not interchangeable.
    slot_call(rdram, ctx, slot_words::strings, strg_slot::print, {buffer, module.address_of(line.format), text});
}

// The result depends on the font that is set at the time of the call, so the font must be chosen
// before measuring.
int32_t text_width(uint8_t* rdram, trelic_context* ctx, uint32_t text) {
    return static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_text_width, {text}).v0);
}
int32_t line_height(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_line_height).v0);
}
void draw_text(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint32_t text) {
    slot_call(rdram, ctx, slot_words::font, font_slot::print, {static_cast<uint32_t>(x), static_cast<uint32_t>(y), text});
}

/// The message's two phases: the first while more than 1.5 s remain, the second below.
struct MessageLines {
    Line first, second;
};
// Indexed by message mode minus 1. Modes 1 and 2, 3 and 4, and 5 and 6 share their first text and
// differ in the second, which tells the outcome.
constexpr MessageLines message_lines[6] = {
    {{0x1EEA8, 0x20560}, {0x1EEAC, 0x2056C}}, {{0x1EEB0, 0x20560}, {0x1EEB4, 0x20578}},
    {{0x1EEB8, 0x20584}, {0x1EEBC, 0x20590}}, {{0x1EEC0, 0x20584}, {0x1EEC4, 0x2059C}},
    {{0x1EEC8, 0x205A8}, {0x1EECC, 0x205B4}}, {{0x1EED0, 0x205A8}, {0x1EED4, 0x205C0}}};

/// What a pak status shows with no message pending.
struct StatusLines {
    // Null when sound_count is 0. The pointers refer to the constant tables below and so stay
    // valid after status_lines returns.
    const Sound* sounds;
    uint32_t sound_count;
    const Line* lines;
    uint32_t line_count;
};
constexpr Sound no_pak_sounds[] = {{14, true}, {12, true}, {219, true}};
// Unlike the other sets, this one clears the flag of 12, undoing what the no-pak and failure
// screens or a message may have set before.
constexpr Sound note_sounds[] = {{14, true}, {219, true}, {12, false}};
constexpr Sound damaged_sounds[] = {{14, true}, {219, true}};
constexpr Sound failure_sounds[] = {{171, true}, {14, true}, {12, true}, {219, true}};
constexpr Line no_pak_lines[] = {{0x1EED8, 0x205CC}, {0x1EEDC, 0x205D8}, {0x1EEE0, 0x205E4}};
// A single line rather than an array: status_lines passes its address with a count of 1.
constexpr Line pak_line = {0x1EEE4, 0x205F0};
constexpr Line note_lines[] = {{0x1EEE8, 0x205FC}, {0x1EEEC, 0x20608}};
constexpr Line no_free_note_lines[] = {{0x1EEF0, 0x20614}, {0x1EEF4, 0x20620}, {0x1EEF8, 0x2062C}, {0x1EEFC, 0x20638}};
constexpr Line pak_full_lines[] = {{0x1EF00, 0x20644}, {0x1EF04, 0x20650}, {0x1EF08, 0x2065C}, {0x1EF0C, 0x20668}};
constexpr Line other_pak_lines[] = {{0x1EF28, 0x206BC}, {0x1EF2C, 0x206C8}, {0x1EF30, 0x206D4}, {0x1EF34, 0x206E0}};
constexpr Line damaged_lines[] = {{0x1EF10, 0x20674}, {0x1EF14, 0x20680}, {0x1EF18, 0x2068C}, {0x1EF1C, 0x20698}};
constexpr Line new_pak_lines[] = {{0x1EF20, 0x206A4}, {0x1EF24, 0x206B0}};
constexpr Line failure_lines[] = {{0x1EF38, 0x206EC}, {0x1EF3C, 0x206F8}};

// Together with the next check this pins both ends of the tables: 38 formats of 4 bytes and 35
// text entries of 12 bytes. There are three texts fewer because each pair of messages shares one.
static_assert(message_lines[0].first.format == state::pak_formats && message_lines[0].first.text == state::pak_texts);
static_assert(failure_lines[1].format == state::pak_formats + 4 * 37 && failure_lines[1].text == state::pak_texts + 12 * 34);

// The counts are deduced from the arrays, so they can't drift from the tables. Pass only arrays
// with static storage, since the result keeps pointers to them.
template <size_t S, size_t L>
constexpr StatusLines shown(const Sound (&sounds)[S], const Line (&lines)[L]) {
    return {sounds, S, lines, L};
}
template <size_t L>
constexpr StatusLines shown(const Line (&lines)[L]) {
    return {nullptr, 0, lines, L};
}

StatusLines status_lines(uint8_t* rdram, uint16_t status) {
    const game::kit::GuestRecord s = module.cells(rdram);
    switch (status) {
        case 0: return shown(no_pak_sounds, no_pak_lines);
        // QUIRK: 3 (a Controller Pak that also passed the Rumble Pak's probe) shows as 1.
        case 1:
        case 3:
            // A found note wins over either error code, and 0 is a valid note number; only a
            // negative one falls through to the errors.
            if (s.s32(state::pak_file_number) >= 0) {
                return shown(note_sounds, note_lines);
            }
            if (s.s32(state::pak_full_error) == 8) {
                return shown(no_free_note_lines);
            }
            if (s.s32(state::pak_full_error) == 7) {
                return shown(pak_full_lines);
            }
            // A pak with neither a note nor one of the two errors gets just the one line and no
            // sound flags.
            return {nullptr, 0, &pak_line, 1};
        case 2:
        case 4: return shown(no_pak_sounds, other_pak_lines);
        case 9: return shown(damaged_sounds, damaged_lines);
        // QUIRK: the controller module never reports 17 on the emulated serial bus (see the refresh).
        case 17: return shown(new_pak_lines);
        case 32: return shown(failure_sounds, failure_lines);
        // An unknown status yields no lines, on which the caller returns before it lays anything
        // out.
        default: return {nullptr, 0, nullptr, 0};
    }
}

// Needs a mode from 1 to 6, which the caller checks, as it indexes the table directly. Font and
// colour must already be set.
void draw_message(uint8_t* rdram, trelic_context* ctx, int32_t mode, uint32_t buffer) {
    // Done ahead of the timer test, so the flags are also set on frames that show no text.
    for (const uint32_t sound : {171u, 14u, 12u, 219u}) {
        flag(rdram, ctx, {sound, true});
    }
    const MessageLines& lines = message_lines[mode - 1];
    const float timer = module.cells(rdram).f32(state::message_timer);
    if (timer > 1.5f) {
        format_line(rdram, ctx, buffer, lines.first);
    } else if (timer > 0.0f && timer < 1.5f) {
        format_line(rdram, ctx, buffer, lines.second);
    } else {
        return; // exactly 1.5 s, or run out: no text
    }
    // Measured after formatting, because the centring needs the finished text. A width of 101 and
    // a height of 15 give x = 160 - 50 = 110 and y = 120 - 7 = 113.
    const int32_t width = text_width(rdram, ctx, buffer);
    const int32_t height = line_height(rdram, ctx);
    draw_text(rdram, ctx, 160 - width / 2, 120 - height / 2, buffer);
}

TRELIC_FUNC void slct_drawPakMenuPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::GuestStackFrame frame(ctx, max_lines * line_bytes);
    const uint32_t buffers = frame.reserve(max_lines * line_bytes);
    const auto line_buffer = [buffers](uint32_t k) { return buffers + k * line_bytes; };

    slot_call(rdram, ctx, slot_words::font, font_slot::set_colour, {30, 227, 255, 255});
    // Variant 0 uses font 1, the others font 11. This comes before both branches since each
    // measures its text in the current font.
    slot_call(rdram, ctx, slot_words::font, font_slot::set,
              {guest_word(rdram, globals::text_variant) == 0 ? 1u : 11u});
    const game::kit::GuestRecord s = module.cells(rdram);
    const int32_t mode = s.s32(state::message_mode);
    const uint32_t page_address = current_page(rdram);
    if (mode != 0) {
        // Any non-zero mode hides the menu, even one outside 1 to 6, for which nothing is drawn at
        // all.
        guest_word(rdram, page_address + page::drawn) = 0;
        if (mode >= 1 && mode <= 6) {
            draw_message(rdram, ctx, mode, line_buffer(0));
        }
        return;
    }
    // Reads the copy that slct_refreshPakMenu and slct_rescanPak store, not the controller record.
    // The text thus changes together with the item states, not as soon as slct_onPakChanged
    // records a new status.
    const uint16_t status = game::kit::guest_u16(rdram, globals::pak_status_copy);
    const StatusLines shown_lines = status_lines(rdram, status);
    for (uint32_t k = 0; k < shown_lines.sound_count; ++k) {
        flag(rdram, ctx, shown_lines.sounds[k]);
    }
    if (status == 1 || status == 3) {
        format_line(rdram, ctx, line_buffer(0), pak_line); // the other rows format over it
    }
    for (uint32_t k = 0; k < shown_lines.line_count; ++k) {
        format_line(rdram, ctx, line_buffer(k), shown_lines.lines[k]);
    }
    if (shown_lines.line_count == 0) {
        return;
    }
    const auto n = static_cast<int32_t>(shown_lines.line_count);
    const int32_t gap = static_cast<int32_t>(guest_word(rdram, page_address + page::text_height));
    // The base is the signed halfword 2 bytes into the page's position record.
    const int32_t base = game::kit::guest_s16(rdram, guest_word(rdram, page_address + page::positions) + 2);
    for (int32_t i = 1; i <= n; ++i) {
        const uint32_t buffer = line_buffer(static_cast<uint32_t>(i - 1));
        const int32_t height = line_height(rdram, ctx);
        const int32_t width = text_width(rdram, ctx, buffer);
        draw_text(rdram, ctx, 160 - width / 2, (n + 2 - i) * (gap + height) + base, buffer);
    }
}

// Pins the slot numbers, so that a renumbering in the headers stops the build instead of silently
// changing which slots are called.
static_assert(font_slot::set == 1 && font_slot::set_colour == 3 && font_slot::get_text_width == 6 &&
              font_slot::get_line_height == 7 && font_slot::print == 9);
static_assert(strg_slot::print == 4);
static_assert(sndm_slot::suppress_cue == 56 && sndm_slot::allow_cue == 54);

} // namespace selection_pak_menu_drawing_cpp
