#pragma once
// The selection screens ('slct'). It is not translated yet: this header holds only the export slots
// its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::front_end::selection {

#define SELECTION_SLOTS(slot) \
    slot(add_channel, 3) /* (channel) */
KIT_UNTRANSLATED_MODULE_SLOTS(SELECTION_SLOTS)

} // namespace game::front_end::selection
