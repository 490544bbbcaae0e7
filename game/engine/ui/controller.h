#pragma once
// CONT, the controllers and their paks, which the main segment's state loop polls.
// It is not translated yet: this header holds only the export slots the main segment
// calls, so that the numbers have their owner's home already.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::engine::controller {

/// Export slots the main segment calls; the others are not known yet.
#define CONTROLLER_SLOTS(slot)                                 \
    slot(read_and_wait, 1) /* () -> non-zero to go on */       \
    slot(connected, 2) /* (port) -> 0 or 1 */                  \
    slot(reset_paks, 27) /* () */
KIT_UNTRANSLATED_MODULE_SLOTS(CONTROLLER_SLOTS)

} // namespace game::engine::controller
