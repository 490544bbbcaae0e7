#pragma once
// The developer menu module ('ggui'), the in-game GUI over the game's states. It is not
// translated yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::race::developer_menu {

#define DEVELOPER_MENU_SLOTS(slot)                                                                \
    slot(build_state_menu, 1)    /* the routine states hand to set_tuning_callback */             \
    slot(update, 2)              /* () once a frame: the menu's keys */                          \
    slot(draw, 3)                /* () once a frame; flushes the text batch while closed */      \
    slot(set_menu_visible, 4)    /* (flag byte): only while developer displays are allowed */     \
    slot(ensure_gui, 5)          /* () */                                                         \
    slot(set_tuning_callback, 7) /* (routine): builds the current state's tuning window */        \
    slot(add_channel, 8)         /* (channel): the in-race display drawn in it */                 \
    slot(is_menu_visible, 9)     /* () -> non-zero while the menu is shown */                     \
    slot(menu_state, 10)         /* data: the GUI record; its top menu element at +0x10 */
KIT_UNTRANSLATED_MODULE_SLOTS(DEVELOPER_MENU_SLOTS)

/// The GUI record of slot 10: the element tuning windows are added to.
namespace menu_record {
constexpr uint32_t top_menu = 0x10;
constexpr uint32_t controlling_port = 0x94; // u8: the controller the debug views answer to
} // namespace menu_record

} // namespace game::race::developer_menu
