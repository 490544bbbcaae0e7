#pragma once
// The engine-sound scenario of the stand-in game module: the sound stack and the car audio
// taken into the module slots, one scripted car driven through its engine speeds, and the
// frame's emitter passes.
#include <cstdint>

#include "trelic/abi.h"

namespace boot_e2e::stand_in {

/// Takes the modules and makes the scripted car; `state_cell` is the game module's word that
/// keeps the scenario's block.
void start_engine_sound(uint8_t* rdram, trelic_context* ctx, uint32_t state_cell);
/// One pass: the car's engine speed, the car audio's update and the emitters' frame. True
/// once the last engine speed has been held (the sound is stopped then).
bool follow_engine_sound(uint8_t* rdram, trelic_context* ctx, uint32_t state_cell);

} // namespace boot_e2e::stand_in
