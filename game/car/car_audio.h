#pragma once
// The car audio ('caud'). It is not translated yet: this header holds only the export
// slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::car::car_audio {

#define CAR_AUDIO_SLOTS(slot) \
    slot(add_zone, 17) /* (volume tracker, word, word, byte, f32 bits on the stack): pushes a record */
KIT_UNTRANSLATED_MODULE_SLOTS(CAR_AUDIO_SLOTS)

} // namespace game::car::car_audio
