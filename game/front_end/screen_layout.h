#pragma once
// The screen layout ('scrn'), which splits the screen into views. It is not translated
// yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::front_end::screen_layout {

#define SCREEN_LAYOUT_SLOTS(slot) slot(set_layout, 1) /* (s16 layout, camera pointer list) */
KIT_UNTRANSLATED_MODULE_SLOTS(SCREEN_LAYOUT_SLOTS)

} // namespace game::front_end::screen_layout
