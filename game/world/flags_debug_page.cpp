// The flags' page of the game's debug menu: the wind, gust, gravity, constraint and
// jitter tunables as float entries, and the shade curve.
#include <bit>
#include <iterator>

#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/world/flags.h"
#include "qev/translated_function.h"

namespace flags_debug_page_cpp {

using namespace game::world::flags;
namespace kit = game::kit;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace misc_slot = game::front_end::utility::slot;

// Builds one menu page under the given parent and fills it with entries that point at the module's
// own cells. The wind and cloth routines read those cells afresh on each step and drawing
// evaluates the curve in place, so a changed value takes effect without any further call.
constexpr uint32_t float_entry = 0x11;

// The cell is an offset within the module and becomes an address only when the page is built. The
// lower bound is 0.0 for every entry, so only the maximum is kept.
struct Entry {
    uint32_t cell;
    float maximum;
};
/// In the page's order, each beside its label.
constexpr Entry entries[] = {{state::wind_max, 300.0f}, {state::wind_min, 300.0f},   {state::gust_interval, 60.0f},
                             {state::gravity, 400.0f},  {state::slack_factor, 2.0f}, {state::stretch_factor, 2.0f},
                             {state::jitter, 1.0f}};
// Labels are matched to entries by index: entry 4, the slack factor, gets the label at 0x1610. The
// check catches a differing count but not a differing order, so both lists must be reordered
// together.
static_assert(std::size(entries) == std::size(state::value_labels));

TRELIC_FUNC void flag_buildDebugPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t parent = kit::Arguments(rdram, ctx).word(0);
    const auto gui = [&](uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return kit::call_module_slot(rdram, ctx, module_words::gui_toolkit, slot, words).v0;
    };
    const uint32_t widget = gui(ugui_slot::alloc_menu);
    // Naming, linking and adding entries all take the menu obtained here, not the widget it came
    // from.
    const uint32_t page = gui(ugui_slot::get_menu, {widget});
    gui(ugui_slot::set_menu_name, {page, module.address_of(state::page_title)});
    gui(ugui_slot::add_menu, {parent, page});
    for (size_t e = 0; e < std::size(entries); ++e) {
        // The call takes words, so both ends of the range are passed as float bits.
        kit::call_module_slot(rdram, ctx, module_words::utility, misc_slot::add_value_item,
                              {page, module.address_of(state::value_labels[e]), float_entry,
                               std::bit_cast<uint32_t>(0.0f), std::bit_cast<uint32_t>(entries[e].maximum),
                               module.address_of(entries[e].cell), 0});
    }
    kit::call_module_slot(rdram, ctx, module_words::utility, misc_slot::add_choice_item,
                          {page, module.address_of(state::curve_labels[0]), module.address_of(state::curve_labels[1]),
                           module.address_of(state::curve_labels[2]), module.address_of(state::shade_curve), 0, 0});
}

} // namespace flags_debug_page_cpp
