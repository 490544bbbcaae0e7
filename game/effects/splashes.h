#pragma once
// The splashes ('spla'). It is not translated yet: this header holds only the export slots its
// callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::effects::splashes {

#define SPLASH_SLOTS(slot) slot(start, 1) /* (matrix, f32 bits size, word) -> splash record, 0 none */
KIT_UNTRANSLATED_MODULE_SLOTS(SPLASH_SLOTS)

/// A splash record's fields its callers read.
namespace record {
constexpr uint32_t started_at = 0x70; // f64: race clock
constexpr uint32_t valid = 0x84;      // u32: non-zero while the splash runs
} // namespace record

} // namespace game::effects::splashes
