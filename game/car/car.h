#pragma once
// The car module ('cara'): car records, their animation and drawing. It is not
// translated yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::car::car {

#define CAR_SLOTS(slot)                                                                 \
    slot(update, 2)      /* (car appearance record) */                                 \
    slot(list_cars, 16)  /* (u32 cars[8]) -> count of the race's car records */
KIT_UNTRANSLATED_MODULE_SLOTS(CAR_SLOTS)

/// A car record's fields its callers read.
namespace car_record {
constexpr uint32_t display_object = 0x08; // u32: the car body's display object
constexpr uint32_t car_index = 0x0C;      // s32: the car's index among the race's cars
} // namespace car_record

} // namespace game::car::car
