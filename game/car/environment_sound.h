#pragma once
// The environment sound ('esnd'): the track's table of placed sounds. It is not translated yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::car::environment_sound {

#define ENVIRONMENT_SOUND_SLOTS(slot)                                  \
    slot(set_table, 1)  /* (entry count, table of 40-byte entries*) */ \
        slot(update, 2) /* (PlayerRecord): per frame */                \
        slot(attach, 3) /* (PlayerRecord, player index) */
KIT_UNTRANSLATED_MODULE_SLOTS(ENVIRONMENT_SOUND_SLOTS)

/// An entry of the table.
namespace entry {
constexpr uint32_t range = 0x1C;         // f32
constexpr uint32_t range_squared = 0x20; // f32, written by the module
constexpr uint32_t size = 40;
} // namespace entry

} // namespace game::car::environment_sound
