#pragma once
// What the workload thread needs of the present thread above it: before the frames of a
// workload replace what is on screen, the present that was current when the workload
// was published must be shown. The application's present queue implements it.
#include <cstdint>

namespace Vexo {

struct PresentWaiter {
    /// Returns once the present with this id was shown or skipped, or presenting stopped.
    virtual void waitForPresentId(uint64_t id) = 0;

protected:
    ~PresentWaiter() = default;
};

} // namespace Vexo
