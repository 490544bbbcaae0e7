// The panels' slider callbacks: the toolkit has written the slider's value into its edit
// value; the setters copy it into the selected item, and the label callbacks also name the
// chosen kind or flag in the slider's label. The item's display callback shows the change
// at its next draw.
#include <cstdint>
#include <iterator>

#include "game/dev_tools/track_object_editor.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/formatted_output.h"
#include "qev/translated_function.h"
#include "trelic/abi.h"

namespace track_object_editor_setters_cpp {

using namespace game::dev_tools::track_object_editor;
namespace kit = game::kit;
namespace ms = game::main_segment;
namespace ugui_slot = game::engine::gui_toolkit::slot;

static_assert(4 * ugui_slot::set_slider_name == 0xC4);

/// The address the module is linked at: the switch error names the game's addresses.
constexpr uint32_t link_base = 0x00400000;
/// Where the label callbacks' table jumps lie in their routines.
constexpr uint32_t power_up_label_jump = tedt_updatePowerUpLabel_offset + 0x34;
constexpr uint32_t letter_label_jump = tedt_updateLetterLabel_offset + 0x34;

/// The selected item's record of `list`, or 0 when nothing is selected.
uint32_t selected_record(uint8_t* rdram, const ObjectList& list) {
    const int32_t s = module.record(rdram, state::editor).s32(editor::selected);
    if (s < 0) {
        return 0;
    }
    return module.cells(rdram).u32(list.records) + list.record_bytes * static_cast<uint32_t>(s);
}

/// A marker's f32 field from its edit value.
void set_marker_value(uint8_t* rdram, uint32_t edit_value, uint32_t field) {
    const uint32_t record = selected_record(rdram, markers);
    if (record == 0) {
        return;
    }
    kit::guest_word(rdram, record + field) = module.record(rdram, state::editor).u32(edit_value);
}

/// Formats the name at `text` (a complete format) into `buffer`.
void format_name(uint8_t* rdram, trelic_context* ctx, uint32_t buffer, uint32_t text) {
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(buffer)
        .word(module.address_of(text))
        .call(ms::c_library::sprintf_address);
}

void set_label(uint8_t* rdram, trelic_context* ctx, uint32_t slider, uint32_t buffer) {
    kit::call_module_slot(rdram, ctx, slot_words::gui_toolkit, ugui_slot::set_slider_name, {slider, buffer});
}

TRELIC_FUNC void tedt_setMarkerRed(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_marker_value(rdram, editor::marker_red, marker::colour);
}

TRELIC_FUNC void tedt_setMarkerGreen(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_marker_value(rdram, editor::marker_green, marker::colour + 4);
}

TRELIC_FUNC void tedt_setMarkerBlue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_marker_value(rdram, editor::marker_blue, marker::colour + 8);
}

TRELIC_FUNC void tedt_setMarkerScale(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_marker_value(rdram, editor::marker_scale, marker::scale);
}

TRELIC_FUNC void tedt_setMarkerParam0(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_marker_value(rdram, editor::marker_param_0, marker::params);
}

TRELIC_FUNC void tedt_setMarkerParam1(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_marker_value(rdram, editor::marker_param_1, marker::params + 4);
}

TRELIC_FUNC void tedt_setMarkerParam2(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_marker_value(rdram, editor::marker_param_2, marker::params + 8);
}

TRELIC_FUNC void tedt_setPropKind(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t record = selected_record(rdram, props);
    if (record == 0) {
        return;
    }
    kit::guest_put_u8(rdram, record + prop::kind,
                      static_cast<uint8_t>(module.record(rdram, state::editor).u32(editor::prop_kind)));
}

TRELIC_FUNC void tedt_updateMarkerLabel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t slider = kit::Arguments(rdram, ctx).word(0);
    const int32_t value = module.record(rdram, state::editor).s32(editor::marker_flag);
    kit::GuestStackFrame frame(ctx, kind_labels::buffer_bytes);
    const uint32_t buffer = frame.reserve(kind_labels::buffer_bytes);
    kit::guest_put_u8(rdram, buffer, 0); // any other value shows an empty label
    if (value == 0) {
        format_name(rdram, ctx, buffer, kind_labels::marker_flag[0]);
    } else if (value == 1) {
        format_name(rdram, ctx, buffer, kind_labels::marker_flag[1]);
    }
    set_label(rdram, ctx, slider, buffer);
    const uint32_t record = selected_record(rdram, markers);
    if (record != 0) {
        kit::guest_put_u8(rdram, record + marker::flag, static_cast<uint8_t>(value));
    }
}

TRELIC_FUNC void tedt_updatePowerUpLabel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t slider = kit::Arguments(rdram, ctx).word(0);
    const int32_t value = module.record(rdram, state::editor).s32(editor::power_up_kind);
    kit::GuestStackFrame frame(ctx, kind_labels::buffer_bytes);
    const uint32_t buffer = frame.reserve(kind_labels::buffer_bytes);
    kit::guest_put_u8(rdram, buffer, 0); // a kind without a name shows an empty label
    const auto index = static_cast<uint32_t>(value);
    if (index < std::size(kind_labels::power_up)) {
        switch (index) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: format_name(rdram, ctx, buffer, kind_labels::power_up[index]); break;
        default:
            switch_error("func_ted_0040607C", link_base + power_up_label_jump, link_base + kind_labels::power_up_table);
        }
    }
    set_label(rdram, ctx, slider, buffer);
    const uint32_t record = selected_record(rdram, power_ups);
    if (record != 0) {
        kit::guest_word(rdram, record + pickup::kind) = static_cast<uint32_t>(value);
    }
}

TRELIC_FUNC void tedt_updateLetterLabel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t slider = kit::Arguments(rdram, ctx).word(0);
    const int32_t value = module.record(rdram, state::editor).s32(editor::letter_kind);
    kit::GuestStackFrame frame(ctx, kind_labels::buffer_bytes);
    const uint32_t buffer = frame.reserve(kind_labels::buffer_bytes);
    kit::guest_put_u8(rdram, buffer, 0);
    const auto index = static_cast<uint32_t>(value);
    if (index < std::size(kind_labels::letter)) {
        switch (index) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5: format_name(rdram, ctx, buffer, kind_labels::letter[index]); break;
        default:
            switch_error("func_ted_004069F0", link_base + letter_label_jump, link_base + kind_labels::letter_table);
        }
    }
    set_label(rdram, ctx, slider, buffer);
    const uint32_t record = selected_record(rdram, letters);
    if (record != 0) {
        kit::guest_word(rdram, record + pickup::kind) = static_cast<uint32_t>(value);
    }
}

} // namespace track_object_editor_setters_cpp
