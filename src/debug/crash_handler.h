#pragma once
// The crash report: when a fault or an uncaught exception ends the program, the
// stack of the thread that failed goes to standard error with function names, so
// that a user's log says where it happened.
#include "platform/fatal_signals.h"

namespace qev {

/// Routes the fatal signals (on an alternate stack) to crash_filter and reports
/// std::terminate the same way. Called first in main.
void install_crash_handler();

/// Writes the crash report of `signal` to standard error: the header with the
/// signal number and the faulting instruction, then at most 48 frames. The process
/// ends after it, by the same signal.
void crash_filter(const platform::FatalSignal& signal);

} // namespace qev
