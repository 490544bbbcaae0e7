// The editor's button and slider rows on the toolkit's pools.
#include "game/dev_tools/track_object_editor_rows.h"

#include <bit>
#include <cstdint>
#include <initializer_list>

#include "game/dev_tools/track_object_editor.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"

namespace track_object_editor_rows_cpp {

using namespace game::dev_tools::track_object_editor;
namespace kit = game::kit;
namespace ugui = game::engine::gui_toolkit;
namespace ugui_slot = game::engine::gui_toolkit::slot;

kit::CallResult toolkit(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, slot_words::gui_toolkit, slot, words);
}

/// A record of the pool behind `alloc`/`get`: the new index is taken as s16, and an index
/// outside the pool (the toolkit answers -1 or the pool's size when no record is left)
/// gives 0.
uint32_t new_record(uint8_t* rdram, trelic_context* ctx, uint32_t alloc, uint32_t get, int32_t capacity) {
    const auto index = static_cast<int16_t>(toolkit(rdram, ctx, alloc, {}).v0);
    if (index < 0 || index >= capacity) {
        return 0;
    }
    return toolkit(rdram, ctx, get, {static_cast<uint32_t>(static_cast<int32_t>(index))}).v0;
}

} // namespace track_object_editor_rows_cpp

namespace game::dev_tools::track_object_editor::rows {

using track_object_editor_rows_cpp::new_record;
using track_object_editor_rows_cpp::toolkit;
namespace ugui = game::engine::gui_toolkit;
namespace ugui_slot = game::engine::gui_toolkit::slot;

float field_value(uint8_t* rdram, uint32_t flags, uint32_t field) {
    const kit::GuestRecord state = module.record(rdram, state::editor);
    return (flags & 2u) != 0 ? static_cast<float>(state.s32(field)) : state.f32(field);
}

uint32_t add_item(uint8_t* rdram, trelic_context* ctx, uint32_t panel, uint32_t label) {
    const uint32_t item =
        new_record(rdram, ctx, ugui_slot::alloc_button, ugui_slot::get_button, ugui::button_pool.count);
    if (item == 0) {
        return 0;
    }
    toolkit(rdram, ctx, ugui_slot::set_button_label, {item, module.address_of(label)});
    toolkit(rdram, ctx, ugui_slot::add_button, {panel, item});
    return item;
}

void add_button(uint8_t* rdram, trelic_context* ctx, uint32_t panel, uint32_t label, uint32_t callback) {
    const uint32_t item = add_item(rdram, ctx, panel, label);
    if (item != 0) {
        toolkit(rdram, ctx, ugui_slot::set_button_callback, {item, chosen_callback, module.address_of(callback)});
    }
}

void set_range(uint8_t* rdram, trelic_context* ctx, uint32_t slider, float minimum, float maximum, float value,
               uint32_t field) {
    toolkit(rdram, ctx, ugui_slot::set_slider_value,
            {slider, std::bit_cast<uint32_t>(minimum), std::bit_cast<uint32_t>(maximum), std::bit_cast<uint32_t>(value),
             module.address_of(state::editor + field)});
}

uint32_t add_slider(uint8_t* rdram, trelic_context* ctx, uint32_t panel, const SliderRow& row) {
    const uint32_t item = add_item(rdram, ctx, panel, row.item_label);
    if (item == 0) {
        return 0;
    }
    const uint32_t slider =
        new_record(rdram, ctx, ugui_slot::alloc_slider, ugui_slot::get_slider, ugui::slider_pool.count);
    if (slider == 0) {
        return 0;
    }
    toolkit(rdram, ctx, ugui_slot::set_slider_flags, {slider, row.flags});
    set_range(rdram, ctx, slider, row.minimum, row.maximum, field_value(rdram, row.flags, row.field), row.field);
    toolkit(rdram, ctx, ugui_slot::set_slider_callback, {slider, module.address_of(row.callback)});
    toolkit(rdram, ctx, ugui_slot::set_slider_name, {slider, module.address_of(row.slider_label)});
    toolkit(rdram, ctx, ugui_slot::attach_slider, {item, slider});
    return slider;
}

} // namespace game::dev_tools::track_object_editor::rows
