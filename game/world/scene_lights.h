#pragma once
// lght, the game-side lights over the engine's LGHT: light records kept in step with engine
// lights, point lights and zone lights that accumulate for the module's life, and the choice
// of the lights that shine on a car: the main light from the first zone whose volume holds
// the car (else the environment's), and the three nearest point lights in range, their
// brightness falling off with the square of the distance. The records it programs for the
// cars are the scene record's four.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines; the game's addresses of them are not known.
#define SCENE_LIGHTS_ROUTINES(routine)                            \
    routine(lght_init, 0x000u) /* chosen */                       \
        routine(lght_shutdown, 0x060u) /* chosen */               \
        routine(lght_initLight, 0x080u) /* chosen */              \
        routine(lght_setLight, 0x120u) /* chosen */               \
        routine(lght_addPointLight, 0x400u) /* chosen */          \
        routine(lght_applyPointLights, 0x540u) /* chosen */       \
        routine(lght_addZoneLight, 0x900u) /* chosen */           \
        routine(lght_applyZoneLight, 0xA00u) /* chosen */         \
        routine(lght_resetLights, 0xC80u) /* chosen */
KIT_DECLARE_ROUTINES(SCENE_LIGHTS_ROUTINES)

namespace game::world::scene_lights {

KIT_MODULE_ROUTINES(routines, SCENE_LIGHTS_ROUTINES)
constexpr uint32_t code_bytes = 0xDC0;

extern const kit::GuestModule module;

/// The module's cells: the zero-initialised data from 0xDC0.
namespace state {
constexpr uint32_t point_lights = 0xDC4; // u32: the first PointLight, 0 none
constexpr uint32_t zone_lights = 0xDC8;  // u32: the first ZoneLight, 0 none
constexpr uint32_t bss_end = 0xDD0;
} // namespace state

/// Export slots (8): each slot's name and what it holds, in slot order.
#define SCENE_LIGHTS_EXPORTS(slot)                                                                              \
    slot(shutdown, lght_shutdown)                                                                               \
    slot(init_light, lght_initLight)                 /* (LightRecord*, type) */                                 \
    slot(set_light, lght_setLight)                   /* (LightRecord*, group, key, doubles..., ..., 0) */       \
    slot(add_point_light, lght_addPointLight)        /* (f12 x, f14 y, z, radius, r, g, b, dx, dy, dz, flag) */ \
    slot(apply_point_lights, lght_applyPointLights)  /* (vec3* position, group) */                              \
    slot(add_zone_light, lght_addZoneLight)          /* (volume tracker*, 9 f32 words) -> ZoneLight* */         \
    slot(apply_zone_light, lght_applyZoneLight)      /* (car index, environment id, group) */                   \
    slot(reset_lights, lght_resetLights)             /* (environment id, group) */
KIT_MODULE_EXPORTS(SCENE_LIGHTS_EXPORTS)

constexpr uint32_t tag = kit::four_cc("lght");

/// LightRecord (44 bytes), owned by its user.
namespace light_record {
constexpr uint32_t id = 0x00;        // s16: the engine light, -1 none
constexpr uint32_t type = 0x02;      // s16: 0 main light, 1 point light
constexpr uint32_t direction = 0x04; // 3 x f32
constexpr uint32_t ambient = 0x10;   // 3 x f32
constexpr uint32_t colour = 0x1C;    // 3 x f32
constexpr uint32_t strength = 0x28;  // f32
constexpr uint32_t bytes = 44;
} // namespace light_record
constexpr int16_t main_light = 0;
constexpr int16_t point_light = 1;

/// PointLight (48 bytes, from the engine heap).
namespace point {
constexpr uint32_t colour = 0x00;         // 3 x f32
constexpr uint32_t position = 0x0C;       // 3 x f32
constexpr uint32_t direction = 0x18;      // 3 x f32
constexpr uint32_t radius_squared = 0x24; // f32
constexpr uint32_t fixed_direction = 0x28; // u8: not 0 keeps the given direction
constexpr uint32_t next = 0x2C;           // u32
constexpr uint32_t bytes = 48;
} // namespace point

/// ZoneLight (44 bytes, from the engine heap).
namespace zone {
constexpr uint32_t volume = 0x00;    // u32: the track volume tracker tested
constexpr uint32_t ambient = 0x04;   // 3 x f32
constexpr uint32_t colour = 0x10;    // 3 x f32
constexpr uint32_t direction = 0x1C; // 3 x f32
constexpr uint32_t next = 0x28;      // u32
constexpr uint32_t bytes = 44;
} // namespace zone

/// lght_setLight's keys, each followed by its values.
namespace key {
constexpr uint32_t end = 0;
constexpr uint32_t direction = 1; // 3 doubles
constexpr uint32_t colour = 2;    // 3 doubles
constexpr uint32_t strength = 3;  // 1 double
constexpr uint32_t ambient = 4;   // 3 doubles, taken only by a main light
} // namespace key

/// The volume tests' query kind: the car of the given index lies in the volume.
constexpr uint32_t car_in_volume = 2;

/// qzModuleSlots words of the modules it calls.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t environment = slot_word(8);   // UENV
constexpr uint32_t vectors = slot_word(11);      // FVEC
constexpr uint32_t lights = slot_word(30);       // LGHT
constexpr uint32_t scene = slot_word(43);        // scen
constexpr uint32_t volume_tests = slot_word(63); // volt, stored by the track modules
} // namespace module_words

} // namespace game::world::scene_lights
