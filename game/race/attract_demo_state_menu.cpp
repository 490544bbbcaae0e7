// The attract demo's page of the developer menu (opened with D-pad up): the time limit
// and the second time field, then the replay's and the drivers' own items.
#include <bit>

#include "game/ai/drivers.h"
#include "game/car/replay.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/utility.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/kit/module_exports.h"
#include "game/race/attract_demo_calls.h"
#include "game/race/developer_menu.h"
#include "qev/translated_function.h"

namespace attract_demo_state_menu_cpp {

using namespace game::race::attract_demo;
using game::kit::guest_word;
namespace ggui = game::race::developer_menu;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace rply_slot = game::car::replay::slot;
namespace aimd_slot = game::ai::drivers::slot;

// Fixes the module word to the toolkit's, so the builder below names only a slot and its
// arguments. The returned v0 carries an index or a record address, depending on the slot.
game::kit::CallResult toolkit(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                              std::initializer_list<uint32_t> words = {}) {
    return slot_call(rdram, ctx, slot_words::gui_toolkit, slot, words);
}

// Keeps the low 16 bits and sign-extends them: 0x00010005 becomes 5, 0x0000FFFF becomes
// 0xFFFFFFFF. Indices from the alloc slots pass through here before the matching get slot sees
// them.
uint32_t narrowed(uint32_t index) {
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(index)));
}

// Label and variable are offsets in this module, turned into guest addresses for the call. The
// limits travel as raw float bits because every argument is a 32-bit word.
void add_time_field(uint8_t* rdram, trelic_context* ctx, uint32_t menu, uint32_t label, uint32_t variable) {
    game::kit::GuestStackFrame frame(ctx, 4);
    // The callee is handed an address for its last argument, so the zero must sit in guest memory,
    // not in a C++ local.
    const uint32_t value_word = frame.reserve(4);
    guest_word(rdram, value_word) = 0;
    // MENDED: the fields were made through the utility module's slot 64, which is its
    // segment-and-disc test; its number field (slot 65) with the float kind makes them.
    slot_call(rdram, ctx, slot_words::utility, misc_slot::add_value_item,
              {menu, module.address_of(label), float_field, std::bit_cast<uint32_t>(0.0f),
               std::bit_cast<uint32_t>(field_max), module.address_of(variable), value_word});
}

TRELIC_FUNC void demo_buildStateMenu(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    slot_call(rdram, ctx, slot_words::developer_menu, ggui::slot::ensure_gui);
    // The exported cell is the menu record at 0x2C68 and top_menu is 0x2C78 - 0x2C68, so the root
    // lies 0x10 into it. The ensure_gui call has to come first, as it loads the toolkit used from
    // here on.
    const uint32_t root =
        game::kit::export_slot(rdram, guest_word(rdram, slot_words::developer_menu), ggui::slot::menu_state) +
        ggui::menu_record::top_menu;

    // Allocation yields an index; a second call turns it into the record address the other slots
    // take.
    const uint32_t index = toolkit(rdram, ctx, ugui_slot::alloc_menu_strip).v0;
    const uint32_t page = toolkit(rdram, ctx, ugui_slot::get_menu_strip, {narrowed(index)}).v0;
    toolkit(rdram, ctx, ugui_slot::set_menu_strip_name, {page, module.address_of(state::menu_title)});
    toolkit(rdram, ctx, ugui_slot::add_strip, {root, page});

    const uint32_t menu_index = toolkit(rdram, ctx, ugui_slot::alloc_menu).v0;
    const uint32_t menu = toolkit(rdram, ctx, ugui_slot::get_menu, {narrowed(menu_index)}).v0;
    toolkit(rdram, ctx, ugui_slot::set_menu_name, {menu, module.address_of(state::menu_label)});
    toolkit(rdram, ctx, ugui_slot::add_menu, {page, menu});

    add_time_field(rdram, ctx, menu, state::time_limit_label, state::time_limit);
    add_time_field(rdram, ctx, menu, state::second_time_label, state::second_time);

    // These items hang on the page itself, beside the menu that holds the two time fields.
    slot_call(rdram, ctx, slot_words::replay, rply_slot::add_tuning_items, {page});
    // The drivers' module is present only in some states; a zero slot word means there is nothing
    // to call.
    if (guest_word(rdram, slot_words::drivers) != 0) {
        slot_call(rdram, ctx, slot_words::drivers, aimd_slot::tuning_hook, {page});
    }
}

} // namespace attract_demo_state_menu_cpp
