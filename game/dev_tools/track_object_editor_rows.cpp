// The editor's button and slider rows on the toolkit's pools.
#include "game/dev_tools/track_object_editor_rows.h"

#include <cstdint>

#include "game/dev_tools/developer_gui.h"
#include "game/dev_tools/track_object_editor.h"
#include "game/engine/ui/gui_toolkit.h"

namespace game::dev_tools::track_object_editor::rows {

namespace {
namespace ugui_slot = game::engine::gui_toolkit::slot;

// Wraps the current call's rdram and ctx together with the toolkit's slot word. The helpers below
// make one anew each time they need it, so no wrapper or context is kept between calls.
developer_gui::Toolkit toolkit(uint8_t* rdram, trelic_context* ctx) {
    return {rdram, ctx, slot_words::gui_toolkit};
}
} // namespace

// Bit 2 of the flags decides how the field's four bytes are read, so a row's flags must agree with
// the type its field is stored as. An s32 of 3 read under the bit gives 3.0f; without the bit the
// same bytes would be taken as a float of about 4.2e-45, and the slider would start near zero.
float field_value(uint8_t* rdram, uint32_t flags, uint32_t field) {
    const kit::GuestRecord state = module.record(rdram, state::editor);
    return (flags & 2u) != 0 ? static_cast<float>(state.s32(field)) : state.f32(field);
}

// The label is an offset in the module, turned into a guest address here, so callers pass offsets
// such as 0x6EC4 and not addresses.
uint32_t add_item(uint8_t* rdram, trelic_context* ctx, uint32_t panel, uint32_t label) {
    return toolkit(rdram, ctx).add_item(panel, module.address_of(label));
}

void add_button(uint8_t* rdram, trelic_context* ctx, uint32_t panel, uint32_t label, uint32_t callback) {
    const uint32_t item = add_item(rdram, ctx, panel, label);
    // With the pool exhausted there is no record to give a callback to, so the row is dropped and
    // the caller is not told.
    if (item != 0) {
        // The routine comes in as a module offset too; the toolkit is given its guest address.
        toolkit(rdram, ctx).call(ugui_slot::set_button_callback, {item, chosen_callback, module.address_of(callback)});
    }
}

// The field counts from the start of the editor's state, so that base is added before the address
// is formed. The toolkit gets both the address and a starting value: the value is already a float,
// while the address still points at the raw s32 or f32.
void set_range(uint8_t* rdram, trelic_context* ctx, uint32_t slider, float minimum, float maximum, float value,
               uint32_t field) {
    toolkit(rdram, ctx).set_range(slider, minimum, maximum, value, module.address_of(state::editor + field));
}

// Builds the row in steps that can each run out of records: first the item, then its slider. A
// result of 0 does not tell which one failed.
uint32_t add_slider(uint8_t* rdram, trelic_context* ctx, uint32_t panel, const SliderRow& row) {
    const uint32_t item = add_item(rdram, ctx, panel, row.item_label);
    if (item == 0) {
        return 0;
    }
    const developer_gui::Toolkit ugui = toolkit(rdram, ctx);
    const uint32_t slider = ugui.new_slider(row.flags);
    // The item is already in the panel by now and is not taken back, so the row stays as a bare
    // label with nothing to drag.
    if (slider == 0) {
        return 0;
    }
    // The field is read before the slider is bound, so a rebuilt panel shows the editor's present
    // state. For the prop kind row, a stored 2 starts the slider at 2.0f within 0 to 3. A value
    // outside the row's range is passed on unclamped.
    set_range(rdram, ctx, slider, row.minimum, row.maximum, field_value(rdram, row.flags, row.field), row.field);
    // The label callbacks take the slider from their first argument word and rename it, so this
    // routine must be one that expects a slider.
    ugui.call(ugui_slot::set_slider_callback, {slider, module.address_of(row.callback)});
    // This is only the slider's first text: for the flag and pickup kind rows, the label callbacks
    // replace it through this same slot with the name of the chosen value.
    ugui.call(ugui_slot::set_slider_name, {slider, module.address_of(row.slider_label)});
    // Here the item comes first and the slider second, unlike the calls above. Attaching last
    // means the item receives a slider whose range, callback and name are already set.
    ugui.call(ugui_slot::attach_slider, {item, slider});
    return slider;
}

} // namespace game::dev_tools::track_object_editor::rows
