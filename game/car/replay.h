#pragma once
// The replay module ('rply'): the pad hub every menu reads its players' input from, and
// replay recording and playback. It is not translated yet: this header holds only the
// export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::car::replay {

#define REPLAY_SLOTS(slot)                                                                 \
    slot(add_camera_point, 1)  /* (f12 x, f14 y, z, radius, direction x, y, z, w) */       \
    slot(add_camera_zone, 2)   /* (f12 x, f14 y, z, radius) */                          \
    slot(start_session, 4)     /* () */                                                \
    slot(button_pressed, 7)    /* (player, mask) -> 1 when held now and not the frame before */ \
    slot(buttons, 8)           /* (player) -> held-button word */                      \
    slot(previous_buttons, 9)  /* (player) -> the held-button word of the frame before */ \
    slot(button_held, 10)      /* (player, mask) -> 1 when any is held */              \
    slot(stick_axis, 11)       /* (player, axis 0 x / 1 y) -> f0 */                    \
    slot(update_camera, 12)    /* (camera) -> nonzero when the director placed it */    \
    slot(add_tuning_items, 13) /* (window) */                                          \
    slot(save_demo, 14)        /* (address of the file word) */                        \
    slot(load_demo, 15)        /* (address of the file word) */                        \
    slot(camera_mode, 16)      /* data: the replay camera mode byte */
KIT_UNTRANSLATED_MODULE_SLOTS(REPLAY_SLOTS)

} // namespace game::car::replay
