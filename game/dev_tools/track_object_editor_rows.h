#pragma once
// The rows the editor's window is built of, on the toolkit's records: a button row that
// runs a routine of the editor when chosen, and a slider row bound to a field of the
// editor's state. A pool that has no record left gives no row (or a row without its
// slider): the toolkit's -1 is never turned into a record address.
#include <cstdint>

#include "trelic/abi.h"

namespace game::dev_tools::track_object_editor::rows {

/// A slider row: its item's and slider's texts, flags, range, bound field and callback.
struct SliderRow {
    uint32_t item_label;   // module text
    uint32_t slider_label; // module text
    uint32_t flags;        // slider_flags::
    float minimum, maximum;
    uint32_t field;    // editor:: offset of the bound s32 or f32
    uint32_t callback; // routine offset
};

/// A new item labelled with the module text at `label`, appended to `panel`; 0 when
/// the item pool is exhausted.
uint32_t add_item(uint8_t* rdram, trelic_context* ctx, uint32_t panel, uint32_t label);
/// A row that runs the routine at `callback` when chosen.
void add_button(uint8_t* rdram, trelic_context* ctx, uint32_t panel, uint32_t label, uint32_t callback);
/// A row with a slider bound to its field, started at the field's value; the slider, or 0.
uint32_t add_slider(uint8_t* rdram, trelic_context* ctx, uint32_t panel, const SliderRow& row);
/// The toolkit's range of `slider` over minimum..maximum at `value`, bound to the field.
void set_range(uint8_t* rdram, trelic_context* ctx, uint32_t slider, float minimum, float maximum, float value,
               uint32_t field);
/// The current value of a bound field as the slider takes it: an integer slider's s32
/// converted to float, else the f32.
float field_value(uint8_t* rdram, uint32_t flags, uint32_t field);

} // namespace game::dev_tools::track_object_editor::rows
