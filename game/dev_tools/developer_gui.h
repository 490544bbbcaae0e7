#pragma once
// What the developer tools share to build their pages of the developer GUI: the page's
// root list from ggui, and the toolkit's windows, panels, items and sliders. A pool
// with no record left gives no record: the toolkit answers -1 (windows) or the pool's
// size (the others), and neither is ever turned into a record address.
#include <cstdint>
#include <initializer_list>

#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/engine_services.h"
#include "trelic/abi.h"

namespace game::dev_tools::developer_gui {

/// ggui made ready for a page (`ggui_beginPage`), and the root list a window is added to.
/// `developer_menu` is the caller's word of the module slot table holding ggui.
uint32_t begin_page(uint8_t* rdram, trelic_context* ctx, uint32_t developer_menu);

/// One of the toolkit's pools as its calls reach it.
struct Pool {
    uint32_t alloc; // export: a new index (s16)
    uint32_t get;   // export: the record of an index
    int32_t capacity;
};
namespace pools {
namespace ugui = engine::gui_toolkit;
constexpr Pool windows{ugui::slot::alloc_menu_strip, ugui::slot::get_menu_strip, ugui::menu_strip_pool.count};
constexpr Pool panels{ugui::slot::alloc_menu, ugui::slot::get_menu, ugui::menu_pool.count};
constexpr Pool items{ugui::slot::alloc_button, ugui::slot::get_button, ugui::button_pool.count};
constexpr Pool sliders{ugui::slot::alloc_slider, ugui::slot::get_slider, ugui::slider_pool.count};
} // namespace pools

/// The toolkit as a tool calls it, through its word of the module slot table; texts and
/// bound variables are guest addresses.
struct Toolkit {
    uint8_t* rdram;
    trelic_context* ctx;
    uint32_t slot_word;

    kit::CallResult call(uint32_t slot, std::initializer_list<uint32_t> words = {}) const {
        return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
    }
    /// A new record of `pool`, or 0 when the pool has none left.
    uint32_t new_record(const Pool& pool) const;
    /// A window titled `title`, added to the page's `root`; 0 when none is left.
    uint32_t add_window(uint32_t root, uint32_t title) const;
    /// A panel named `name`, added to `window`; 0 when none is left.
    uint32_t add_panel(uint32_t window, uint32_t name) const;
    /// An item labelled `label`, appended to `panel`; 0 when none is left.
    uint32_t add_item(uint32_t panel, uint32_t label) const;
    /// A slider with its flags, not yet attached; 0 when none is left.
    uint32_t new_slider(uint32_t flags) const;
    /// The slider's range minimum..maximum at `value`, bound to the variable at `bound`
    /// (0: bound to nothing).
    void set_range(uint32_t slider, float minimum, float maximum, float value, uint32_t bound) const;
};

} // namespace game::dev_tools::developer_gui
