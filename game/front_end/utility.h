#pragma once
// The utility module ('misc'): maths, geometry, colour and tuning menus. It is not
// translated yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::front_end::utility {

#define UTILITY_SLOTS(slot)                                                                           \
    slot(angle_of, 26)            /* (f12 a, f14 b) -> f0: atan2 of (a, b), 0.0 for a tiny vector */  \
    slot(blend_vec3, 56)          /* (vec3* out, vec3* a, vec3* b, t as f32 bits): a (1 - t) + b t */ \
    slot(acquire_file_module, 60) /* () -> the file module's export table */                          \
    slot(release_file_module, 61) /* () */
KIT_UNTRANSLATED_MODULE_SLOTS(UTILITY_SLOTS)

} // namespace game::front_end::utility
