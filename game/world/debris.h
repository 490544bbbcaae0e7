#pragma once
// The debris ('piec'): display objects broken into flying pieces. It is not translated
// yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::world::debris {

#define DEBRIS_SLOTS(slot) \
    slot(break_object, 2) /* (display object, model, vec3* velocity, f32 spread; stack f32, s32) -> debris */
KIT_UNTRANSLATED_MODULE_SLOTS(DEBRIS_SLOTS)

} // namespace game::world::debris
