#pragma once
// The touched objects of one dynamics step (other cars and obstacles the car's body reports
// touching) and the push that moves the car and each overlapping object apart.
#include <cstdint>

#include "trelic/abi.h"

namespace game::vehicle::car_motion {

/// The step keeps room for this many touched objects.
constexpr uint32_t touched_capacity = 8;

/// Parallel lists in guest memory: object ids, their dynamics bodies, their data words.
struct TouchedObjects {
    uint32_t count;
    uint32_t ids;
    uint32_t bodies;
    uint32_t data;
};

/// Tests the car's and each object's probe points against the other's box and pushes them
/// apart along the contact normal where they overlap. `inverse` is the car's inverse transform.
void push_touched_objects(uint8_t* rdram, trelic_context* ctx, uint32_t r, uint32_t inverse,
                          const TouchedObjects& objects);

} // namespace game::vehicle::car_motion
