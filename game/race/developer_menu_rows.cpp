// The rows every page of the menu is made of: sub-menus of the toolkit, numeric rows and
// action rows of the utility module's builders.
#include <bit>

#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/utility.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/developer_menu_calls.h"

namespace game::race::developer_menu {

namespace {
namespace ugui_slot = engine::gui_toolkit::slot;
namespace misc_slot = front_end::utility::slot;
} // namespace

// Returns the menu's guest address, which callers pass on as the `menu` of the row builders. Both
// `parent` and `title` must be guest addresses already.
uint32_t add_sub_menu(uint8_t* rdram, trelic_context* ctx, uint32_t parent, uint32_t title) {
    const uint32_t index = slot_call(rdram, ctx, slot_words::gui_toolkit, ugui_slot::alloc_menu).v0;
    // The allocator's result is an index into the toolkit's pool; only this getter's result is an
    // address that the calls below can use.
    const uint32_t menu = slot_call(rdram, ctx, slot_words::gui_toolkit, ugui_slot::get_menu, {narrowed(index)}).v0;
    slot_call(rdram, ctx, slot_words::gui_toolkit, ugui_slot::set_menu_name, {menu, title});
    slot_call(rdram, ctx, slot_words::gui_toolkit, ugui_slot::add_menu, {parent, menu});
    return menu;
}

FieldRow add_field_row(uint8_t* rdram, trelic_context* ctx, uint32_t menu, uint32_t label, uint32_t kind, float min,
                       float max, uint32_t variable) {
    // The builder returns the item in v0 and the value record through a pointer, so the pointer
    // needs a word of guest memory. The frame object must live until that word has been read.
    kit::GuestStackFrame frame(ctx, 4);
    const uint32_t value_word = frame.reserve(4);
    // Cleared first, so the record reads as 0 rather than stale stack contents if the builder
    // stores nothing.
    kit::guest_word(rdram, value_word) = 0;
    // The limits travel as raw float bits in word arguments: 1.0f is passed as 0x3F800000, where a
    // numeric conversion would pass 1.
    const uint32_t item =
        slot_call(rdram, ctx, slot_words::utility, misc_slot::add_value_item,
                  {menu, label, kind, std::bit_cast<uint32_t>(min), std::bit_cast<uint32_t>(max), variable, value_word})
            .v0;
    return {item, kit::guest_word(rdram, value_word)};
}

uint32_t add_action_row(uint8_t* rdram, trelic_context* ctx, uint32_t menu, uint32_t label, uint32_t handler) {
    return slot_call(rdram, ctx, slot_words::utility, misc_slot::add_button_item, {menu, label, handler}).v0;
}

} // namespace game::race::developer_menu
