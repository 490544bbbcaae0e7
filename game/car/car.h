#pragma once
// The car module ('cara'): car records, their animation and drawing. It is not
// translated yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::car::car {

#define CAR_SLOTS(slot)                                                                 \
    slot(create, 1)      /* (0, display object, 0) -> car record */                    \
    slot(update, 2)      /* (car appearance record) */                                 \
    slot(set_values, 5)  /* (car record, then tags each with its value, 0) */          \
    slot(profile_value, 14) /* (profile number) -> the car module's word for it */    \
    slot(list_cars, 16)  /* (u32 cars[8]) -> count of the race's car records */
KIT_UNTRANSLATED_MODULE_SLOTS(CAR_SLOTS)

/// A car record's fields its callers read.
namespace car_record {
constexpr uint32_t display_object = 0x08; // u32: the car body's display object
} // namespace car_record

} // namespace game::car::car
