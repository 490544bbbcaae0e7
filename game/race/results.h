#pragma once
// The results module ('resu'): the results screens. It is not translated yet: this
// header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::race::results {

#define RESULTS_SLOTS(slot)                                                                  \
    slot(score_target, 1) /* (index) -> the score target of that index */                    \
    slot(set_state, 2)    /* (results state) */                                              \
    slot(update, 3)       /* (a0 of the state module's update) the results' frame */         \
    slot(draw, 5)         /* () the page of the current results state */                     \
    slot(is_record, 7)    /* (f12:f13 double time) -> non-zero when it is a record */        \
    slot(draw_band, 8)    /* (x, y, form) a band of 32 x 32 tiles */
KIT_UNTRANSLATED_MODULE_SLOTS(RESULTS_SLOTS)

} // namespace game::race::results
