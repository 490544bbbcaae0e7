#pragma once
// The skid marks ('skid'). It is not translated yet: this header holds only the export slots
// its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::effects::skid_marks {

#define SKID_MARK_SLOTS(slot) \
    slot(add_channel, 1) /* (channel) */
KIT_UNTRANSLATED_MODULE_SLOTS(SKID_MARK_SLOTS)

} // namespace game::effects::skid_marks
