#pragma once
// Start-up milestones for timing a start from outside: with QEV_DBG_STARTUP set, each
// milestone is one trace line on standard error,
//     [QEV_DBG_STARTUP] <milestone> at <n> ns
// where n is platform::monotonic_ns() when it was reached, so another process on the
// same machine can place it against its own clock. Off, a milestone costs one flag test.
namespace platform {

void trace_startup_milestone(const char* milestone);

} // namespace platform
