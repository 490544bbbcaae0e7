#pragma once
// The car motion module ('motn'). It is not translated yet: this header holds only the
// export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::vehicle::car_motion {

#define CAR_MOTION_SLOTS(slot)                                       \
    slot(set_up_vehicle, 2)     /* func_motion_00400748 (vehicle) */ \
        slot(set_speed, 5)      /* (vehicle, f32 speed) */           \
        slot(start_boost, 18)   /* (vehicle) */                      \
        slot(step_vehicles, 19) /* () */
KIT_UNTRANSLATED_MODULE_SLOTS(CAR_MOTION_SLOTS)

/// The vehicle record, the fields other modules read.
namespace vehicle {
constexpr uint32_t track_distance = 0x104; // f32: distance along the course
constexpr uint32_t wheels = 0x128;         // four wheel records
constexpr uint32_t wheel_bytes = 0x130;
constexpr uint32_t wheel_count = 4;
constexpr uint32_t wheel_contact = 0xE0;   // u32, in a wheel: low 24 bits the display object it touches
constexpr uint32_t wheel_contact_x = 0xE8; // f32, in a wheel
constexpr uint32_t wheel_contact_y = 0xEC; // f32, in a wheel
constexpr uint32_t boarding_barred = 0x70C; // s16: non-zero while the car may not board a platform
constexpr uint32_t collision_object = 0x910; // u32: the car's 'isct' collider
constexpr uint32_t platform_lift = 0x1258;  // f32: raised by 4.0 while the car stands on a platform
} // namespace vehicle

} // namespace game::vehicle::car_motion
