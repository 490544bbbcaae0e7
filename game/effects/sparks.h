#pragma once
// The car sparks ('spar'). It is not translated yet: this header holds only the export
// slots its callers use and the spark's field they read.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::effects::sparks {

#define SPARKS_SLOTS(slot)                                                        \
    slot(start, 3)  /* (argument) -> spark, 0 when none */                       \
    slot(update, 4) /* (spark, matrix*) -> 0 once the spark has ended (freed) */
KIT_UNTRANSLATED_MODULE_SLOTS(SPARKS_SLOTS)

/// A spark's fields its callers read.
namespace spark {
constexpr uint32_t position = 0x08; // vec3
} // namespace spark

} // namespace game::effects::sparks
