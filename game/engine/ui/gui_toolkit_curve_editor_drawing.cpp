// The curve editor's panel: a translucent backdrop over the whole screen's projection,
// then, in a viewport of its own panel and a projection fitted to the curve, the curve
// as an area chart down to y = 0, the axes, the blinking selected point and the probe's
// diamond; the texts are queued for the frame's font flush. The screen's viewport and
// the toolkit's projection stand again at the end.
#include <cmath>

#include "game/engine/render_core/console_float.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/engine/ui/gui_toolkit_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace gui_toolkit_curve_editor_drawing_cpp {

using namespace game::engine::gui_toolkit;
using game::engine::truncate_to_word;
using game::kit::Arguments;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace {

namespace graph = game::engine::curves::graph;

// Draws one curve editor in two passes, each with its own viewport, projection and pushed render
// mode. The first works in screen pixels and lays the backdrop; the second works in scaled curve
// units and draws the chart, axes, markers and texts. Between them the curve's points are scanned
// for their range, which gives the scales sx and sy that the shapes of the second pass share.
// Drawing also changes state: it counts down the flash, toggles the blink cell and stores the
// probe's position and value in the editor. Each push of the render mode needs its pop.
constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t set_mode_bits = 0x00800FFFu;
constexpr uint32_t cleared_mode_bits = 0x00600000u;
// Curves whose y range is smaller than this are padded before the scale is worked out.
constexpr float least_y_range = 2.0f;
constexpr Colour backdrop{0, 0, 0, 127};
// A closed editor draws its segments in this one colour; the even and odd colours below are for an
// open one, where they set neighbouring segments apart.
constexpr Colour segment_closed{255, 255, 0, 127};
constexpr Colour segment_flash{255, 0, 0, 255};
constexpr Colour segment_even{200, 200, 200, 127};
constexpr Colour segment_odd{255, 255, 255, 127};
constexpr Colour axis_colour{0, 0, 0, 255};
constexpr Colour marker_on{255, 255, 0, 255};
constexpr Colour marker_off{0, 0, 0, 255};
constexpr Colour probe_colour{0, 255, 255, 255};
constexpr Colour title_colour{255, 255, 0, 255};
constexpr Colour closed_text{255, 255, 255, 255};
constexpr Colour open_text{0, 255, 255, 255};
constexpr Colour point_text{255, 255, 0, 255};
// Room for two names that run on through the record's texts, and for any float's
// fixed-point text.
constexpr uint32_t text_bytes = 256;

// A view of a curve in guest memory. The count is copied once, while the coordinates are read
// afresh at each call. A point is two floats, x then y, 8 bytes in all: point 3 has its x 24 bytes
// into the array and its y at 28. The index is not checked here, so callers keep it within 0 to
// count - 1.
struct Curve {
    uint32_t address;
    int32_t count;
    float x(int32_t i, uint8_t* rdram) const {
        return game::kit::guest_f32(rdram, address + graph::points + 8 * static_cast<uint32_t>(i));
    }
    float y(int32_t i, uint8_t* rdram) const {
        return game::kit::guest_f32(rdram, address + graph::points + 8 * static_cast<uint32_t>(i) + 4);
    }
};

/// The pixel place of a value on the graph.
int32_t pixel(float value, float scale) {
    // The fraction is dropped and not rounded: 3.9 gives 3 and -3.9 gives -3.
    return truncate_to_word(value * scale);
}

// Edges go in as x0, x1, y0, y1 with the last pixel included, so the whole width is 0 to w - 1.
void set_viewport(uint8_t* rdram, trelic_context* ctx, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    neighbours.call(
        rdram, ctx, state::graphics_manager, gmgr_slot::push_viewport,
        {static_cast<uint32_t>(x0), static_cast<uint32_t>(x1), static_cast<uint32_t>(y0), static_cast<uint32_t>(y1)});
}

/// An orthographic projection and an identity view.
void set_projection(uint8_t* rdram, trelic_context* ctx, float left, float right, float bottom, float top) {
    // The matrix routines take a guest address, so the matrix has to live on the guest's stack;
    // the frame holds that space until the function ends.
    game::kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t matrix = frame.reserve(matrix_bytes, 8);
    // The four edges are floats, so the call is built argument by argument instead of from a list
    // of words.
    GuestCall ortho(rdram, ctx);
    ortho.word(matrix).single(left).single(right).single(bottom).single(top);
    neighbours.call(ortho, state::float_matrices, fmtx_slot::ortho_2d);
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::set_projection, {matrix});
    // The same buffer now becomes the view matrix. The projection has to be handed over before
    // this line overwrites it.
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::identity, {matrix});
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::set_view, {matrix});
}

// Leaves one pushed render state behind, which the caller pops once its shapes are drawn.
void push_render_mode(uint8_t* rdram, trelic_context* ctx) {
    neighbours.call(rdram, ctx, state::render_state, stat_slot::push);
    neighbours.call(rdram, ctx, state::render_state, stat_slot::set_flags, {set_mode_bits});
    neighbours.call(rdram, ctx, state::render_state, stat_slot::clear_flags, {cleared_mode_bits});
}

void fill_box(uint8_t* rdram, trelic_context* ctx, Point low, Point high, Colour colour) {
    // The corners run round the box, so that neighbours in the list share a side. Swapping two of
    // them would make the outline cross itself.
    fill_polygon(rdram, ctx, {low, Point{high.x, low.y}, high, Point{low.x, high.y}}, colour);
}

/// The texts of the panel, queued with FONT.
class Texts {
public:
    // One guest buffer serves all the texts, so each formatted text has to be printed before the
    // next is formatted. The frame member keeps the buffer reserved for as long as the object
    // lives.
    Texts(uint8_t* rdram, trelic_context* ctx) : rdram_(rdram), ctx_(ctx), frame_(ctx, text_bytes) {
        buffer_ = frame_.reserve(text_bytes, 8);
        line_height_ = static_cast<int32_t>(neighbours.call(rdram, ctx, state::font, font_slot::get_line_height).v0);
    }
    int32_t line_height() const { return line_height_; }
    void colour(Colour c) { neighbours.call(rdram_, ctx_, state::font, font_slot::set_colour, {c.r, c.g, c.b, c.a}); }
    /// Formats a value with a module format; the text's width.
    int32_t value(uint32_t format, float v) {
        // A float passed through a variadic C call is promoted to double, so the value has to be
        // laid out as a double for the format to read it correctly.
        GuestCall call(rdram_, ctx_, GuestCall::Prototype::variadic);
        call.word(buffer_).word(module.address_of(format)).double_precision(static_cast<double>(v));
        neighbours.call(call, state::strings, strg_slot::print);
        return width();
    }
    /// Formats two strings with a module format; the text's width.
    int32_t names(uint32_t format, uint32_t first, uint32_t second) {
        neighbours.call(rdram_, ctx_, state::strings, strg_slot::print,
                        {buffer_, module.address_of(format), first, second});
        return width();
    }
    void print(int32_t x, int32_t y) {
        // Prints whatever value() or names() formatted last.
        neighbours.call(rdram_, ctx_, state::font, font_slot::print,
                        {static_cast<uint32_t>(x), static_cast<uint32_t>(y), buffer_});
    }

private:
    int32_t width() {
        // Measures the buffer's current text, so it must follow the formatting. Callers need the
        // result to centre or right-align before they print.
        return static_cast<int32_t>(
            neighbours.call(rdram_, ctx_, state::font, font_slot::get_text_width, {buffer_}).v0);
    }
    uint8_t* rdram_;
    trelic_context* ctx_;
    game::kit::GuestStackFrame frame_;
    uint32_t buffer_ = 0;
    int32_t line_height_ = 0;
};

// A closed editor shows its names at the top; an open one shows the selected point's coordinates
// there instead, if there is one. The probe's x and y stand at the bottom in both cases. probe_y
// must already be up to date when this runs.
void draw_texts(uint8_t* rdram, trelic_context* ctx, const GuestRecord& editor, const Curve& curve, bool open,
                bool point_selected) {
    const int32_t x0 = editor.s16(curve_editor::x0);
    const int32_t x1 = editor.s16(curve_editor::x1);
    const int32_t y0 = editor.s16(curve_editor::y0);
    const int32_t y1 = editor.s16(curve_editor::y1);
    Texts texts(rdram, ctx);
    const int32_t lh = texts.line_height();
    if (!open) {
        texts.colour(title_colour);
        const int32_t width = texts.names(state::curve_names_format, editor.address() + curve_editor::first_name,
                                          editor.address() + curve_editor::second_name);
        // Half of the space left over goes before the text: with x0 = 20, x1 = 220 and a width of
        // 80 it starts at 80 and ends at 160. A text wider than the panel starts left of x0 and
        // overhangs both sides equally.
        texts.print(x0 + (x1 - x0 - width) / 2, y1 - lh - 2);
    }
    texts.colour(open ? open_text : closed_text);
    texts.value(state::curve_probe_x_format, editor.f32(curve_editor::probe_x));
    texts.print(x0 + 4, y0 - 2);
    int32_t width = texts.value(state::curve_probe_y_format, editor.f32(curve_editor::probe_y));
    // Right-aligned, ending 4 pixels short of x1: with x1 = 220 and a width of 50 it starts at
    // 166.
    texts.print(x1 - width - 4, y0 - 2);
    if (open && point_selected) {
        // point_selected has already checked this index against the curve's count, so it can be
        // used to read the point.
        const int32_t selected = editor.s16(curve_editor::selected);
        texts.colour(point_text);
        texts.value(state::curve_point_x_format, curve.x(selected, rdram));
        texts.print(x0 + 4, y1 - 2 * lh);
        width = texts.value(state::curve_point_y_format, curve.y(selected, rdram));
        texts.print(x1 - width - 4, y1 - 2 * lh);
    }
}

} // namespace

// The graph's scale puts the curve's x span across the panel and its y range up it; a
// nearly flat curve's range is widened first so that it does not fill the panel. The
// red flash lasts a number of segments, not of frames.
TRELIC_FUNC void qzGuiDrawCurveEditor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord editor(rdram, Arguments(rdram, ctx).word(0));
    const GuestRecord cells = module.cells(rdram);
    const uint32_t curve = editor.u32(curve_editor::curve);
    // Leaves before any viewport, projection or render mode has changed, so there is nothing to
    // restore.
    if (curve == 0) {
        return;
    }
    const Curve points{curve, game::kit::guest_s32(rdram, curve + graph::count)};
    // A bound variable overrides the stored probe place at each draw, so the diamond follows the
    // game's value even if the game changed it since the last update.
    if (const uint32_t variable = editor.u32(curve_editor::probe_variable); variable != 0) {
        editor.set_f32(curve_editor::probe_x, game::kit::guest_f32(rdram, variable));
    }
    const int32_t w = screen_width(rdram, ctx);
    const int32_t h = screen_height(rdram, ctx);
    const int32_t x0 = editor.s16(curve_editor::x0);
    const int32_t x1 = editor.s16(curve_editor::x1);
    const int32_t y0 = editor.s16(curve_editor::y0);
    const int32_t y1 = editor.s16(curve_editor::y1);

    // The backdrop reaches 2 pixels beyond the panel on each side, so it is drawn in whole-screen
    // coordinates before the panel's own viewport is set.
    set_viewport(rdram, ctx, 0, w - 1, 0, h - 1);
    set_projection(rdram, ctx, 0.0f, static_cast<float>(w - 1), 0.0f, static_cast<float>(h - 1));
    push_render_mode(rdram, ctx);
    fill_polygon(rdram, ctx,
                 {Point{x0 - 2, y0 - 2}, Point{x1 + 2, y0 - 2}, Point{x1 + 2, y1 + 2}, Point{x0 - 2, y1 + 2}},
                 backdrop);
    neighbours.call(rdram, ctx, state::render_state, stat_slot::pop);

    const int32_t count = points.count;
    const float x_first = points.x(0, rdram);
    const float x_last = points.x(count - 1, rdram);
    // The span comes from the end points alone, which relies on the points being in x order. The
    // editor's input keeps to this by holding a moved point between its neighbours.
    const float x_span = x_last - x_first;
    // The scan can only lower y_min and raise y_max, so the two start cells count towards the
    // range as if they were values of the curve.
    float y_min = cells.f32(state::curve_draw_y_min_start);
    float y_max = cells.f32(state::curve_draw_y_max_start);
    for (int32_t i = 0; i < count; ++i) {
        const float y = points.y(i, rdram);
        if (y < y_min) {
            y_min = y;
        }
        if (y > y_max) {
            y_max = y;
        }
    }
    if (std::fabs(y_max - y_min) < least_y_range) {
        // The pad is a share of the x span, not of the y range, and is added at both ends: a pad
        // of 5 turns 1 to 2 into -4 to 7. A level curve has a range of 0, and sy below divides by
        // the range.
        const float pad = cells.f32(state::curve_pad_factor) * x_span;
        y_min -= pad;
        y_max += pad;
    }
    const auto panel_width = static_cast<float>(x1 - x0);
    const auto panel_height = static_cast<float>(y1 - y0);
    // Scaling alone, with no offset: a panel 200 wide and a span of 4 give sx = 50, so x = 3 lies
    // at 150. The projection takes up the offset of the curve's start.
    const float sx = panel_width / x_span;
    const float sy = panel_height / (y_max - y_min);
    const float c = cells.f32(state::curve_marker_size);
    // The margin is a share of the panel on each side, twice the marker size c. The diamond
    // reaches c from its centre, so it still fits when the probe stands at either end of the
    // curve.
    const float margin = 2.0f * c;

    set_viewport(rdram, ctx, x0, x1, y0, y1);
    // For example, with sx = 50, a curve from x = 1 to 5, a panel 200 wide and a margin of 0.04,
    // the view runs from 42 to 258: the scaled ends 50 and 250, widened by 8 each.
    set_projection(rdram, ctx, x_first * sx - margin * panel_width, x_last * sx + margin * panel_width,
                   y_min * sy - margin * panel_height, y_max * sy + margin * panel_height);
    push_render_mode(rdram, ctx);

    const bool open = editor.s16(curve_editor::state) == editor_state::open;
    // Each segment joins two neighbouring points, so n points give n - 1 segments, and a single
    // point gives none.
    for (int32_t i = 0; i + 1 < count; ++i) {
        Colour colour = segment_closed;
        if (open && editor.s16(curve_editor::flash_steps) >= 1) {
            // QUIRK: the flash counts segments, not frames, so a long curve shortens it.
            colour = segment_flash;
            // The count is stored back in the editor, so the flash carries over to the next draw.
            // The update sets it to 60: a curve of 21 points has 20 segments and stays red for 3
            // draws.
            set_s16(editor, curve_editor::flash_steps, editor.s16(curve_editor::flash_steps) - 1);
        } else if (open) {
            colour = i % 2 == 0 ? segment_even : segment_odd;
        }
        const int32_t xa = pixel(points.x(i, rdram), sx);
        // Worked out exactly as the next segment's left edge will be, so neighbouring segments
        // meet without a gap or an overlap.
        const int32_t xb = pixel(points.x(i + 1, rdram), sx);
        fill_polygon(rdram, ctx,
                     {Point{xa, 0}, Point{xb, 0}, Point{xb, pixel(points.y(i + 1, rdram), sy)},
                      Point{xa, pixel(points.y(i, rdram), sy)}},
                     colour);
    }
    // The axes lie at the curve's real x = 0 and y = 0, each 2 units thick. For a curve that
    // starts well above x = 0 the upright axis falls outside the view.
    fill_box(rdram, ctx, Point{-1, pixel(y_min, sy)}, Point{1, pixel(y_max, sy)}, axis_colour);
    fill_box(rdram, ctx, Point{pixel(x_first, sx), -1}, Point{pixel(x_last, sx), 1}, axis_colour);

    const int32_t selected = editor.s16(curve_editor::selected);
    // A selection of -1 means none. The upper test also covers a selection left over from when the
    // curve had more points.
    const bool point_selected = selected >= 0 && selected < count;
    if (point_selected) {
        // Flips at each draw that has a selected point, so the marker alternates between yellow
        // and black. The cell belongs to the module, not to the editor, so all editors share it.
        const int32_t blink = cells.s32(state::marker_blink) == 0 ? 1 : 0;
        cells.set_s32(state::marker_blink, blink);
        const float px = points.x(selected, rdram) * sx;
        const float py = points.y(selected, rdram) * sy;
        // Half of c each way makes the box c of the panel wide and c of it high. The corners are
        // truncated only after this offset is applied.
        const float hx = c / 2.0f * panel_width;
        const float hy = c / 2.0f * panel_height;
        fill_box(rdram, ctx, Point{truncate_to_word(px - hx), truncate_to_word(py - hy)},
                 Point{truncate_to_word(px + hx), truncate_to_word(py + hy)}, blink == 1 ? marker_on : marker_off);
    }

    GuestCall evaluate(rdram, ctx);
    evaluate.word(curve).single(editor.f32(curve_editor::probe_x));
    // Stored before the diamond and draw_texts read it, so the shape and the printed value both
    // belong to the probe_x of this draw.
    editor.set_f32(curve_editor::probe_y, neighbours.call(evaluate, state::curves, grph_slot::eval).f0);
    {
        // A diamond: its left, bottom, right and top corners.
        const float px = editor.f32(curve_editor::probe_x) * sx;
        const float py = editor.f32(curve_editor::probe_y) * sy;
        // Twice the reach of the selection box, so the diamond still shows around it when both
        // stand on the same point.
        const float hx = c * panel_width;
        const float hy = c * panel_height;
        const auto at = [](float x, float y) { return Point{truncate_to_word(x), truncate_to_word(y)}; };
        fill_polygon(rdram, ctx, {at(px - hx, py), at(px, py - hy), at(px + hx, py), at(px, py + hy)}, probe_colour);
    }

    draw_texts(rdram, ctx, editor, points, open, point_selected);

    // Ends the second pushed render mode; the backdrop's was popped before the chart began.
    neighbours.call(rdram, ctx, state::render_state, stat_slot::pop);
    set_viewport(rdram, ctx, 0, w - 1, 0, h - 1);
    // Not the projection used for the backdrop: this one runs from half a unit below zero to half
    // a unit past w and h, and it is what later toolkit drawing finds in place.
    set_projection(rdram, ctx, -0.5f, static_cast<float>(w) + 0.5f, -0.5f, static_cast<float>(h) + 0.5f);
}

} // namespace gui_toolkit_curve_editor_drawing_cpp
