#pragma once
// How many CPUs this process may run on, for sizing its thread pools.
#include <cstdint>

namespace platform {

/// The CPUs in the calling thread's affinity mask (which threads inherit from the
/// process's start, e.g. under taskset or a container's CPU set), at least 1. The
/// machine's CPU count overstates it under a narrower mask, and threads sized by that
/// count only take turns on the CPUs the mask allows.
uint32_t usable_cpu_count();

} // namespace platform
