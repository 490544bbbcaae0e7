// The menu's frame: the update claims the menu for the controller that holds L and R,
// opens and closes the main menu (D-pad down) and the running state's menu (D-pad up) on
// the claiming controller, and hands the open menu this frame's input; the draw shows it.
// The small setters and the open flag's reader are here too.
#include "game/engine/ui/controller.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/guest_arguments.h"
#include "game/race/developer_menu_calls.h"
#include "qev/translated_function.h"

namespace developer_menu_frame_cpp {

using namespace game::race::developer_menu;
namespace ugui = game::engine::gui_toolkit;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace cont_slot = game::engine::controller::slot;
namespace font_slot = game::engine::font::slot;

game::kit::CallResult toolkit(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                              std::initializer_list<uint32_t> words = {}) {
    return slot_call(rdram, ctx, slot_words::gui_toolkit, slot, words);
}

bool controller_says(uint8_t* rdram, trelic_context* ctx, uint32_t slot, uint32_t port, uint32_t mask) {
    return slot_call(rdram, ctx, slot_words::controller, slot, {port, mask}).v0 != 0;
}

/// The first port holding L and R takes the menu (the toolkit loaded first); false when
/// the heap has no room for the toolkit, which ends the frame's update.
bool claim(uint8_t* rdram, trelic_context* ctx) {
    for (uint32_t port = 0; port < port_count; ++port) {
        if (!controller_says(rdram, ctx, cont_slot::is_held, port, button::l) ||
            !controller_says(rdram, ctx, cont_slot::is_held, port, button::r)) {
            continue;
        }
        if (!load_toolkit_if_room(rdram, ctx)) {
            return false;
        }
        if (toolkit_loaded(rdram)) {
            toolkit(rdram, ctx, ugui_slot::set_param, {module.address_of(state::root), gui_key::port, port});
            game::kit::guest_word(rdram, globals::menu_port) = port;
        }
        return true;
    }
    return true;
}

/// The open flag a D-pad press leaves: it closes its own menu (`closes_in`), opens from
/// the other two modes, and any other mode keeps the flag.
uint8_t flag_after_press(const game::kit::GuestRecord& s, int32_t closes_in) {
    const int32_t mode = s.s32(state::mode);
    if (mode == closes_in) {
        return 0;
    }
    if (mode == menu_mode::closed || mode == menu_mode::main_menu || mode == menu_mode::state_menu) {
        return 1;
    }
    return s.u8(state::open);
}

/// Opens a menu after a press: false when the toolkit cannot load (the menu stays closed).
bool open_menu(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestRecord& s, int32_t mode) {
    // MENDED: a toolkit that failed to load (with room on the heap) was called through an
    // empty slot by the reset; the menu stays closed as it does without room.
    if (!load_toolkit_if_room(rdram, ctx) || !toolkit_loaded(rdram)) {
        s.set_u8(state::open, 0);
        return false;
    }
    module.call(rdram, ctx, ggui_resetMenu_offset, {});
    if (mode == menu_mode::state_menu) {
        game::kit::GuestCall::call_with_words(rdram, ctx, s.u32(state::state_menu_builder), {});
    } else {
        module.call(rdram, ctx, ggui_openMainMenu_offset, {});
    }
    toolkit(rdram, ctx, ugui_slot::freeze_pointer, {0});
    s.set_s32(state::mode, mode);
    s.set_u8(state::open, 1);
    return true;
}

TRELIC_FUNC void ggui_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (!developer_tools_on(rdram)) {
        return;
    }
    const game::kit::GuestRecord s = module.cells(rdram);
    if (!claim(rdram, ctx)) {
        return;
    }
    const uint32_t port = s.u8(state::root + ugui::context::port);
    if (controller_says(rdram, ctx, cont_slot::is_pressed, port, button::d_up) &&
        s.u32(state::state_menu_builder) != 0) {
        s.set_u8(state::open, flag_after_press(s, menu_mode::state_menu));
        if (s.u8(state::open) != 0) {
            if (!open_menu(rdram, ctx, s, menu_mode::state_menu)) {
                return;
            }
        } else {
            s.set_s32(state::mode, menu_mode::closed);
        }
    }
    if (controller_says(rdram, ctx, cont_slot::is_pressed, port, button::d_down)) {
        s.set_u8(state::open, flag_after_press(s, menu_mode::main_menu));
        if (s.u8(state::open) != 0) {
            if (!open_menu(rdram, ctx, s, menu_mode::main_menu)) {
                return;
            }
        } else {
            s.set_s32(state::mode, menu_mode::closed);
        }
    }
    if (s.u8(state::open) != 0) {
        const uint32_t root = module.address_of(state::root);
        toolkit(rdram, ctx, ugui_slot::show_pointer, {root, 1});
        toolkit(rdram, ctx, ugui_slot::update, {root});
    }
}

TRELIC_FUNC void ggui_draw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (module.cells(rdram).u8(state::open) != 0) {
        toolkit(rdram, ctx, ugui_slot::draw, {module.address_of(state::root)});
    } else {
        slot_call(rdram, ctx, slot_words::font, font_slot::flush);
    }
}

TRELIC_FUNC void ggui_setOpen(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (developer_tools_on(rdram)) {
        module.cells(rdram).set_u8(state::open, static_cast<uint8_t>(game::kit::Arguments(rdram, ctx).word(0)));
    }
}

TRELIC_FUNC void ggui_isOpen(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, module.cells(rdram).u8(state::open));
}

TRELIC_FUNC void ggui_setStateMenuBuilder(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u32(state::state_menu_builder, game::kit::Arguments(rdram, ctx).word(0));
}

} // namespace developer_menu_frame_cpp
