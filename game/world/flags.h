#pragma once
// The flags ('flag'): cloth flags beside the track. It is not translated yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::world::flags {

#define FLAG_SLOTS(slot)                                                     \
    slot(create, 1) /* (x, y, z words, f32, then nine stack words) */        \
    slot(update, 3) /* () once a frame */                                    \
    slot(enabled, 6) /* data: s32 switch word, 1 = on */
KIT_UNTRANSLATED_MODULE_SLOTS(FLAG_SLOTS)

} // namespace game::world::flags
