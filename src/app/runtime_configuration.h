#pragma once
// The runtime configuration record the port hands to trelic::start.
#include "trelic/runtime_start.h"

namespace qev {

/// Whether QEV_REQUEUE_SI is set (its value does not matter).
bool requeue_si_requested();

/// The record with the port's callbacks and flags: no window (the runtime asks for one:
/// create_window, and when it cannot be opened the program ends with status 1; its display
/// connection is watched), requeue for timer, SP and DP, and for SI under QEV_REQUEUE_SI.
trelic::Configuration make_runtime_configuration(int argc, char** argv, const trelic::Version& version);

} // namespace qev
