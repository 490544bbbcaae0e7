// The debug texts: the timing lines (the ring's task times in the unit an option
// chooses), the render-state counters with an optional per-second column, and the free
// heap. Each line is formatted by STRG into a buffer on the stack and queued with FONT.
#include "game/engine/render_core/console_float.h"
#include "game/engine/ui/debug_display.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/engine_heap.h"
#include "qev/translated_function.h"

namespace debug_display_text_cpp {

using namespace game::engine::debug_display;
using game::kit::GuestCall;

namespace {

// STRG is handed no length, so a formatted line has to fit in this with its terminator. FONT keeps
// at most 50 glyphs of a text.
constexpr uint32_t line_bytes = 128;

/// STRG's formatter into `buffer` with the module's format and integer values.
void format_line(uint8_t* rdram, trelic_context* ctx, uint32_t buffer, uint32_t format,
                 std::initializer_list<uint32_t> values) {
    GuestCall print(rdram, ctx, GuestCall::Prototype::variadic);
    // The format is an offset in the module's image and becomes an address here; callers must not
    // pass it through address_of first.
    print.word(buffer).word(module.address_of(format));
    for (const uint32_t value : values) {
        print.word(value);
    }
    neighbours.call(print, state::strings_module, strg_slot::print);
}

// A queued text holds glyph indices rather than the string, which is why a page can format its
// next line into the same buffer.
void print_at(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint32_t buffer) {
    neighbours.call(rdram, ctx, state::font_module, font_slot::print,
                    {static_cast<uint32_t>(x), static_cast<uint32_t>(y), buffer});
}

// The height is that of the font selected at the time, plus three pixels between lines: a height
// of 10 gives a step of 13.
int32_t line_step(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<int32_t>(neighbours.call(rdram, ctx, state::font_module, font_slot::get_line_height).v0) + 3;
}

void set_font_colour(uint8_t* rdram, trelic_context* ctx, uint32_t red, uint32_t green, uint32_t blue) {
    neighbours.call(rdram, ctx, state::font_module, font_slot::set_colour, {red, green, blue, 255});
}

void select_font(uint8_t* rdram, trelic_context* ctx) {
    neighbours.call(rdram, ctx, state::font_module, font_slot::set, {module.cells(rdram).u32(state::font_id)});
}

/// Texts draw with no texture and none of the modes of the mask.
void push_text_state(uint8_t* rdram, trelic_context* ctx) {
    // The push comes before the flag changes so that pop_state can undo them; a routine that calls
    // this has to reach pop_state on every path after it.
    neighbours.call(rdram, ctx, state::render_state_module, stat_slot::push);
    neighbours.call(rdram, ctx, state::render_state_module, stat_slot::set_flags, {0x00000FFFu});
    neighbours.call(rdram, ctx, state::render_state_module, stat_slot::clear_flags, {0x80F00000u});
}

void pop_state(uint8_t* rdram, trelic_context* ctx) {
    neighbours.call(rdram, ctx, state::render_state_module, stat_slot::pop);
}

// One line of the timing page: the flag bit that asks for it, where it goes, the routine that
// measures it and the format that prints it. The routine is called without arguments and has to
// return seconds as a double.
struct TimingLine {
    uint32_t flag;
    uint32_t column; // 0 or 1
    uint32_t routine;
    uint32_t format;
    bool steps; // the column's next line goes below this one
};

// Each column's last line moves nothing down.
constexpr TimingLine timing_lines[] = {
    {0x01, 0, qzDebugOldestFrameTime_offset, state::frame_format, true},
    {0x02, 0, qzDebugGfxSpanB_offset, state::gfx_list_b_format, true},
    {0x04, 0, qzDebugGfxSpanA_offset, state::gfx_list_a_format, false},
    {0x08, 1, qzDebugAudioTimeList1_offset, state::audio_list_b_format, true},
    {0x10, 1, qzDebugAudioTimeList0_offset, state::audio_list_a_format, false},
};
constexpr int32_t column_x[] = {25, 95};
constexpr int32_t timing_top = 70;
constexpr int32_t counters_top = 110;

} // namespace

// Walks the table in order, giving each requested line the next free place in its column. Lines
// not asked for take no room: flags 0x05 put the first line at y 70 and the third one step below,
// while flags 0x14 put one line at the top of each column.
TRELIC_FUNC void qzDebugDrawTimingPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t flags = args.word(0) & 0xFF;
    const uint32_t option = args.word(1) & 0xFF;
    const double scale = game::kit::guest_f64(rdram, module.address_of(option == 1 ? state::fine_time_scale : state::time_scale));
    select_font(rdram, ctx);
    set_font_colour(rdram, ctx, 255, 255, 0);
    push_text_state(rdram, ctx);
    game::kit::GuestStackFrame frame(ctx, line_bytes + 16);
    const uint32_t buffer = frame.reserve(line_bytes);
    // The two columns move down separately, so a line in one never shifts the other.
    int32_t column_y[] = {timing_top, timing_top};
    for (const TimingLine& line : timing_lines) {
        if ((flags & line.flag) == 0) {
            continue;
        }
        const double seconds = module.call(rdram, ctx, line.routine).f0_double;
        // The fraction is dropped, not rounded: a scaled time of 16.7 prints as 16.
        const int32_t value = game::engine::truncate_to_word(seconds * scale);
        format_line(rdram, ctx, buffer, line.format, {static_cast<uint32_t>(value)});
        print_at(rdram, ctx, column_x[line.column], column_y[line.column], buffer);
        if (line.steps) {
            column_y[line.column] += line_step(rdram, ctx);
        }
    }
    pop_state(rdram, ctx);
}

// Bit k of the flags asks for counter k, and bit 0x200 adds the per-second column to the lines
// drawn. Flags 0x201 thus print counter 0 at y 110 with its rate beside it. No font is selected
// here, so the lines use the one FONT already has.
TRELIC_FUNC void qzDebugShowStatsText(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t flags = game::kit::Arguments(rdram, ctx).word(0);
    set_font_colour(rdram, ctx, 255, 255, 0);
    push_text_state(rdram, ctx);
    game::kit::GuestStackFrame frame(ctx, 16);
    // The line position lives in emulated memory because qzDebugStatLine takes its address and
    // moves it on; that way only the counters drawn use up a line.
    const uint32_t y = frame.reserve(4);
    game::kit::guest_word(rdram, y) = static_cast<uint32_t>(counters_top);
    for (uint32_t k = 0; k < counter_count; ++k) {
        if ((flags & (1u << k)) != 0) {
            module.call(rdram, ctx, qzDebugStatLine_offset,
                        {module.address_of(state::counter_names + counter_name_stride * k), k, y, flags & 0x200});
        }
    }
    pop_state(rdram, ctx);
}

// Prints one counter and, when asked, its rate, then advances the caller's y through the pointer
// in word 2. The label is already an address, unlike the formats.
TRELIC_FUNC void qzDebugStatLine(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t label = args.word(0);
    const uint32_t counter = args.word(1);
    const uint32_t y = args.word(2);
    const uint32_t rate_column = args.word(3);
    // The rate is taken over this graphics span, not over a whole frame: a count of 500 in 0.25
    // seconds shows as 2000.
    const double seconds = module.call(rdram, ctx, qzDebugGfxSpanB_offset).f0_double;
    const int32_t value = static_cast<int32_t>(
        neighbours.call(rdram, ctx, state::render_state_module, stat_slot::statistic, {counter}).v0);
    game::kit::GuestStackFrame frame(ctx, line_bytes + 16);
    const uint32_t buffer = frame.reserve(line_bytes);
    // Read once, so that the count and its rate share a line whatever is stored back at the end.
    const int32_t line_y = game::kit::guest_s32(rdram, y);
    GuestCall print(rdram, ctx, GuestCall::Prototype::variadic);
    print.word(buffer).word(module.address_of(state::counter_format)).word(label).signed_word(value);
    neighbours.call(print, state::strings_module, strg_slot::print);
    print_at(rdram, ctx, 25, line_y, buffer);
    // A NaN time counts as one: only an exact 0.0 leaves the column out.
    if (seconds != 0.0 && rate_column != 0) {
        const int32_t rate = game::engine::truncate_to_word(static_cast<double>(value) / seconds);
        format_line(rdram, ctx, buffer, state::rate_format, {static_cast<uint32_t>(rate)});
        print_at(rdram, ctx, 125, line_y, buffer);
    }
    // The step is taken whether or not the rate was drawn, which keeps the next counter off this
    // line.
    game::kit::guest_word(rdram, y) = static_cast<uint32_t>(line_y + line_step(rdram, ctx));
}

// Needs no arguments and keeps to a fixed place, in red, apart from the yellow lines of the other
// pages. The font is selected first because printing uses the current one.
TRELIC_FUNC void qzDebugFreeHeapLine(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    select_font(rdram, ctx);
    set_font_colour(rdram, ctx, 255, 0, 0);
    push_text_state(rdram, ctx);
    game::kit::GuestStackFrame frame(ctx, line_bytes + 16);
    const uint32_t buffer = frame.reserve(line_bytes);
    // The total is asked for at each draw and printed as it comes, with no scaling.
    const uint32_t free_bytes = GuestCall(rdram, ctx).call(game::main_segment::qzMemFreeTotal_address).v0;
    format_line(rdram, ctx, buffer, state::free_heap_format, {free_bytes});
    print_at(rdram, ctx, 40, 200, buffer);
    pop_state(rdram, ctx);
}

} // namespace debug_display_text_cpp
