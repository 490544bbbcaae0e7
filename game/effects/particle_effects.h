#pragma once
// The particle effects ('UPFX'). It is not translated yet: this header holds only the
// export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::effects::particle_effects {

#define PARTICLE_EFFECT_SLOTS(slot) \
    slot(add_channel, 1) /* (channel) */ \
    slot(create, 2) /* (effect id) -> instance, -1 when none */ \
    slot(set_matrix, 4) /* (instance, matrix*) */ \
    slot(set, 5) /* (instance, then tag and values, 0): floats as doubles */ \
    slot(get, 6) /* (instance, then tag and out pointers, 0) */ \
    slot(start, 10) /* (instance) */ \
    slot(stop, 11) /* (instance): emission ends, the instance finishes on its own */ \
    slot(set_table, 15) /* (instance, table*, count) */

} // namespace game::effects::particle_effects
