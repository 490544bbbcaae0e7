#pragma once
// The screen layout ('scrn'): the screen split into views. It is not translated yet:
// this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::front_end::screen_layout {

#define SCREEN_LAYOUT_SLOTS(slot) slot(get_views, 5) /* (u32 views[4]) -> count of the active views */
KIT_UNTRANSLATED_MODULE_SLOTS(SCREEN_LAYOUT_SLOTS)

/// A view record's points its callers read.
namespace view {
constexpr uint32_t camera_point = 0x184; // vec3: the camera's point of interest
constexpr uint32_t eye = 0x1D8;          // vec3: the camera's position (its matrix's translation row)
} // namespace view

} // namespace game::front_end::screen_layout
