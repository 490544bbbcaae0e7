// The menu's toolkit: loaded into its slot on demand (with the display-list editor and
// the menu's font), and the reset of the menu's root to its place, buttons, port and
// style, which leaves the menu closed.
#include "game/engine/ui/debug_display.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_call.h"
#include "game/main_segment/engine_heap.h"
#include "game/race/developer_menu_calls.h"
#include "qev/translated_function.h"

namespace game::race::developer_menu {

namespace {
// Three routines work on the toolkit's slot word. load_toolkit fills it without asking,
// load_toolkit_if_room does so only when enough memory is free, and ggui_resetMenu fills it when
// needed before it calls through it. The reset ends in ggui_resetMenuStyle, which calls through
// the same word without a test of its own, so the toolkit must be loaded by then.
constexpr uint32_t font_asset_type = kit::four_cc("QZFT");
} // namespace

// Tests nothing itself: both callers here ask toolkit_loaded first, so the two modules and the
// font are not acquired a second time.
void load_toolkit(uint8_t* rdram, trelic_context* ctx) {
    kit::guest_word(rdram, slot_words::gui_toolkit) = kit::acquire_module(rdram, ctx, kit::four_cc("ugui"));
    module.cells(rdram).set_u32(state::display_list_editing, kit::acquire_module(rdram, ctx, kit::four_cc("dled")));
    kit::engine_asset_acquire(rdram, ctx, font_asset_type, menu_font);
}

bool load_toolkit_if_room(uint8_t* rdram, trelic_context* ctx) {
    if (toolkit_loaded(rdram)) {
        return true;
    }
    // The floor itself is enough: only a total below toolkit_memory_floor refuses the load, and
    // then nothing has been acquired.
    const uint32_t free_bytes = kit::GuestCall(rdram, ctx).call(main_segment::qzMemFreeTotal_address).v0;
    if (free_bytes < toolkit_memory_floor) {
        return false;
    }
    load_toolkit(rdram, ctx);
    return true;
}

} // namespace game::race::developer_menu

namespace developer_menu_toolkit_cpp {

using namespace game::race::developer_menu;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace udbg_slot = game::engine::debug_display::slot;

game::kit::CallResult toolkit(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                              std::initializer_list<uint32_t> words = {}) {
    return slot_call(rdram, ctx, slot_words::gui_toolkit, slot, words);
}

TRELIC_FUNC void ggui_resetMenu(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (!developer_tools_on(rdram)) {
        // With developer tools off the open flag and the mode keep their values too, since both
        // are written at the very end.
        return;
    }
    // No memory test here, unlike load_toolkit_if_room: the calls below need the toolkit whatever
    // is free.
    if (!toolkit_loaded(rdram)) {
        load_toolkit(rdram, ctx);
    }
    const uint32_t root = module.address_of(state::root);
    toolkit(rdram, ctx, ugui_slot::init, {root});
    toolkit(rdram, ctx, ugui_slot::set_bounds, {root, menu_bounds[0], menu_bounds[1], menu_bounds[2], menu_bounds[3]});
    toolkit(rdram, ctx, ugui_slot::set_param, {root, gui_key::select_mask, button::a});
    toolkit(rdram, ctx, ugui_slot::set_param, {root, gui_key::cancel_mask, button::b});
    toolkit(rdram, ctx, ugui_slot::set_param, {root, gui_key::key_17, 0});
    toolkit(rdram, ctx, ugui_slot::set_param, {root, gui_key::key_18, 1});
    // The port goes in by value, so a later change of menu_port reaches the root only when it is
    // set again, as the next reset does.
    toolkit(rdram, ctx, ugui_slot::set_param, {root, gui_key::port, game::kit::guest_word(rdram, globals::menu_port)});
    module.call(rdram, ctx, ggui_resetMenuStyle_offset, {});
    const game::kit::GuestRecord s = module.cells(rdram);
    s.set_u8(state::open, 0);
    s.set_s32(state::mode, menu_mode::closed);
}

TRELIC_FUNC void ggui_resetMenuStyle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    toolkit(rdram, ctx, ugui_slot::set_font, {module.address_of(state::root), static_cast<uint32_t>(-1), menu_font});
    // The debug display has a font setting of its own, so the menu's font is set there as well as
    // on the root.
    slot_call(rdram, ctx, slot_words::debug_display, udbg_slot::set_font, {menu_font});
}

} // namespace developer_menu_toolkit_cpp
