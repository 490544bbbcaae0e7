#pragma once
// lev1, a level module with nothing in it: its entry registers an export table of two
// slots (the shutdown and the per-frame update of a level module), both empty. No code of
// the game takes it by a constant tag.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name of it.
#define LEVEL_STUB_ROUTINES(routine)                            \
    routine(lev1_init, 0x000u)         /* func_lev1_00400000 */ \
        routine(lev1_shutdown, 0x03Cu) /* func_lev1_0040003C */ \
        routine(lev1_update, 0x044u)   /* func_lev1_00400044 */
KIT_DECLARE_ROUTINES(LEVEL_STUB_ROUTINES)

namespace game::race::level_stub {

KIT_MODULE_ROUTINES(routines, LEVEL_STUB_ROUTINES)
constexpr uint32_t code_bytes = 0x50;

extern const kit::GuestModule module;

/// Export slots: each slot's name and what it holds, in slot order.
#define LEVEL_STUB_EXPORTS(slot) slot(shutdown, lev1_shutdown) slot(update, lev1_update)
KIT_MODULE_EXPORTS(LEVEL_STUB_EXPORTS)

} // namespace game::race::level_stub
