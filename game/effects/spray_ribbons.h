#pragma once
// The spray ribbons ('spry'). It is not translated yet: this header holds only the export slots
// its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::effects::spray_ribbons {

#define SPRAY_RIBBON_SLOTS(slot) \
    slot(add_channel, 1) /* (channel) */
KIT_UNTRANSLATED_MODULE_SLOTS(SPRAY_RIBBON_SLOTS)

} // namespace game::effects::spray_ribbons
