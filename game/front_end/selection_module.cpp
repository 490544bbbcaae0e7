// The selection module's start and stop: the entry registers the exports, takes the menu
// module, sets the front end up (slct_init), gives the developer menu the tuning panel's
// builder and resets the custom button layouts when main data asks for it. The shutdown does
// nothing: the module gives back none of the modules, assets, sprites, cameras or cars it took.
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_ledger_check.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/race/developer_menu.h"
#include "qev/translated_function.h"

namespace game::front_end::selection {

const kit::GuestModule module(kit::four_cc("slct"), routines(), code_bytes, exports);

constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("menu"), state::menu_module},
                                             {kit::four_cc("cara"), state::car_module}};
const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::front_end::selection

namespace selection_module_cpp {

using namespace game::front_end::selection;
namespace ggui_slot = game::race::developer_menu::slot;

TRELIC_FUNC void slct_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    report_handlers_without_routines(rdram);
    neighbours.acquire(rdram, ctx, state::menu_module);
    module.call(rdram, ctx, slct_init_offset);
    slot_call(rdram, ctx, slot_words::developer_menu, ggui_slot::set_tuning_callback,
              {module.address_of(slct_buildTuningPanel_offset)});
    slot_call(rdram, ctx, slot_words::developer_menu, ggui_slot::set_menu_visible, {0});
    if (game::kit::guest_u8(rdram, globals::layout_reset) != 0) {
        module.call(rdram, ctx, slct_resetCustomLayout_offset, {0});
        module.call(rdram, ctx, slct_resetCustomLayout_offset, {1});
        game::kit::guest_put_u8(rdram, globals::layout_reset, 0);
    }
}

TRELIC_FUNC void slct_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

static_assert(ggui_slot::set_tuning_callback == 7 && ggui_slot::set_menu_visible == 4);

} // namespace selection_module_cpp
