#pragma once
// The race scene ('scen'): set-up and frame of the loaded scene. It is not translated
// yet: this header holds only the export slots its callers use and the fields of its
// scene record they read.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::world::scene {

#define SCENE_SLOTS(slot)                                            \
    slot(get_track, 1)     /* (i) -> track number i of six, clamped */ \
    slot(add_menu_items, 8) /* (page): the scene's developer-menu items */ \
    slot(copy_fog, 9)      /* (FogRecord* dst, FogRecord* src) */      \
    slot(scene_record, 11) /* () -> SceneRecord* */
KIT_UNTRANSLATED_MODULE_SLOTS(SCENE_SLOTS)

/// SceneRecord, the fields other modules read.
namespace scene_record {
constexpr uint32_t track_tag = 0x04;        // text: the track's tag
constexpr uint32_t terrain_id = 0x08;       // s8
constexpr uint32_t drivers_wanted = 0x12;   // u8: non-zero when the scene races computer drivers
constexpr uint32_t track_kind = 0x13;       // u8: the track set-ups store 3
constexpr uint32_t lap_wrap_target = 0x14;  // f32
constexpr uint32_t lap_wrap_trigger = 0x18; // f32
constexpr uint32_t lap_word = 0x1C;         // 32-bit: a third lap word the track set-ups copy
constexpr uint32_t light_data = 40;         // the lights handed to a shadow
constexpr uint32_t light_records = 84;      // three 44-byte light records
constexpr uint32_t light_record_bytes = 44;
} // namespace scene_record

} // namespace game::world::scene
