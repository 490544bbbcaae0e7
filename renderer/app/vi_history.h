#pragma once
// The video interface's registers as the game last programmed them, and the State's
// record of the last three such snapshots.
#include <array>
#include <cstdint>

namespace Vexo {

/// One snapshot of the fourteen VI registers.
struct VI {
    uint32_t status = 0;
    uint32_t origin = 0;
    uint32_t width = 0;
    uint32_t intr = 0;
    uint32_t vCurrentLine = 0;
    uint32_t burst = 0;
    uint32_t vSync = 0;
    uint32_t hSync = 0;
    uint32_t leap = 0;
    uint32_t hStart = 0;
    uint32_t vStart = 0;
    uint32_t vBurst = 0;
    uint32_t xScale = 0;
    uint32_t yScale = 0;
};

struct VIHistory {
    std::array<VI, 3> snapshots{};  // the newest first

    const VI& current() const { return snapshots[0]; }
};

} // namespace Vexo
