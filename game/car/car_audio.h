#pragma once
// The car audio ('caud'). It is not translated yet: this header holds only the export
// slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::car::car_audio {

#define CAR_AUDIO_SLOTS(slot) slot(stop_player_loop, 5) /* (slot number) */
KIT_UNTRANSLATED_MODULE_SLOTS(CAR_AUDIO_SLOTS)

} // namespace game::car::car_audio
