#pragma once
// lttr, the battle's letter markers: up to 20 markers of six kinds placed by an arena
// module, each a display object tinted to its kind's colour before every draw. The arena
// keeps the module's export table in its main-data word; the in-game editor asks it for
// every kind's model and colour.
#include <cstdint>

#include "game/battle/marker_modules.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name of it.
#define LETTER_MARKER_ROUTINES(routine)                                 \
    routine(lttr_moduleEntry, 0x0000u)         /* func_lttr_00400000 */ \
        routine(lttr_shutdown, 0x0140u)        /* func_lttr_00400140 */ \
        routine(lttr_spawn, 0x0230u)           /* func_lttr_00400230 */ \
        routine(lttr_getKindInfo, 0x03E8u)     /* func_lttr_004003E8 */ \
        routine(lttr_preDrawCallback, 0x0420u) /* func_lttr_00400420 */
KIT_DECLARE_ROUTINES(LETTER_MARKER_ROUTINES)

namespace game::battle::letter_markers {

KIT_MODULE_ROUTINES(routines, LETTER_MARKER_ROUTINES)
constexpr uint32_t code_bytes = 0x0480;

extern const kit::GuestModule module;

/// Export slots: each slot's name and what it holds, in slot order.
#define LETTER_MARKER_EXPORTS(slot)                                                               \
    slot(shutdown, lttr_shutdown) slot(spawn, lttr_spawn) /* (s32 kind, const f32 position[3]) */ \
        slot(get_kind_info, lttr_getKindInfo)             /* (s32 kind) -> MarkerKind address */
KIT_MODULE_EXPORTS(LETTER_MARKER_EXPORTS)

/// The module's cells, as offsets in its image.
namespace state {
constexpr uint32_t kinds = 0x0480; // MarkerKind[6]
constexpr uint32_t image_end = 0x0500;
constexpr uint32_t record_block = 0x0504; // u32: address of the MarkerRecord block
constexpr uint32_t data_end = 0x0510;
} // namespace state

constexpr int32_t kind_count = 6;
constexpr uint32_t record_count = 20;
/// The record's flag byte (the kind is the byte before it).
constexpr uint32_t record_flag = 0x09;

extern const marker_modules::MarkerLayout layout;

} // namespace game::battle::letter_markers
