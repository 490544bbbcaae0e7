#include "platform/startup_trace.h"

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/switches.h"

namespace platform {

void trace_startup_milestone(const char* milestone) {
    static const bool enabled = switches::on<switches::Switch::QEV_DBG_STARTUP>();
    if (!enabled) {
        return;
    }
    // Read before the line is formatted: the time is the milestone's, not the write's.
    const long long now = monotonic_ns();
    trace_line("QEV_DBG_STARTUP", "%s at %lld ns", milestone, now);
}

} // namespace platform
