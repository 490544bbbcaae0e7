// The curve editor's set-up and its frame update: the curve and the probe's travel, the
// callback and options, and the pad's edits of an open editor. The stick slides the
// probe; with Z held the C buttons pick, insert and delete points once a press,
// without it they move the selected point every frame they are held.
#include <bit>
#include <cmath>

#include "game/engine/ui/gui_toolkit.h"
#include "game/engine/ui/gui_toolkit_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace gui_toolkit_curve_editor_input_cpp {

using namespace game::engine::gui_toolkit;
using game::kit::Arguments;
using game::kit::GuestRecord;

namespace {

namespace graph = game::engine::curves::graph;

constexpr int16_t flash_length = 60;
constexpr float max_y_step = 10.0f;

/// Option keys of qzGuiSetCurveEditorOptions.
constexpr uint32_t option_end = 0;
constexpr uint32_t option_probe_by_stick = 1;

uint32_t point_x(uint32_t curve, int32_t index) {
    return curve + graph::points + 8 * static_cast<uint32_t>(index);
}
uint32_t point_y(uint32_t curve, int32_t index) {
    return point_x(curve, index) + 4;
}

bool held(uint8_t* rdram, trelic_context* ctx, uint8_t port, uint32_t mask) {
    return neighbours.call(rdram, ctx, state::controller, cont_slot::is_held, {port, mask}).v0 != 0;
}

/// Z held: the C buttons, in this order, each once a press. The answer is the new selection.
int32_t pick_or_change_points(uint8_t* rdram, trelic_context* ctx, uint8_t port, uint32_t curve, int32_t selected) {
    const int32_t count = game::kit::guest_s32(rdram, curve + graph::count);
    if (button_pressed(rdram, ctx, port, pad::c_left)) {
        selected -= 1;
        if (selected < 0) {
            selected = count - 1;
        }
    }
    if (button_pressed(rdram, ctx, port, pad::c_right)) {
        selected += 1;
        if (selected >= count) {
            selected = 0;
        }
    }
    if (button_pressed(rdram, ctx, port, pad::c_up)) {
        selected = static_cast<int32_t>(
            neighbours
                .call(rdram, ctx, state::curves, grph_slot::insert_point, {curve, static_cast<uint32_t>(selected)})
                .v0);
    }
    if (button_pressed(rdram, ctx, port, pad::c_down)) {
        selected = static_cast<int32_t>(
            neighbours
                .call(rdram, ctx, state::curves, grph_slot::delete_point, {curve, static_cast<uint32_t>(selected)})
                .v0);
    }
    return selected;
}

/// Z not held: the held C buttons move the selected point, sideways by a share of the
/// curve's x span a frame (kept between its neighbours), up and down by a share of its y
/// span a second.
void move_point(uint8_t* rdram, trelic_context* ctx, uint8_t port, uint32_t curve, int32_t selected, float dt) {
    const GuestRecord cells = module.cells(rdram);
    const int32_t count = game::kit::guest_s32(rdram, curve + graph::count);
    const float x_span =
        game::kit::guest_f32(rdram, point_x(curve, count - 1)) - game::kit::guest_f32(rdram, point_x(curve, 0));
    const uint32_t x = point_x(curve, selected);
    if (held(rdram, ctx, port, pad::c_left)) {
        float moved = game::kit::guest_f32(rdram, x) - cells.f32(state::curve_left_step) * x_span;
        if (selected != 0) {
            const float previous = game::kit::guest_f32(rdram, point_x(curve, selected - 1));
            if (moved < previous) {
                moved = previous;
            }
        }
        game::kit::guest_put_f32(rdram, x, moved);
    }
    if (held(rdram, ctx, port, pad::c_right)) {
        float moved = game::kit::guest_f32(rdram, x) + cells.f32(state::curve_right_step) * x_span;
        if (selected != count - 1) {
            const float next = game::kit::guest_f32(rdram, point_x(curve, selected + 1));
            if (moved > next) {
                moved = next;
            }
        }
        game::kit::guest_put_f32(rdram, x, moved);
    }

    float y_min = cells.f32(state::curve_edit_y_min_start);
    float y_max = cells.f32(state::curve_edit_y_max_start);
    for (int32_t i = 0; i < count; ++i) {
        const float y = game::kit::guest_f32(rdram, point_y(curve, i));
        if (y < y_min) {
            y_min = y;
        }
        if (y > y_max) {
            y_max = y;
        }
    }
    float step = cells.f32(state::curve_y_step_factor) * (y_max - y_min) * dt;
    if (step < cells.f32(state::curve_min_y_step)) {
        step = cells.f32(state::curve_min_y_step);
    }
    if (step > max_y_step) {
        step = max_y_step;
    }
    const uint32_t y = point_y(curve, selected);
    if (held(rdram, ctx, port, pad::c_down)) {
        game::kit::guest_put_f32(rdram, y, game::kit::guest_f32(rdram, y) - step);
    }
    if (held(rdram, ctx, port, pad::c_up)) {
        game::kit::guest_put_f32(rdram, y, game::kit::guest_f32(rdram, y) + step);
    }
}

} // namespace

// The value-axis ends stay as they are.
TRELIC_FUNC void qzGuiCurveConfigure(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord editor(rdram, args.word(0));
    const uint32_t variable = args.word(5);
    editor.set_u32(curve_editor::curve, args.word(1));
    editor.set_u32(curve_editor::probe_min, args.word(2));
    editor.set_u32(curve_editor::probe_max, args.word(3));
    editor.set_u32(curve_editor::probe_variable, variable);
    editor.set_f32(curve_editor::probe_x,
                   variable != 0 ? game::kit::guest_f32(rdram, variable) : std::bit_cast<float>(args.word(4)));
}

TRELIC_FUNC void qzGuiCurveSetCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    GuestRecord(rdram, args.word(0)).set_u32(curve_editor::on_change, args.word(1));
}

// (key, value) pairs after the editor; a key it does not know ends the list like 0.
TRELIC_FUNC void qzGuiSetCurveEditorOptions(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord editor(rdram, args.word(0));
    for (int pair = 0;; ++pair) {
        const uint32_t key = args.word(1 + 2 * pair);
        if (key != option_probe_by_stick) {
            return; // option_end, or a key it does not know
        }
        editor.set_u16(curve_editor::probe_by_stick, static_cast<uint16_t>(args.word(2 + 2 * pair)));
    }
}

// An editor without a curve counts as closed. Start checks the curve (grph clamps its
// count) and sets off the draw's red flash.
TRELIC_FUNC void qzGuiUpdateCurveEditor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord editor(rdram, args.word(0));
    const uint8_t port = static_cast<uint8_t>(args.word(1));
    const float stick = std::bit_cast<float>(args.word(2));
    const uint32_t curve = editor.u32(curve_editor::curve);
    if (curve == 0 || editor.s16(curve_editor::state) != editor_state::open) {
        set_s16(editor, curve_editor::selected, -1);
        return;
    }
    if (button_pressed(rdram, ctx, port, pad::start)) {
        neighbours.call(rdram, ctx, state::curves, grph_slot::clamp_count,
                        {editor.address() + curve_editor::title, curve});
        editor.set_u16(curve_editor::flash_steps, flash_length);
    }

    const float dt = frame_time(rdram, ctx);
    const uint32_t variable = editor.u32(curve_editor::probe_variable);
    if (variable != 0) {
        editor.set_f32(curve_editor::probe_x, game::kit::guest_f32(rdram, variable));
    }
    if (editor.s16(curve_editor::probe_by_stick) != 0) {
        const float lower = editor.f32(curve_editor::probe_min);
        const float upper = editor.f32(curve_editor::probe_max);
        float probe =
            editor.f32(curve_editor::probe_x) + stick * std::fabs(stick) * 0.5f * ((upper - lower) * 0.5f) * dt;
        if (probe < lower) {
            probe = lower;
        } else if (probe > upper) {
            probe = upper;
        }
        editor.set_f32(curve_editor::probe_x, probe);
    }
    if (variable != 0) {
        game::kit::guest_put_f32(rdram, variable, editor.f32(curve_editor::probe_x));
    }

    int32_t selected = editor.s16(curve_editor::selected);
    if (held(rdram, ctx, port, pad::z_trigger)) {
        selected = pick_or_change_points(rdram, ctx, port, curve, selected);
        set_s16(editor, curve_editor::selected, selected);
        if (selected == -1) {
            return;
        }
    } else if (selected >= 0 && selected < game::kit::guest_s32(rdram, curve + graph::count)) {
        // MENDED: the point was moved whatever the selection, so a selection outside the
        // curve (an empty curve, or one shortened while open) wrote floats beside it.
        move_point(rdram, ctx, port, curve, selected, dt);
    }
    if (const uint32_t callback = editor.u32(curve_editor::on_change); callback != 0) {
        game::kit::GuestCall::call_with_words(rdram, ctx, callback, {editor.address()});
    }
}

} // namespace gui_toolkit_curve_editor_input_cpp
