#pragma once
// The car audio ('caud'). It is not translated yet: this header holds only the export
// slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::car::car_audio {

#define CAR_AUDIO_SLOTS(slot) \
    slot(stop_player_loop, 5) /* (slot number) */ \
    slot(add_volume_setting, 17) /* (volume tracker*, word, word, byte, f32 on the stack) */ \
    slot(view_changed_flag, 20) /* data: the byte that asks the car sounds for the new view volume */
KIT_UNTRANSLATED_MODULE_SLOTS(CAR_AUDIO_SLOTS)

} // namespace game::car::car_audio
