#pragma once
// The car module ('cara'): car records, animation and drawing. It is not translated
// yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::car::car {

#define CAR_SLOTS(slot) slot(update, 2) /* (car appearance record) */
KIT_UNTRANSLATED_MODULE_SLOTS(CAR_SLOTS)

} // namespace game::car::car
