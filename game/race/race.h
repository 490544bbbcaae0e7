#pragma once
// The race module ('race'): race flow and the in-race displays. It is not translated
// yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::race::race {

#define RACE_SLOTS(slot) slot(set_markers, 4) /* (count, s32 handles[count], u32 flag-byte addresses[count]) */
KIT_UNTRANSLATED_MODULE_SLOTS(RACE_SLOTS)

} // namespace game::race::race
