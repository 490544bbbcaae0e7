#pragma once
// The trigger module ('trig'): animated trigger objects and timed scenery. It is not
// translated yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::tracks::triggers {

#define TRIGGER_SLOTS(slot) slot(update, 2) /* () runs every trigger's phase once a frame */
KIT_UNTRANSLATED_MODULE_SLOTS(TRIGGER_SLOTS)

} // namespace game::tracks::triggers
