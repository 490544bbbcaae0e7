#pragma once
// The port's stand-in for the game's frame-time query: the game's own duration
// of the last frame, scaled and bounded so that a long host stall does not throw
// the simulation forward.
#include <cstdint>

#include "trelic/abi.h"

namespace qev {

/// No guest arguments; f0 = the game's frame time after filter_frame_time.
TRELIC_FUNC void frame_time_hook(uint8_t* rdram, trelic_context* ctx);

/// dt x QEV_TIME_SCALE (0 < scale < 100, else 1), bounded to QEV_MAX_FRAME_DT
/// (0 <= cap < 10, else 0.1; 0 turns the bound off). Under QEV_DBG_TIME it also
/// reports long frames and, once a second, the spread of the raw values.
float filter_frame_time(float dt);

} // namespace qev
