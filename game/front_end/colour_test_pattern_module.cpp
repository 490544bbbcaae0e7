// The colour test pattern's start and its empty slots: the entry registers the export
// table, takes the whole screen as the viewport, hides the developer GUI's menu (whose
// tuning window is the GUI's own) and sets screen layout 0 with no cameras.
#include "game/front_end/colour_test_pattern.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/race/developer_menu.h"
#include "qev/translated_function.h"

namespace game::front_end::colour_test_pattern {

const kit::GuestModule module(kit::four_cc("cbar"), routines(), code_bytes, exports);

} // namespace game::front_end::colour_test_pattern

namespace colour_test_pattern_module_cpp {

using namespace game::front_end::colour_test_pattern;
namespace kit = game::kit;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;

/// The GUI's export whose routine becomes the state's tuning-window builder.
constexpr uint32_t gui_tuning_builder_slot = 1;

TRELIC_FUNC void cbar_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const uint32_t width =
        kit::call_module_slot(rdram, ctx, neighbours::graphics_manager, gmgr_slot::get_screen_width).v0 & 0xFFFF;
    const uint32_t height =
        kit::call_module_slot(rdram, ctx, neighbours::graphics_manager, gmgr_slot::get_screen_height).v0 & 0xFFFF;
    kit::call_module_slot(rdram, ctx, neighbours::graphics_manager, gmgr_slot::push_viewport, {0, width, 0, height});
    kit::call_module_slot(rdram, ctx, neighbours::developer_menu, ggui_slot::set_menu_visible, {0});
    const uint32_t gui = kit::guest_word(rdram, neighbours::developer_menu);
    kit::call_module_slot(rdram, ctx, neighbours::developer_menu, ggui_slot::set_tuning_callback,
                          {kit::guest_word(rdram, gui + 4 * gui_tuning_builder_slot)});
    kit::call_module_slot(rdram, ctx, neighbours::screen_layout, scrn_slot::set_layout, {0, 0});
}

TRELIC_FUNC void cbar_shutdown(uint8_t* rdram, trelic_context*){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void cbar_update(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace colour_test_pattern_module_cpp
