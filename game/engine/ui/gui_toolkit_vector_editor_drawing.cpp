// A vector editor's panel: a frame, in colour mode a swatch of the three components at
// its right end, one knob per component on its own row over a track, the name, and
// while open the selected component's value as text.
#include "game/engine/render_core/console_float.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/engine/ui/gui_toolkit_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace gui_toolkit_vector_editor_drawing_cpp {

using namespace game::engine::gui_toolkit;
using game::engine::truncate_to_word;
using game::kit::Arguments;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace {

// Draws one vector editor from its guest record in a single pass, back to front: frame, swatch,
// track, knobs, name, readout. Before anything is measured or painted, the record's components are
// refreshed from the bound variable, so the later steps agree on the values. The horizontal layout
// hangs on one edge, the frame's right end or the swatch's left. The font's colour is state shared
// by the text steps, so the name must be printed before the readout changes it.
constexpr Colour frame_open{255, 255, 255, 255};
constexpr Colour frame_closed{213, 215, 37, 255};
constexpr Colour track_colour{50, 50, 50, 255};
constexpr Colour knob_selected{255, 255, 255, 255};
constexpr Colour knob_open{50, 50, 50, 255};
constexpr Colour knob_closed{0, 0, 0, 80};
constexpr Colour black{0, 0, 0, 255};
constexpr Colour white{255, 255, 255, 255};
constexpr int32_t border = 2;
// MENDED: the readout was formatted into 36 bytes, which the fixed-point text of a
// large value runs past; the buffer holds any float's text and the format's own.
constexpr uint32_t readout_bytes = 128;

// The order is both x, then both y, as draw_panel takes them; the swatch's brace initialiser
// relies on it.
struct Rect {
    int32_t x0, x1, y0, y1;
};

// The index must be 0 to 2: -1, the mark for no selection, would read the word before the
// components.
float component(const GuestRecord& record, int32_t index) {
    return record.f32(vector_editor::components + 4 * static_cast<uint32_t>(index));
}

void set_text_colour(uint8_t* rdram, trelic_context* ctx, Colour colour) {
    neighbours.call(rdram, ctx, state::font, font_slot::set_colour, {colour.r, colour.g, colour.b, colour.a});
}

int32_t text_width(uint8_t* rdram, trelic_context* ctx, uint32_t text) {
    return static_cast<int32_t>(neighbours.call(rdram, ctx, state::font, font_slot::get_text_width, {text}).v0);
}

void print(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint32_t text) {
    neighbours.call(rdram, ctx, state::font, font_slot::print,
                    {static_cast<uint32_t>(x), static_cast<uint32_t>(y), text});
}

// The format is an offset within this module, turned into a guest address here. The value goes as
// a double because a variadic call promotes a float.
void format_value(uint8_t* rdram, trelic_context* ctx, uint32_t buffer, uint32_t format, float value) {
    GuestCall call(rdram, ctx, GuestCall::Prototype::variadic);
    call.word(buffer).word(module.address_of(format)).double_precision(static_cast<double>(value));
    neighbours.call(call, state::strings, strg_slot::print);
}

/// The selected component's text: right of the tracks for plain values, two lines
/// centred in the swatch for a colour, black or white against it.
void draw_readout(uint8_t* rdram, trelic_context* ctx, const GuestRecord& record, const Rect& swatch, int32_t right) {
    const int32_t selected = record.s16(vector_editor::selected);
    const int16_t flags = record.s16(vector_editor::flags);
    const float value = component(record, selected);
    // The text is built in guest memory because the print and width calls take guest addresses.
    game::kit::GuestStackFrame frame(ctx, readout_bytes);
    const uint32_t buffer = frame.reserve(readout_bytes, 8);
    if (flags == vector_flag::plain) {
        format_value(rdram, ctx, buffer, state::vector_value_format, value);
        // The text ends 2 units inside the track's right edge, on the name's line, and keeps the
        // black set for the name.
        print(rdram, ctx, right - 5 - text_width(rdram, ctx, buffer) - 2, record.s16(vector_editor::y0) + 2, buffer);
        return;
    }
    if (flags != vector_flag::colour) {
        return;
    }
    // The components weigh equally: (1, 1, 0) has mean 0.67 and gets black text, (1, 0, 0) has
    // 0.33 and gets white. Exactly 0.5 gives white.
    const float mean = (component(record, 0) + component(record, 1) + component(record, 2)) / 3.0f;
    set_text_colour(rdram, ctx, mean > 0.5f ? black : white);
    format_value(rdram, ctx, buffer, state::vector_colour_format, value);
    print(rdram, ctx, (swatch.x0 + swatch.x1 - text_width(rdram, ctx, buffer)) / 2, (swatch.y0 + swatch.y1 + 12) / 2,
          buffer);
    // The buffer is reused, so the fraction has to be printed before this. The same component as a
    // byte, cut off: 0.5 gives 127. The two lines stand 12 units apart.
    neighbours.call(rdram, ctx, state::strings, strg_slot::print,
                    {buffer, module.address_of(state::vector_byte_format),
                     static_cast<uint32_t>(truncate_to_word(value * 255.0f))});
    print(rdram, ctx, (swatch.x0 + swatch.x1 - text_width(rdram, ctx, buffer)) / 2, (swatch.y0 + swatch.y1 - 12) / 2,
          buffer);
}

} // namespace

// A closed editor still shows its knobs (dimmed) as a preview; the track and the
// readout only show while it is open.
TRELIC_FUNC void qzGuiTripleDraw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord record(rdram, Arguments(rdram, ctx).word(0));
    // The updater returns early on a closed editor, so this copy is what keeps a closed preview in
    // step with the game's variable.
    if (const uint32_t variable = record.u32(vector_editor::bound_variable); variable != 0) {
        for (uint32_t i = 0; i < 3; ++i) {
            record.set_f32(vector_editor::components + 4 * i, game::kit::guest_f32(rdram, variable + 4 * i));
        }
    }
    const bool open = record.s16(vector_editor::state) == editor_state::open;
    const int32_t x0 = record.s16(vector_editor::x0);
    const int32_t x1 = record.s16(vector_editor::x1);
    const int32_t y0 = record.s16(vector_editor::y0);
    const int32_t y1 = record.s16(vector_editor::y1);
    draw_panel(rdram, ctx, x0, x1, y0, y1, border, open ? frame_open : frame_closed);

    const bool colour_mode = record.s16(vector_editor::flags) == vector_flag::colour;
    // A square, 5 units inside the frame: with x1 = 200, y0 = 0 and y1 = 60 it spans x 145 to 195
    // and y 5 to 55. Outside colour mode it is computed but not drawn.
    const Rect swatch{x1 - (y1 - y0) + 5, x1 - 5, y0 + 5, y1 - 5};
    if (colour_mode) {
        const auto byte = [&](int32_t i) {
            return static_cast<uint8_t>(truncate_to_word(component(record, i) * 255.0f));
        };
        draw_panel(rdram, ctx, swatch.x0, swatch.x1, swatch.y0, swatch.y1, border, {byte(0), byte(1), byte(2), 255});
    }
    const int32_t right = colour_mode ? swatch.x0 : x1;
    const int32_t left = x0 + 5;
    // A fifth of the height plus 5 units stays free above the track for the name and the plain
    // readout.
    const int32_t top = y0 + (y1 - y0) / 5 + 5;
    const int32_t bottom = y1 - 5;
    if (open) {
        draw_panel(rdram, ctx, left, right - 5, top, bottom, border, track_colour);
    }

    const float lower = record.f32(vector_editor::min_value);
    const float upper = record.f32(vector_editor::max_value);
    // The 12 units are the knob's width of 6 and a margin of 3 at either end. With left = 5 and
    // the track ending at 95, span is 78, so the knob runs from 8–14 at the minimum to 86–92 at
    // the maximum.
    const int32_t span = (right - 5 - left) - 12;
    // The 8 units are two gaps of 2 between the knobs and 2 at either end. With top = 17 and
    // bottom = 55 each knob is 10 high, in rows 43–53, 31–41 and 19–29.
    const int32_t knob_height = (bottom - top - 8) / 3;
    int32_t row_bottom = y1 - 7;
    // Component 0 takes the row nearest y1, and later ones step towards y0.
    for (int32_t i = 0; i < 3; ++i) {
        // Equal ends would divide by zero, so the knob then sits in the middle.
        const float position = lower != upper ? (component(record, i) - lower) / (upper - lower) : 0.5f;
        const int32_t knob_x = left + truncate_to_word(position * static_cast<float>(span));
        const int32_t row_top = row_bottom - knob_height;
        Colour colour = knob_closed;
        if (open) {
            colour = record.s16(vector_editor::selected) == i ? knob_selected : knob_open;
        }
        draw_panel(rdram, ctx, knob_x + 3, knob_x + 9, row_top, row_bottom, border, colour);
        row_bottom = row_top - 2;
    }

    set_text_colour(rdram, ctx, black);
    print(rdram, ctx, x0 + 7, y0 + 2, record.address() + vector_editor::name);
    // An open editor can still have no selection, since the updater is what turns -1 into 0; the
    // readout needs a real index.
    if (open && record.s16(vector_editor::selected) != -1) {
        draw_readout(rdram, ctx, record, swatch, right);
    }
}

} // namespace gui_toolkit_vector_editor_drawing_cpp
