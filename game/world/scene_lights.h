#pragma once
// The game-side lights ('lght') over the engine's light module. It is not translated
// yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::world::scene_lights {

#define SCENE_LIGHTS_SLOTS(slot) \
    slot(add_point_light, 3) /* (f12 x, f14 y, z, radius, 3 + 3 f32, kind): eleven parameters */ \
        slot(add_setting, 5) /* (volume tracker, r, g, b bits in a1-a3, six f32 on the stack) */
KIT_UNTRANSLATED_MODULE_SLOTS(SCENE_LIGHTS_SLOTS)

} // namespace game::world::scene_lights
