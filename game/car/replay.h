#pragma once
// The replay module ('rply'): the pad hub every menu reads its players' input from, and
// replay recording and playback. It is not translated yet: this header holds only the
// export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::car::replay {

#define REPLAY_SLOTS(slot)                                                                 \
    slot(add_camera, 1)        /* (f12, f14, then six f32 as words): a replay camera */    \
    slot(add_point, 2)         /* (f12, f14, then two f32 as words): a replay point */    \
    slot(start_session, 4)     /* () */                                                \
    slot(button_pressed, 7)    /* (player, mask) -> 1 when held now and not the frame before */ \
    slot(buttons, 8)           /* (player) -> held-button word */                      \
    slot(button_held, 10)      /* (player, mask) -> 1 when any is held */              \
    slot(stick_axis, 11)       /* (player, axis 0 x / 1 y) -> f0 */                    \
    slot(add_tuning_items, 13) /* (window) */                                          \
    slot(save_demo, 14)        /* (address of the file word) */                        \
    slot(load_demo, 15)        /* (address of the file word) */
KIT_UNTRANSLATED_MODULE_SLOTS(REPLAY_SLOTS)

} // namespace game::car::replay
