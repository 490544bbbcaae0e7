#pragma once
// wpon, the battle's weapon objects: while an arena is loaded it keeps a table of twelve
// weapon records on the heap and holds the weapon model loaded; its one export, the
// shutdown, deletes the records' display objects and gives the table and the model back.
// The arena modules load it and publish it in the main data.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

#define WEAPON_OBJECTS_ROUTINES(routine)             \
    routine(wpon_entry, 0x0000u)        /* chosen */ \
        routine(wpon_shutdown, 0x00E0u) /* func_wpon_004000E0 */
KIT_DECLARE_ROUTINES(WEAPON_OBJECTS_ROUTINES)

namespace game::tracks::weapon_objects {

KIT_MODULE_ROUTINES(routines, WEAPON_OBJECTS_ROUTINES)
constexpr uint32_t code_bytes = 0x180; // chosen: the game gives only the shutdown's offset and the cells'

extern const kit::GuestModule module;

#define WEAPON_OBJECTS_EXPORTS(slot) slot(shutdown, wpon_shutdown)
KIT_MODULE_EXPORTS(WEAPON_OBJECTS_EXPORTS)

/// The module's cells (zero-initialised data), as offsets in its image.
namespace state {
constexpr uint32_t table = 0x184;  // u32: the heap block of the weapon records, 0 none
constexpr uint32_t unread = 0x198; // s32: cleared by the entry, read by nobody
constexpr uint32_t data_end = 0x1A0;
} // namespace state

/// WponWeapon: one record of the table; the entry sets these fields and leaves the rest
/// of the record as the heap gave it.
namespace weapon {
constexpr uint32_t display_object = 0x00; // s32: negative = none
constexpr uint32_t flag = 0x04;           // byte
constexpr uint32_t value = 0x08;          // f32
constexpr uint32_t count = 0x14;          // s32
constexpr uint32_t bytes = 36;
} // namespace weapon

constexpr uint32_t weapon_count = 12;
constexpr uint32_t table_bytes = weapon_count * weapon::bytes;
static_assert(table_bytes == 432);
constexpr uint32_t weapon_model = 4; // 'QZMD' id
constexpr int32_t no_display_object = -1;

} // namespace game::tracks::weapon_objects
