#pragma once
// tk07, track 7's level module, the bare one: its entry names the track and reads the
// scene's placement file, holding the track data only for that; no path, volumes or
// triggers are loaded, and both its exports do nothing.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/tracks/track_modules/track_module.h"

#define TRACK_07_ROUTINES(routine)                               \
    routine(tk07_setup, 0x0000u)        /* func_tk07_00400000 */ \
        routine(tk07_shutdown, 0x0094u) /* func_tk07_00400094 */ \
        routine(tk07_update, 0x009Cu)   /* func_tk07_0040009C */
KIT_DECLARE_ROUTINES(TRACK_07_ROUTINES)

namespace game::tracks::track_07 {

KIT_MODULE_ROUTINES(routines, TRACK_07_ROUTINES)
constexpr uint32_t code_bytes = 0x00A4;

extern const kit::GuestModule module;

#define TRACK_07_EXPORTS(slot) slot(shutdown, tk07_shutdown) slot(update, tk07_update)
KIT_MODULE_EXPORTS(TRACK_07_EXPORTS)
static_assert(slot::shutdown == track_module::slot::shutdown && slot::update == track_module::slot::update);

/// The module's cells, as offsets in its image.
namespace state {
constexpr uint32_t track_name = 0x00B0; // text, in the read-only data
constexpr uint32_t image_end = 0x00D0;
} // namespace state

} // namespace game::tracks::track_07
