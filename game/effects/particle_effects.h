#pragma once
// The particle effects ('UPFX'). It is not translated yet: this header holds only the
// export slots its callers use and the keys of its property list.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::effects::particle_effects {

#define PARTICLE_EFFECT_SLOTS(slot)                                                     \
    slot(create, 2)          /* ('QZPX' effect id) -> a free instance */                \
        slot(set_description, 4) /* (instance, 64-byte emitter description*) */          \
        slot(set_params, 5)      /* (instance, key, values..., 0): a variable list */    \
        slot(start, 10)          /* (instance) */
KIT_UNTRANSLATED_MODULE_SLOTS(PARTICLE_EFFECT_SLOTS)

/// Keys of set_params' list, each with the values that follow it.
namespace key {
constexpr uint32_t end = 0;
constexpr uint32_t triple = 4099;            // three doubles
constexpr uint32_t position = 4112;          // three doubles
constexpr uint32_t short_from_double = 4130; // one double, kept as a 16-bit integer
constexpr uint32_t flag_a = 4134;            // one word
constexpr uint32_t flag_b = 4135;            // one word
constexpr uint32_t draw_callback = 4136; // a function address, then the word passed back to it
} // namespace key

} // namespace game::effects::particle_effects
