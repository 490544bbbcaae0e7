// The free-camera mode's frame: every view flies, the AI module runs before and after the
// dynamics step, and view 0's track word goes to the main data; and its developer-GUI
// page, a window with one unbound slider and the AI module's own content.
#include <bit>
#include <cstdint>

#include "game/ai/drivers.h"
#include "game/dev_tools/free_camera_mode.h"
#include "game/dev_tools/free_camera_view.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_memory.h"
#include "game/race/developer_menu.h"
#include "qev/translated_function.h"

namespace free_camera_mode_frame_cpp {

using namespace game::dev_tools::free_camera_mode;
namespace kit = game::kit;
namespace aimd_slot = game::ai::drivers::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace ggui_menu = game::race::developer_menu::menu_record;
namespace ufov = game::dev_tools::free_camera_view;

bool ai_loaded(uint8_t* rdram) {
    return kit::guest_word(rdram, slot_words::ai_drivers) != 0;
}

kit::CallResult toolkit(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                        std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_words::gui_toolkit, slot, words);
}

/// A record of one of the toolkit's pools: its address, or 0 when the pool is full.
uint32_t new_record(uint8_t* rdram, trelic_context* ctx, uint32_t new_slot, uint32_t get_slot) {
    const int16_t index = static_cast<int16_t>(toolkit(rdram, ctx, new_slot).v0);
    if (index < 0) {
        return 0;
    }
    return toolkit(rdram, ctx, get_slot, {static_cast<uint32_t>(static_cast<int32_t>(index))}).v0;
}

TRELIC_FUNC void ufom_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t count = s.u32(state::view_count);
    for (uint32_t i = 0; i < count; ++i) {
        neighbours.call(rdram, ctx, state::view_module, ufov::slot::update, {s.u32(state::views + 4 * i)});
    }
    if (ai_loaded(rdram)) {
        kit::call_module_slot(rdram, ctx, slot_words::ai_drivers, aimd_slot::update);
    }
    const uint32_t world = kit::guest_word(rdram, globals::dynamics_world);
    if (world != 0) {
        kit::call_module_slot(rdram, ctx, slot_words::dynamics, udyn_slot::set_time_step,
                              {0, kit::guest_word(rdram, globals::frame_time)});
        kit::call_module_slot(rdram, ctx, slot_words::dynamics, udyn_slot::world_step, {world});
    }
    if (ai_loaded(rdram)) {
        kit::call_module_slot(rdram, ctx, slot_words::ai_drivers, aimd_slot::sync_from_dynamics);
    }
    if (count != 0) {
        kit::guest_word(rdram, globals::track_camera_value) =
            kit::guest_word(rdram, s.u32(state::views) + ufov::record::locator_word);
    }
}

TRELIC_FUNC void ufom_empty(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void ufom_buildWindow(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::ensure_gui);
    const uint32_t root =
        kit::export_slot(rdram, kit::guest_word(rdram, slot_words::developer_menu), ggui_slot::menu_state) +
        ggui_menu::top_menu;
    // A full pool ends the page where it stands: an index of -1 names no record.
    const uint32_t window = new_record(rdram, ctx, ugui_slot::alloc_menu_strip, ugui_slot::get_menu_strip);
    if (window == 0) {
        return;
    }
    toolkit(rdram, ctx, ugui_slot::set_menu_strip_name, {window, module.address_of(state::window_title)});
    toolkit(rdram, ctx, ugui_slot::add_strip, {root, window});
    const uint32_t panel = new_record(rdram, ctx, ugui_slot::alloc_menu, ugui_slot::get_menu);
    if (panel == 0) {
        return;
    }
    toolkit(rdram, ctx, ugui_slot::set_menu_name, {panel, module.address_of(state::panel_name)});
    toolkit(rdram, ctx, ugui_slot::add_menu, {window, panel});
    const uint32_t item = new_record(rdram, ctx, ugui_slot::alloc_button, ugui_slot::get_button);
    if (item == 0) {
        return;
    }
    toolkit(rdram, ctx, ugui_slot::set_button_label, {item, module.address_of(state::item_label)});
    toolkit(rdram, ctx, ugui_slot::add_button, {panel, item});
    const uint32_t slider = new_record(rdram, ctx, ugui_slot::alloc_slider, ugui_slot::get_slider);
    if (slider == 0) {
        return;
    }
    toolkit(rdram, ctx, ugui_slot::set_slider_flags, {slider, page_slider::flags});
    toolkit(rdram, ctx, ugui_slot::set_slider_name, {slider, module.address_of(state::slider_label)});
    toolkit(rdram, ctx, ugui_slot::set_slider_value,
            {slider, std::bit_cast<uint32_t>(page_slider::minimum), std::bit_cast<uint32_t>(page_slider::maximum),
             std::bit_cast<uint32_t>(page_slider::start), 0});
    toolkit(rdram, ctx, ugui_slot::attach_slider, {item, slider});
    if (ai_loaded(rdram)) {
        kit::call_module_slot(rdram, ctx, slot_words::ai_drivers, aimd_slot::tuning_hook, {window});
    }
}

} // namespace free_camera_mode_frame_cpp
