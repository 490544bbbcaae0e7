#pragma once
// Pre-emption of the cooperative guest threads: the request thread that raises a
// request every 2 ms for the check every translated function makes on entry
// (qev/preemption_check.h).
#include "qev/preemption_check.h"

namespace qev {

/// Starts the "QEV Preempt" request thread. Starting again while a thread is still
/// held ends the process.
void start_preempt_thread();

/// Stops the request thread and joins it (nothing to join when none is held).
void stop_preempt_thread();

} // namespace qev
