/*
 * An atomic exchange lets only the first failure log its message and request the quit; later
 * callers return without logging theirs.
 */
#include "qev/app/program_failure.h"

#include <atomic>

#include "platform/log.h"
#include "trelic/runtime_start.h"

namespace qev {

namespace {

std::atomic<bool> failed{false};

} // namespace

void end_program_with_failure(const char* message) {
    if (failed.exchange(true)) {
        return;
    }
    platform::log_line(platform::LogChannel::app, "%s", message);
    trelic::quit();
}

bool program_failed() { return failed.load(); }

} // namespace qev
