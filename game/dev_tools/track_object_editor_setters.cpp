// The panels' slider callbacks: the toolkit has written the slider's value into its edit
// value; the setters copy it into the selected item, and the label callbacks also name the
// chosen kind or flag in the slider's label. The item's display callback shows the change
// at its next draw.
#include <cstdint>
#include <span>

#include "game/dev_tools/track_object_editor.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/formatted_output.h"
#include "qev/translated_function.h"

namespace track_object_editor_setters_cpp {

using namespace game::dev_tools::track_object_editor;
namespace kit = game::kit;
namespace ms = game::main_segment;
namespace ugui_slot = game::engine::gui_toolkit::slot;

static_assert(4 * ugui_slot::set_slider_name == 0xC4);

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

/// The slider's label naming kind `value` from `names`; a kind past them (a flag other
/// than 0 and 1, a kind without a name) shows an empty label.
void label_kind(uint8_t* rdram, trelic_context* ctx, uint32_t slider, int32_t value, std::span<const uint32_t> names) {
    kit::GuestStackFrame frame(ctx, kind_labels::buffer_bytes);
    const uint32_t buffer = frame.reserve(kind_labels::buffer_bytes);
    kit::guest_put_u8(rdram, buffer, 0);
    const auto index = static_cast<uint32_t>(value);
    if (index < names.size()) {
        format_name(rdram, ctx, buffer, names[index]);
    }
    kit::call_module_slot(rdram, ctx, slot_words::gui_toolkit, ugui_slot::set_slider_name, {slider, buffer});
}

/// A pickup list's label callback: the kind in the editor's `field` names the slider's
/// label and becomes the selected pickup's kind.
void update_pickup_label(uint8_t* rdram, trelic_context* ctx, uint32_t field, std::span<const uint32_t> names,
                         const ObjectList& list) {
    const uint32_t slider = kit::Arguments(rdram, ctx).word(0);
    const int32_t value = module.record(rdram, state::editor).s32(field);
    label_kind(rdram, ctx, slider, value, names);
    const uint32_t record = selected_record(rdram, list);
    if (record != 0) {
        kit::guest_word(rdram, record + pickup::kind) = static_cast<uint32_t>(value);
    }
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
    label_kind(rdram, ctx, slider, value, kind_labels::marker_flag);
    const uint32_t record = selected_record(rdram, markers);
    if (record != 0) {
        kit::guest_put_u8(rdram, record + marker::flag, static_cast<uint8_t>(value));
    }
}

TRELIC_FUNC void tedt_updatePowerUpLabel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    update_pickup_label(rdram, ctx, editor::power_up_kind, kind_labels::power_up, power_ups);
}

TRELIC_FUNC void tedt_updateLetterLabel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    update_pickup_label(rdram, ctx, editor::letter_kind, kind_labels::letter, letters);
}

} // namespace track_object_editor_setters_cpp
