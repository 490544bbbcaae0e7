// The developer tools' page building on ggui and the toolkit.
#include "game/dev_tools/developer_gui.h"

#include <bit>

#include "game/kit/guest_memory.h"
#include "game/race/developer_menu.h"

namespace game::dev_tools::developer_gui {

namespace {
namespace ggui = race::developer_menu;
namespace ugui_slot = engine::gui_toolkit::slot;
} // namespace

// The menu_state slot is read as data, not called: it holds the address of a record, and the root
// list lies top_menu bytes into it. ensure_gui is called before that read.
uint32_t begin_page(uint8_t* rdram, trelic_context* ctx, uint32_t developer_menu) {
    kit::call_module_slot(rdram, ctx, developer_menu, ggui::slot::ensure_gui);
    return kit::export_slot(rdram, kit::guest_word(rdram, developer_menu), ggui::slot::menu_state) +
           ggui::menu_record::top_menu;
}

uint32_t Toolkit::new_record(const Pool& pool) const {
    // Only the low 16 bits of v0 count, taken as signed: 0xFFFF becomes -1 and is refused as
    // negative. An index equal to the capacity is refused too, since the last valid one is
    // capacity - 1.
    const auto index = static_cast<int16_t>(call(pool.alloc).v0);
    if (index < 0 || index >= pool.capacity) {
        return 0;
    }
    return call(pool.get, {static_cast<uint32_t>(static_cast<int32_t>(index))}).v0;
}

// The title is set before the window joins the root list. With no record left both calls are
// skipped, so the toolkit is never handed record 0.
uint32_t Toolkit::add_window(uint32_t root, uint32_t title) const {
    const uint32_t window = new_record(pools::windows);
    if (window != 0) {
        call(ugui_slot::set_menu_strip_name, {window, title});
        call(ugui_slot::add_strip, {root, window});
    }
    return window;
}

uint32_t Toolkit::add_panel(uint32_t window, uint32_t name) const {
    const uint32_t panel = new_record(pools::panels);
    if (panel != 0) {
        call(ugui_slot::set_menu_name, {panel, name});
        call(ugui_slot::add_menu, {window, panel});
    }
    return panel;
}

uint32_t Toolkit::add_item(uint32_t panel, uint32_t label) const {
    const uint32_t item = new_record(pools::items);
    if (item != 0) {
        call(ugui_slot::set_button_label, {item, label});
        call(ugui_slot::add_button, {panel, item});
    }
    return item;
}

// The slider belongs to no item yet; the caller has to attach it.
uint32_t Toolkit::new_slider(uint32_t flags) const {
    const uint32_t slider = new_record(pools::sliders);
    if (slider != 0) {
        call(ugui_slot::set_slider_flags, {slider, flags});
    }
    return slider;
}

// Toolkit arguments are 32-bit words, so the floats travel as their bit patterns: 15.0f is passed
// as 0x41700000, not as the integer 15.
void Toolkit::set_range(uint32_t slider, float minimum, float maximum, float value, uint32_t bound) const {
    call(ugui_slot::set_slider_value, {slider, std::bit_cast<uint32_t>(minimum), std::bit_cast<uint32_t>(maximum),
                                       std::bit_cast<uint32_t>(value), bound});
}

} // namespace game::dev_tools::developer_gui
