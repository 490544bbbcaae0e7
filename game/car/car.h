#pragma once
// The car module ('cara'): car records, their animation and drawing. It is not
// translated yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::car::car {

#define CAR_SLOTS(slot)                                                                 \
    slot(create, 1)          /* (PlayerRecord, display object, camera) -> car object */ \
    slot(update, 2)          /* (car appearance record) */                             \
    slot(reset, 2)           /* (car object): the slot `update` names too */           \
    slot(update_frame, 4)    /* (car object): per frame */                             \
    slot(set_properties, 5)  /* (car object, then key and value pairs, 0) */           \
    slot(player_hook, 9)     /* (word) */                                              \
    slot(list_cars, 16)      /* (u32 cars[8]) -> count of the race's car records */    \
    slot(car_count, 17)      /* () -> number of cars */
KIT_UNTRANSLATED_MODULE_SLOTS(CAR_SLOTS)

/// A car record's fields its callers read.
namespace car_record {
constexpr uint32_t display_object = 0x08; // u32: the car body's display object
constexpr uint32_t mode_404 = 0x404;      // u32: 0 from a player's creation
constexpr uint32_t mode_408 = 0x408;      // u32: 1 from a player's creation
constexpr uint32_t engine_sound = 0x410;  // u32: index of its engine-sound record
} // namespace car_record

} // namespace game::car::car
