// The eight-car scene's developer-menu window: a group with a numeric control bound to
// the active-car count, up to 8, and the car module's own page.
#include <bit>

#include "game/car/car.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/kit/module_neighbours.h"
#include "game/race/developer_menu.h"
#include "game/race/eight_car_scene.h"
#include "qev/translated_function.h"

namespace eight_car_scene_menu_cpp {

using namespace game::race::eight_car_scene;
using game::kit::call_module_slot;
namespace cara_slot = game::car::car::slot;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace ggui_slot = game::race::developer_menu::slot;

// The window is built from the outside in: a strip is hung under the developer menu's root, a
// group under the strip, and the control under the group. Each later call uses an address an
// earlier one returned, so the order matters. The control is given the address of the active-car
// cell, which prof_update reads every frame, so an edit needs no further code here.
constexpr uint32_t menu_root = 0x10;

TRELIC_FUNC void prof_buildMenu(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The menu-state slot holds the developer menu's record, not a routine.
    const uint32_t parent =
        game::kit::export_slot(rdram, game::kit::guest_word(rdram, slot_words::developer_menu), ggui_slot::menu_state) +
        menu_root;
    // Comes before the first toolkit call because the toolkit's slot word is stored by the
    // developer menu.
    call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::ensure_gui);
    // Allocation returns a handle, not the strip itself; get_menu_strip turns it into the window
    // used from here on. The group below is made by the same two steps.
    const uint32_t strip = call_module_slot(rdram, ctx, slot_words::gui_toolkit, ugui_slot::alloc_menu_strip).v0;
    const uint32_t window = call_module_slot(rdram, ctx, slot_words::gui_toolkit, ugui_slot::get_menu_strip, {strip}).v0;
    call_module_slot(rdram, ctx, slot_words::gui_toolkit, ugui_slot::set_menu_strip_name,
                     {window, module.address_of(state::window_name)});
    call_module_slot(rdram, ctx, slot_words::gui_toolkit, ugui_slot::add_strip, {parent, window});
    const uint32_t menu = call_module_slot(rdram, ctx, slot_words::gui_toolkit, ugui_slot::alloc_menu).v0;
    const uint32_t group = call_module_slot(rdram, ctx, slot_words::gui_toolkit, ugui_slot::get_menu, {menu}).v0;
    call_module_slot(rdram, ctx, slot_words::gui_toolkit, ugui_slot::set_menu_name,
                     {group, module.address_of(state::group_name)});
    call_module_slot(rdram, ctx, slot_words::gui_toolkit, ugui_slot::add_menu, {window, group});
    game::kit::GuestStackFrame frame(ctx, 4);
    const uint32_t item = frame.reserve(4);
    // Arguments travel as 32-bit words, so the limit is passed as the bits of 8.0f, 0x41000000,
    // and not as the integer 8. With the cell at 3, prof_update switches property 27 on for cars 0
    // to 2.
    call_module_slot(rdram, ctx, slot_words::utility, misc_slot::add_value_item,
                     {group, module.address_of(state::count_label), count_item_kind, 0, std::bit_cast<uint32_t>(count_limit),
                      module.address_of(state::active_cars), item});
    // Needs the car module's export table in its cell; prof_init acquires that module before it
    // hands this routine to the developer menu.
    neighbours.call(rdram, ctx, state::car_module, cara_slot::build_debug_page, {window});
}

} // namespace eight_car_scene_menu_cpp
