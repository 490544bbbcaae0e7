// The main menu's three slider callbacks, which chain into one another: the camera mode
// offers the modes of its group (1..4 flying, 7..8 riding the track) and starts riding at
// the track's start; the mode drops the selection, resets the edit values and gives the
// selection slider the chosen list's range; the selection loads the selected item's values
// into the edit values, brings the camera to it and rebuilds the panel.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "game/dev_tools/track_object_editor.h"
#include "game/dev_tools/track_object_editor_rows.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/formatted_output.h"
#include "game/tracks/track_data.h"
#include "qev/translated_function.h"
#include "trelic/abi.h"

namespace game::dev_tools::track_object_editor::mode_switch {

// The index comes back unchanged, so a caller can switch on the result directly. Both callers in
// these files reject an index past the table before they get here, which leaves the error report
// for a caller that forgets to. `table` only serves to name the routine and the jump in that
// report.
uint32_t case_of(const Table& table, uint32_t index) {
    if (index >= entries) {
        char name[24];
        // The name is 9 characters plus 8 hex digits, 17 in all, and fits the 24 bytes with its
        // terminator. A routine offset of 0x1A0 gives func_ted_004001A0.
        std::snprintf(name, sizeof(name), "func_ted_%08X", 0x00400000u + table.routine);
        ::switch_error(name, module.address_of(table.jump), module.address_of(table.table));
    }
    return index;
}

} // namespace game::dev_tools::track_object_editor::mode_switch

namespace track_object_editor_modes_cpp {

using namespace game::dev_tools::track_object_editor;
namespace kit = game::kit;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace tdta_slot = game::tracks::track_data::slot;

/// The module text at `text`, formatted without arguments into `buffer`.
void format(uint8_t* rdram, trelic_context* ctx, uint32_t buffer, uint32_t text) {
    // The text itself is the format string and no values follow it, so it must not contain a
    // conversion such as %d. The callers reserve label_bytes for the result, which has to hold the
    // text and its terminator.
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(buffer)
        .word(module.address_of(text))
        .call(game::main_segment::c_library::sprintf_address);
}

// `text` is a guest address, here a label that the calling callback formatted into its own stack
// frame.
void set_slider_label(uint8_t* rdram, trelic_context* ctx, uint32_t slider, uint32_t text) {
    kit::call_module_slot(rdram, ctx, slot_words::gui_toolkit, ugui_slot::set_slider_name, {slider, text});
}

// Turns an offset within the editor state into a guest address, for calls that take a pointer to
// the field instead of its value.
uint32_t field(uint32_t offset) {
    return module.address_of(state::editor + offset);
}

// `s` has to be the record at state::editor, as the offsets count from there. The values match
// what the entry sets. The mode change uses them for its reset and the selection callback uses
// them when no marker is selected.
void marker_defaults(const kit::GuestRecord& s) {
    s.set_s32(editor::marker_flag, 0);
    for (const uint32_t f : {editor::marker_red, editor::marker_green, editor::marker_blue, editor::marker_scale}) {
        s.set_f32(f, 1.0f);
    }
    for (const uint32_t f : {editor::marker_param_0, editor::marker_param_1, editor::marker_param_2}) {
        s.set_f32(f, 0.0f);
    }
}

/// The display object of item `index` of a list (-1 none).
int32_t handle_of(uint8_t* rdram, const ObjectList& list, int32_t index) {
    // The array's address is read from its cell on each call and `index` is not checked, so it has
    // to be 0 or more and inside the list. Handles are 4 bytes each: item 3 lies 12 bytes in.
    return kit::guest_s32(rdram, module.cells(rdram).u32(list.handles) + 4 * static_cast<uint32_t>(index));
}

// A selection of -1 must be filtered out before this call: cast to unsigned, it would wrap to the
// address one record before the array.
uint32_t record_of(uint8_t* rdram, const ObjectList& list, int32_t index) {
    return module.cells(rdram).u32(list.records) + list.record_bytes * static_cast<uint32_t>(index);
}

// The camera is aimed through the item's display object, not through its record. The handle is
// passed on unchecked, so the callee also receives the -1 of an item that has no object.
void focus(uint8_t* rdram, trelic_context* ctx, const ObjectList& list, int32_t index) {
    module.call(rdram, ctx, tedt_focusCamera_offset, {static_cast<uint32_t>(handle_of(rdram, list, index))});
}

/// A kind edit value from the selected pickup's kind word, or 0 with none selected.
void select_pickup(uint8_t* rdram, trelic_context* ctx, const ObjectList& list, uint32_t kind_field, int32_t s) {
    // The local `state` does not get in the way of state::editor in its own initialiser, because a
    // name before :: is looked up among namespaces and types, not variables.
    const kit::GuestRecord state = module.record(rdram, state::editor);
    // Returning here keeps the -1 away from record_of and leaves the camera where it is.
    if (s < 0) {
        state.set_s32(kind_field, 0);
        return;
    }
    // A pickup's kind is a whole word in its record, unlike a prop's, which is a single byte.
    state.set_s32(kind_field, kit::guest_s32(rdram, record_of(rdram, list, s) + pickup::kind));
    focus(rdram, ctx, list, s);
}

/// A mode's name and the editor:: offset of its list's count (0: the track pages list nothing).
struct ModeList {
    // A 0 here makes the mode callback stop before it touches the label, the slider or the panel.
    uint32_t text; // 0 for modes 5 and 6
    // Offset 0 is free to mean "no list" because the editor state begins with the camera's
    // position, so no count can lie there.
    uint32_t count;
};
// `index` is the mode less 1, so mode 1 (markers) is case 0 and mode 7 is case 6.
ModeList mode_list(uint32_t index) {
    switch (mode_switch::case_of(mode_switch::mode_changed, index)) {
    case 0: return {mode_texts::markers, editor::marker_count};
    case 1: return {mode_texts::props, editor::prop_count};
    case 2: return {mode_texts::power_ups, editor::power_up_count};
    case 3: return {mode_texts::letters, editor::letter_count};
    case 6: return {mode_texts::track_page_7, 0};
    case 7: return {mode_texts::track_page_8, 0};
    default: return {0, 0};
    }
}

// The callback acts on the camera mode already stored in the editor state; its argument is only
// the slider to relabel. It picks the first mode of the group and then runs tedt_onModeChanged,
// which in turn runs tedt_onSelectionChanged, so one change refreshes the whole chain.
TRELIC_FUNC void tedt_onCameraModeChanged(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t camera_slider = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord cells = module.cells(rdram);
    const kit::GuestRecord s = module.record(rdram, state::editor);
    // Without a track the camera cannot ride: the slider and the mode go back to flying.
    if (kit::guest_word(rdram, slot_words::track_data) == 0) {
        // The slider shows a float while the state holds an integer. Both are written so that what
        // is displayed and what the code below tests agree.
        kit::guest_put_f32(rdram, camera_slider + game::engine::gui_toolkit::slider::shown_value, 0.0f);
        s.set_s32(editor::camera_mode, camera_mode::free);
    }

    // One frame holds both the label and a 16-byte scratch vector. Its size has to cover the two
    // reservations below, so a further buffer needs a larger frame.
    kit::GuestStackFrame frame(ctx, mode_texts::label_bytes + 16);
    const uint32_t text = frame.reserve(mode_texts::label_bytes);
    const uint32_t scratch = frame.reserve(16);
    // The cell is 0 while there is no mode slider. The mode is still set then, and only the range
    // is skipped.
    const uint32_t mode_slider = cells.u32(state::mode_slider);
    // The slider covers 0..1; any other value written there flies too.
    if (s.s32(editor::camera_mode) == camera_mode::track) {
        // The order matters: init_pos resets the locator, and the next two calls take that locator
        // to fill the editor's position, yaw and pitch. `scratch` is an output that
        // cursor_to_world is given room for and nothing reads afterwards.
        const uint32_t locator = field(editor::track_locator);
        kit::call_module_slot(rdram, ctx, slot_words::track_data, tdta_slot::init_pos, {locator});
        kit::call_module_slot(rdram, ctx, slot_words::track_data, tdta_slot::cursor_to_world,
                              {scratch, locator, field(editor::position), 0});
        kit::call_module_slot(rdram, ctx, slot_words::track_data, tdta_slot::smooth_heading,
                              {locator, field(editor::yaw), field(editor::pitch)});
        format(rdram, ctx, text, mode_texts::track_camera);
        // The mode has to be stored before tedt_onModeChanged runs, because that callback reads it
        // from the editor state and not from its argument.
        s.set_s32(editor::mode, mode::track_page_7);
        if (mode_slider != 0) {
            rows::set_range(rdram, ctx, mode_slider, 7.0f, 8.0f, 7.0f, editor::mode);
        }
    } else {
        // Position, yaw and pitch are left alone, so flying starts from wherever the camera was,
        // including the point where a ride ended.
        format(rdram, ctx, text, mode_texts::free_camera);
        s.set_s32(editor::mode, mode::markers);
        if (mode_slider != 0) {
            rows::set_range(rdram, ctx, mode_slider, 1.0f, 4.0f, 1.0f, editor::mode);
        }
    }
    // A mode slider of 0 is acceptable here, since the callback tests it before setting the label.
    module.call(rdram, ctx, tedt_onModeChanged_offset, {mode_slider});
    set_slider_label(rdram, ctx, camera_slider, text);
}

// The resets come first, so they happen for every mode value, even one that has no list or page.
// The rest runs in order: count, slider range, selection callback, label.
TRELIC_FUNC void tedt_onModeChanged(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t slider = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.record(rdram, state::editor);
    marker_defaults(s);
    for (const uint32_t f : {editor::prop_kind, editor::power_up_kind, editor::letter_kind}) {
        s.set_s32(f, 0);
    }
    // With the selection at -1 before the selection callback runs, that callback takes its "none
    // selected" branches: it reads no record and does not move the camera.
    s.set_s32(editor::selected, -1);

    // The unsigned cast lets one comparison catch both ends: mode 0 becomes 0xFFFFFFFF and fails
    // the same test as a mode that is too large. Modes 5 and 6 are indexes 4 and 5.
    const uint32_t index = static_cast<uint32_t>(s.s32(editor::mode) - 1);
    if (index >= mode_switch::entries || index == 4 || index == 5) {
        return;
    }
    const ModeList list = mode_list(index);
    if (list.text == 0) {
        return;
    }
    const uint32_t text = list.text;
    // Counts are single bytes in the editor state, so a list is limited to 255 items here.
    const int32_t count = list.count == 0 ? 0 : s.u8(list.count);
    s.set_s32(editor::item_count, count);

    kit::GuestStackFrame frame(ctx, mode_texts::label_bytes);
    const uint32_t label = frame.reserve(mode_texts::label_bytes);
    format(rdram, ctx, label, text);
    const uint32_t selection_slider = module.cells(rdram).u32(state::selection_slider);
    if (selection_slider != 0) {
        // -1 is the "none" position at the low end. A list of 5 items gives the range -1..4, and
        // an empty one gives -1..-1, which leaves only "none" to choose.
        rows::set_range(rdram, ctx, selection_slider, -1.0f, static_cast<float>(count) - 1.0f,
                        static_cast<float>(s.s32(editor::selected)), editor::selected);
    }
    // This runs even without a selection slider, because the panel must still be rebuilt for the
    // new mode. The callee does not read its argument, so a 0 does no harm.
    module.call(rdram, ctx, tedt_onSelectionChanged_offset, {selection_slider});
    if (slider != 0) {
        set_slider_label(rdram, ctx, slider, label);
    }
}

// Everything comes from the mode and the selection in the editor state. In each case the edit
// values are loaded before the panel is built, also when nothing is selected.
TRELIC_FUNC void tedt_onSelectionChanged(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.record(rdram, state::editor);
    const uint32_t index = static_cast<uint32_t>(s.s32(editor::mode) - 1);
    if (index >= mode_switch::entries || index == 4 || index == 5) {
        return;
    }
    // The selection is not compared with the list's count here. It relies on the slider's range,
    // which ends at count - 1, so code that sets it directly has to keep it below the count.
    const int32_t selected = s.s32(editor::selected);
    switch (mode_switch::case_of(mode_switch::selection_changed, index)) {
    case 0:
        if (selected < 0) {
            marker_defaults(s);
        } else {
            const kit::GuestRecord r(rdram, record_of(rdram, markers, selected));
            s.set_f32(editor::marker_red, r.f32(marker::colour));
            s.set_f32(editor::marker_green, r.f32(marker::colour + 4));
            s.set_f32(editor::marker_blue, r.f32(marker::colour + 8));
            s.set_f32(editor::marker_scale, r.f32(marker::scale));
            // The flag is one byte in the marker's record but a full word in the edit values.
            s.set_s32(editor::marker_flag, r.u8(marker::flag));
            s.set_f32(editor::marker_param_0, r.f32(marker::params));
            s.set_f32(editor::marker_param_1, r.f32(marker::params + 4));
            s.set_f32(editor::marker_param_2, r.f32(marker::params + 8));
            focus(rdram, ctx, markers, selected);
        }
        module.call(rdram, ctx, tedt_buildMarkerPanel_offset);
        break;
    case 1:
        if (selected < 0) {
            s.set_s32(editor::prop_kind, 0);
        } else {
            s.set_s32(editor::prop_kind, kit::guest_u8(rdram, record_of(rdram, props, selected) + prop::kind));
            focus(rdram, ctx, props, selected);
        }
        module.call(rdram, ctx, tedt_buildPropPanel_offset);
        break;
    case 2:
        select_pickup(rdram, ctx, power_ups, editor::power_up_kind, selected);
        module.call(rdram, ctx, tedt_buildPowerUpPanel_offset);
        break;
    case 3:
        select_pickup(rdram, ctx, letters, editor::letter_kind, selected);
        module.call(rdram, ctx, tedt_buildLetterPanel_offset);
        break;
    // The track pages have no list, so the selection is ignored and only the page is built.
    case 6: module.call(rdram, ctx, tedt_buildPanel7_offset); break;
    case 7: module.call(rdram, ctx, tedt_buildPanel8_offset); break;
    default: break;
    }
}

} // namespace track_object_editor_modes_cpp
