#pragma once
// The export slots of FONT, STRG and CONT that the debug display calls, written where
// their owners will write them while those modules are not on this line yet: when the
// font, string and controller modules arrive with their export lists, this file goes
// and debug_display.h includes font.h, strings.h and controller.h in its place (the
// names below are theirs).
#include <cstdint>

#include "game/engine/ui/controller.h"
#include "game/kit/guest_module.h"

namespace game::engine::font {
#define DEBUG_DISPLAY_FONT_SLOTS(slot)                                      \
    slot(set, 1)             /* ('QZFT' id) -> the font, 0 when there is none */ \
    slot(set_colour, 3)      /* (r, g, b, a) */                                  \
    slot(get_line_height, 7) /* () -> pixels */                                  \
    slot(print, 9)           /* (x, y from the top, text) */
KIT_UNTRANSLATED_MODULE_SLOTS(DEBUG_DISPLAY_FONT_SLOTS)
#undef DEBUG_DISPLAY_FONT_SLOTS
} // namespace game::engine::font

namespace game::engine::strings {
#define DEBUG_DISPLAY_STRING_SLOTS(slot) slot(print, 4) /* (buffer, format, values...) */
KIT_UNTRANSLATED_MODULE_SLOTS(DEBUG_DISPLAY_STRING_SLOTS)
#undef DEBUG_DISPLAY_STRING_SLOTS
} // namespace game::engine::strings

namespace game::engine::controller {
#define DEBUG_DISPLAY_CONTROLLER_SLOTS(slot)                       \
    slot(update, 1)     /* () -> 1 */                              \
    slot(get_stick, 3)  /* (controller, axis) -> f0 */             \
    slot(is_pressed, 6) /* (controller, mask) -> 1 on the frame it goes down */
KIT_UNTRANSLATED_MODULE_SLOTS(DEBUG_DISPLAY_CONTROLLER_SLOTS)
#undef DEBUG_DISPLAY_CONTROLLER_SLOTS
} // namespace game::engine::controller
