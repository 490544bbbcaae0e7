// The free-camera mode's frame: every view flies, the AI module runs before and after the
// dynamics step, and view 0's track word goes to the main data; and its developer-GUI
// page, a window with one unbound slider and the AI module's own content.
#include <cstdint>

#include "game/ai/drivers.h"
#include "game/dev_tools/developer_gui.h"
#include "game/dev_tools/free_camera_mode.h"
#include "game/dev_tools/free_camera_view.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace free_camera_mode_frame_cpp {

using namespace game::dev_tools::free_camera_mode;
namespace kit = game::kit;
namespace aimd_slot = game::ai::drivers::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace gui = game::dev_tools::developer_gui;
namespace ufov = game::dev_tools::free_camera_view;

// The slot word is read on each call, so a module loaded or dropped between two calls is noticed.
bool ai_loaded(uint8_t* rdram) {
    return kit::guest_word(rdram, slot_words::ai_drivers) != 0;
}

TRELIC_FUNC void ufom_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // Read once, so the loop and the test at the end of the frame use the same count.
    const uint32_t count = s.u32(state::view_count);
    for (uint32_t i = 0; i < count; ++i) {
        neighbours.call(rdram, ctx, state::view_module, ufov::slot::update, {s.u32(state::views + 4 * i)});
    }
    if (ai_loaded(rdram)) {
        kit::call_module_slot(rdram, ctx, slot_words::ai_drivers, aimd_slot::update);
    }
    // Without a world both dynamics calls are skipped, but the AI module still gets its update and
    // its sync.
    const uint32_t world = kit::guest_word(rdram, globals::dynamics_world);
    if (world != 0) {
        // The frame time is copied as a raw word, which keeps its f32 bits intact. It is set
        // before world_step so that the step uses this frame's length.
        kit::call_module_slot(rdram, ctx, slot_words::dynamics, udyn_slot::set_time_step,
                              {0, kit::guest_word(rdram, globals::frame_time)});
        kit::call_module_slot(rdram, ctx, slot_words::dynamics, udyn_slot::world_step, {world});
    }
    // This comes after the world step, so the AI module syncs from the new state of the dynamics.
    if (ai_loaded(rdram)) {
        kit::call_module_slot(rdram, ctx, slot_words::ai_drivers, aimd_slot::sync_from_dynamics);
    }
    // With no views the main-data word keeps its old value, because views[0] then names no record
    // to read from. Otherwise the word is taken after view 0's update in this same frame.
    if (count != 0) {
        kit::guest_word(rdram, globals::track_camera_value) =
            kit::guest_word(rdram, s.u32(state::views) + ufov::record::locator_word);
    }
}

// Fills the idle export slot, so calling that slot does nothing.
TRELIC_FUNC void ufom_empty(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

// Builds the page from the outside in, as each add call needs the record made before it. An early
// return removes nothing: if the panel pool is full, the titled window stays in the root list,
// empty.
TRELIC_FUNC void ufom_buildWindow(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t root = gui::begin_page(rdram, ctx, slot_words::developer_menu);
    const gui::Toolkit ugui{rdram, ctx, slot_words::gui_toolkit};
    // A full pool ends the page where it stands.
    const uint32_t window = ugui.add_window(root, module.address_of(state::window_title));
    if (window == 0) {
        return;
    }
    const uint32_t panel = ugui.add_panel(window, module.address_of(state::panel_name));
    if (panel == 0) {
        return;
    }
    const uint32_t item = ugui.add_item(panel, module.address_of(state::item_label));
    if (item == 0) {
        return;
    }
    // If no slider is left, the labelled item stays without one and the AI module's content is not
    // added either.
    const uint32_t slider = ugui.new_slider(page_slider::flags);
    if (slider == 0) {
        return;
    }
    ugui.call(ugui_slot::set_slider_name, {slider, module.address_of(state::slider_label)});
    // The final 0 binds the slider to no variable, so it starts at 40 within 15 to 120 without
    // being tied to a guest cell.
    ugui.set_range(slider, page_slider::minimum, page_slider::maximum, page_slider::start, 0);
    ugui.call(ugui_slot::attach_slider, {item, slider});
    // The AI module receives the window, not the panel, so its content goes beside this page's own
    // panel.
    if (ai_loaded(rdram)) {
        kit::call_module_slot(rdram, ctx, slot_words::ai_drivers, aimd_slot::tuning_hook, {window});
    }
}

} // namespace free_camera_mode_frame_cpp
