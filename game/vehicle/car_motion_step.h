#pragma once
// What the motion step's two halves share: its arguments and the frame vectors its handlers
// receive by address. The second half, the integration of the frame with its wheel
// sub-steps and the hand-over to the dynamics module, is in car_motion_integration.cpp.
#include <cstdint>

#include "trelic/abi.h"

namespace game::vehicle::car_motion {

struct StepInputs {
    uint32_t throttle;
    uint32_t brake;
    uint32_t action3;
    float steer;
    int32_t shift;
    uint32_t shift_down;
};

/// Guest addresses of the step's frame vectors.
struct StepVectors {
    uint32_t s0; // bodyVelocity at entry
    uint32_t w0; // angularVelocity at entry
    uint32_t s1; // bodyVelocity after the handlers
    uint32_t v1; // worldVelocity after the handlers
    uint32_t w1; // angularVelocity after the handlers
};

/// The ground branch: with wheels in the ground list.
void integrate_on_ground(uint8_t* rdram, trelic_context* ctx, uint32_t r, const StepInputs& in, const StepVectors& f);
/// The airborne branch.
void integrate_in_air(uint8_t* rdram, trelic_context* ctx, uint32_t r, const StepVectors& f);

} // namespace game::vehicle::car_motion
