#include "platform/cpu_count.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace platform {

namespace {

struct CpuSetDeleter {
    void operator()(cpu_set_t* set) const { CPU_FREE(set); }
};

// The kernel refuses a mask smaller than its own CPU limit; hosts past 1024 CPUs need more.
constexpr int largest_cpu_limit = 1 << 16;

} // namespace

uint32_t usable_cpu_count() {
    for (int cpus = CPU_SETSIZE; cpus <= largest_cpu_limit; cpus *= 2) {
        const std::unique_ptr<cpu_set_t, CpuSetDeleter> set(CPU_ALLOC(cpus));
        if (set == nullptr) {
            break;
        }
        const size_t bytes = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(bytes, set.get());
        if (sched_getaffinity(0, bytes, set.get()) == 0) {
            const int count = CPU_COUNT_S(bytes, set.get());
            return count > 0 ? static_cast<uint32_t>(count) : 1;
        }
        if (errno != EINVAL) {
            break;
        }
    }
    // No mask to read: every CPU that is online.
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<uint32_t>(online) : 1;
}

} // namespace platform
