#pragma once
// The car motion module ('motn'). It is not translated yet: this header holds only the
// export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::vehicle::car_motion {

#define CAR_MOTION_SLOTS(slot)                                       \
    slot(create_car, 1)         /* (PlayerRecord, start matrix, car model, path word) -> MotnCar */ \
    slot(set_up_vehicle, 2)     /* func_motion_00400748 (vehicle) */ \
    slot(place_car, 4)          /* (MotnCar, position, heading bits, speed bits) */ \
        slot(set_speed, 5)      /* (vehicle, f32 speed) */           \
        slot(noop_export_12, 12) /* (word) */                        \
        slot(draw_debug_overlay, 13) /* () */                        \
        slot(start_boost, 18)   /* (vehicle) */                      \
        slot(step_vehicles, 19) /* () */
KIT_UNTRANSLATED_MODULE_SLOTS(CAR_MOTION_SLOTS)

/// MotnCar, the fields other modules read and write (body frame x right, y forward, z up).
namespace car_record {
constexpr uint32_t path_cursor = 0x100;      // the track module's path cursor
constexpr uint32_t path_word = 0x104;        // u32 / f32: the cursor's distance along the track
constexpr uint32_t gear = 0x11C;             // s16: gear index
constexpr uint32_t wheels = 0x128;           // four wheel records
constexpr uint32_t body_to_world = 0x5E8;    // 4x4 f32
constexpr uint32_t position = 0x618;         // vec3
constexpr uint32_t height = 0x620;           // f32: the position's z
constexpr uint32_t odometer = 0x66C;         // f32
constexpr uint32_t direction_sign = 0x6A8;   // f32: the forward velocity's sign
constexpr uint32_t speed = 0x6C4;            // f32
constexpr uint32_t signed_speed = 0x6C8;     // f32
constexpr uint32_t params = 0x708;           // u32: the car's handling block
constexpr uint32_t motion_state = 0x70C;     // u16
constexpr uint32_t reach = 0x8BC;            // f32
constexpr uint32_t collision_object = 0x910; // u32
constexpr uint32_t body = 0x918;             // u32: the car's dynamics body
constexpr uint32_t velocity = 0x984;         // vec3, body axes
constexpr uint32_t forward_velocity = 0x988; // f32: the velocity's y
constexpr uint32_t angular_velocity = 0x990; // vec3
constexpr uint32_t world_velocity = 0x9D8;   // vec3
constexpr uint32_t ground_normal = 0x9E4;    // vec3, world axes
constexpr uint32_t ground_height = 0xA08;    // f32: height above the ground
constexpr uint32_t contact_count = 0x1130;   // u16: current contacts
constexpr uint32_t owner = 0x126C;           // u32: the car's PlayerRecord
constexpr uint32_t bytes = 0x1294;
} // namespace car_record

/// The handling block's fields other modules read.
namespace params_record {
constexpr uint32_t ride_height = 0x10; // f32
} // namespace params_record

} // namespace game::vehicle::car_motion
