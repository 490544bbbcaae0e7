// The attract intro's two callbacks: the tuning window the developer menu builds for
// the state, and the model callback that starts the car's boost.
#include "game/ai/drivers.h"
#include "game/car/replay.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/attract_intro_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/module_exports.h"
#include "game/race/developer_menu.h"
#include "game/vehicle/car_motion.h"
#include "qev/translated_function.h"

namespace attract_intro_tuning_cpp {

using namespace game::front_end::attract_intro;
using game::kit::guest_word;
namespace ggui_slot = game::race::developer_menu::slot;
namespace ggui_menu = game::race::developer_menu::menu_record;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace rply_slot = game::car::replay::slot;
namespace aimd_slot = game::ai::drivers::slot;
namespace motn_slot = game::vehicle::car_motion::slot;

// Both routines are reached through addresses the module entry hands out, one to the developer
// menu and one to the boost model. The window builder makes a menu strip, names it, hangs it under
// the top menu and lets the replay and driver modules add their items. The model callback passes a
// boost on to the motion module.
TRELIC_FUNC void intr_buildTuningWindow(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    slot_call(rdram, ctx, slot_words::developer_menu, ggui_slot::ensure_gui);
    const uint32_t index = slot_call(rdram, ctx, slot_words::gui_toolkit, ugui_slot::alloc_menu_strip).v0;
    // The index is sign-extended from its low 16 bits, so 0xFFFF would be passed as -1.
    const uint32_t window = slot_call(rdram, ctx, slot_words::gui_toolkit, ugui_slot::get_menu_strip,
                                      {static_cast<uint32_t>(static_cast<int16_t>(index))})
                                .v0;
    slot_call(rdram, ctx, slot_words::gui_toolkit, ugui_slot::set_menu_strip_name,
              {window, module.address_of(state::window_title)});
    // This export slot is read for its value, the base of the menu's record, and is not called.
    const uint32_t menu =
        game::kit::export_slot(rdram, guest_word(rdram, slot_words::developer_menu), ggui_slot::menu_state);
    slot_call(rdram, ctx, slot_words::gui_toolkit, ugui_slot::add_strip, {menu + ggui_menu::top_menu, window});
    slot_call(rdram, ctx, slot_words::replay, rply_slot::add_tuning_items, {window});
    // The drivers' slot word can be 0, and then the window simply goes without their items.
    if (guest_word(rdram, slot_words::drivers) != 0) {
        slot_call(rdram, ctx, slot_words::drivers, aimd_slot::tuning_hook, {window});
    }
}

TRELIC_FUNC void intr_modelCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t object = args.word(0);
    const uint32_t p = args.word(3);
    // With a null fourth argument there is nothing to boost: the callback answers 1 and does not
    // look at the object.
    if (p == 0) {
        game::kit::return_signed(ctx, 1);
        return;
    }
    // Other models do nothing here but still answer 0. For the boost model, the word that p points
    // to is what start_boost receives.
    if (guest_word(rdram, object + object_model_id) == boost_model) {
        neighbours.call(rdram, ctx, state::motion_module, motn_slot::start_boost, {guest_word(rdram, p)});
    }
    game::kit::return_signed(ctx, 0);
}

} // namespace attract_intro_tuning_cpp
