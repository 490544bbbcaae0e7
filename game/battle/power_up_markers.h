#pragma once
// pwup, the battle's power-up markers: up to 30 markers of thirteen kinds placed by an
// arena module, each a display object tinted to its kind's colour before every draw. The
// arena keeps the module's export table in its main-data word; the in-game editor asks it
// for every kind's model and colour.
#include <cstdint>

#include "game/battle/marker_modules.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name of it.
#define POWER_UP_MARKER_ROUTINES(routine)                               \
    routine(pwup_moduleEntry, 0x0000u)         /* func_pwup_00400000 */ \
        routine(pwup_shutdown, 0x00F0u)        /* func_pwup_004000F0 */ \
        routine(pwup_spawn, 0x0180u)           /* func_pwup_00400180 */ \
        routine(pwup_getKindInfo, 0x0330u)     /* func_pwup_00400330 */ \
        routine(pwup_preDrawCallback, 0x0368u) /* func_pwup_00400368 */
KIT_DECLARE_ROUTINES(POWER_UP_MARKER_ROUTINES)

namespace game::battle::power_up_markers {

KIT_MODULE_ROUTINES(routines, POWER_UP_MARKER_ROUTINES)
constexpr uint32_t code_bytes = 0x03C0;

extern const kit::GuestModule module;

/// Export slots: each slot's name and what it holds, in slot order.
#define POWER_UP_MARKER_EXPORTS(slot)                                                             \
    slot(shutdown, pwup_shutdown) slot(spawn, pwup_spawn) /* (s32 kind, const f32 position[3]) */ \
        slot(get_kind_info, pwup_getKindInfo)             /* (s32 kind) -> MarkerKind address */
KIT_MODULE_EXPORTS(POWER_UP_MARKER_EXPORTS)

/// The module's cells, as offsets in its image.
namespace state {
constexpr uint32_t kinds = 0x03C0; // MarkerKind[13]
constexpr uint32_t image_end = 0x04D0;
constexpr uint32_t record_block = 0x04D4; // u32: address of the MarkerRecord block
constexpr uint32_t data_end = 0x04E0;
} // namespace state

constexpr int32_t kind_count = 13;
constexpr uint32_t record_count = 30;
/// The record's flag byte (the kind is the s16 before it).
constexpr uint32_t record_flag = 0x0A;

extern const marker_modules::MarkerLayout layout;

} // namespace game::battle::power_up_markers
