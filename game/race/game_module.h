#pragma once
// The game module ('game'), which the main segment loads at every state change and
// drives every frame. It is not translated yet: this header holds only the export
// slots the main segment calls, so that the numbers have their owner's home already.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::race::game_module {

/// Export slots the main segment calls; the others are not known yet.
#define GAME_MODULE_SLOTS(slot)                 \
    slot(frame, 1) /* () */                     \
    slot(enter_state, 2) /* (state) */          \
    slot(leave_state, 3) /* (state) */
KIT_UNTRANSLATED_MODULE_SLOTS(GAME_MODULE_SLOTS)

} // namespace game::race::game_module
