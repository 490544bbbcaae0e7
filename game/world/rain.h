#pragma once
// The rain ('rain'). It is not translated yet: this header holds only the export slots
// its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::world::rain {

#define RAIN_SLOTS(slot) \
    slot(create_view, 1) /* (channel, f32 scale bits, flags) -> rain state of the view */ \
    slot(enable_view, 2) /* (rain state, flag) */ \
    slot(set_source, 3) /* (rain state, word) */ \
    slot(add_distance_setting, 7) /* (f12 track distance, f14, f32, f32, f32 on the stack) */ \
    slot(add_volume_setting, 8) /* (volume tracker*, f32, f32, f32, f32 on the stack) */ \
    slot(switch_word, 9) /* data: the rain's switch that the developer menu edits */
KIT_UNTRANSLATED_MODULE_SLOTS(RAIN_SLOTS)

} // namespace game::world::rain
