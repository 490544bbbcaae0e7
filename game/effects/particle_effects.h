#pragma once
// The particle effects ('UPFX'). It is not translated yet: this header holds only the
// export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::effects::particle_effects {

#define PARTICLE_EFFECTS_SLOTS(slot)                                                          \
    slot(add_channel, 1)    /* (channel) */                                                   \
        slot(create, 2)     /* (effect id) -> instance, -1 when none */                       \
        slot(set_matrix, 4) /* (instance, matrix*) */                                         \
        slot(set, 5)        /* (instance, then tag and values, 0): floats as doubles */       \
        slot(get, 6)        /* (instance, then tag and out pointers, 0) */                    \
        slot(start, 10)     /* (instance) */                                                  \
        slot(stop, 11)      /* (instance): emission ends, the instance finishes on its own */ \
        slot(set_table, 15) /* (instance, table*, count) */
KIT_UNTRANSLATED_MODULE_SLOTS(PARTICLE_EFFECTS_SLOTS)

/// Parameter tags of set and get.
namespace parameter {
constexpr uint32_t end = 0;
constexpr uint32_t first_colour = 0x1005;  // 4 doubles r, g, b, a
constexpr uint32_t scale = 0x1007;         // 1 double
constexpr uint32_t position = 0x1010;      // 3 doubles
constexpr uint32_t flag_1015 = 0x1015;     // 1 integer
constexpr uint32_t flag_1026 = 0x1026;     // 1 integer
constexpr uint32_t second_colour = 0x4026; // 4 doubles r, g, b, a
} // namespace parameter

} // namespace game::effects::particle_effects
