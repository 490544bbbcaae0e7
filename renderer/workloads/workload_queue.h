#pragma once
// The ring of four workloads between the display-list interpreter, which writes the
// workload at the write cursor, and the workload thread, which draws finished ones.
#include <array>
#include <cstdint>

#include "workloads/workload.h"

namespace Vexo {

struct WorkloadQueue {
    static constexpr uint32_t Size = 4;

    std::array<Workload, Size> workloads;
    uint32_t writeCursor = 0;

    Workload& currentWorkload() { return workloads[writeCursor]; }
};

} // namespace Vexo
