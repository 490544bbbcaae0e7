#pragma once
// The AI drivers module ('aimd'). It is not translated yet: this header holds only the
// export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::ai::drivers {

#define DRIVERS_SLOTS(slot) slot(tuning_hook, 5) /* (window) -> window */
KIT_UNTRANSLATED_MODULE_SLOTS(DRIVERS_SLOTS)

} // namespace game::ai::drivers
