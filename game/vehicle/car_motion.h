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
        slot(step_vehicles, 19) /* () */                     \
        slot(steering_limit, 20) /* (f12 forward speed, 0) -> f0 the largest steering angle */
KIT_UNTRANSLATED_MODULE_SLOTS(CAR_MOTION_SLOTS)

} // namespace game::vehicle::car_motion
