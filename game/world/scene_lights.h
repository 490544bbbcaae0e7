#pragma once
// The game-side lights ('lght') over the engine's light module. It is not translated
// yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::world::scene_lights {

#define SCENE_LIGHTS_SLOTS(slot) \
    slot(add_point_light, 3) /* (f12 x, f14 y, z, radius, 3 + 3 f32, kind): eleven parameters */ \
    slot(place_light, 4) /* (vec3* position, light) */ \
    slot(add_volume_light, 5) /* (volume tracker*, three f32 triples) */ \
    slot(setup_object, 6) /* (object index, environment id, light) */ \
    slot(use_default, 7) /* (environment id, light) */
KIT_UNTRANSLATED_MODULE_SLOTS(SCENE_LIGHTS_SLOTS)

} // namespace game::world::scene_lights
