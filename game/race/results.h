#pragma once
// The results module ('resu'): the results screens. It is not translated yet: this
// header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::race::results {

#define RESULTS_SLOTS(slot)                                                \
    slot(score_target, 1) /* (index) -> the score target of that index */ \
    slot(set_state, 2)    /* (results state) */
KIT_UNTRANSLATED_MODULE_SLOTS(RESULTS_SLOTS)

} // namespace game::race::results
