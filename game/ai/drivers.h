#pragma once
// The AI drivers ('aimd'): computer-driven cars and the race order of every car. It is
// not translated yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::ai::drivers {

#define AI_DRIVER_SLOTS(slot) slot(first_car_node, 18) /* -> the first node of the race's car list, 0 for none */
KIT_UNTRANSLATED_MODULE_SLOTS(AI_DRIVER_SLOTS)

/// A node of the car list.
namespace car_node {
constexpr uint32_t next = 0x0C; // u32: the next node, 0 ends
constexpr uint32_t car = 0x14;  // u32: the car's player record
} // namespace car_node

} // namespace game::ai::drivers
