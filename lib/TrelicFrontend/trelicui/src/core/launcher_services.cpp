/*
 * Keeps the launcher's context id and the standing context builders in one process-wide record,
 * whose single mutex each getter and setter takes.
 */
#include "trelicui/launcher_services.h"

#include <mutex>

namespace trelicui {
namespace {

struct LauncherServices {
    std::mutex lock;
    ContextId launcher;
    StandingContextBuilders builders;
};

// Built on the first call, which C++ makes thread-safe, so callers need no start-up order.
LauncherServices& launcher_services() {
    static LauncherServices values;
    return values;
}

} // namespace

ContextId get_launcher_context() {
    std::lock_guard lock(launcher_services().lock);
    // The returned copy is made before the guard unlocks.
    return launcher_services().launcher;
}

void set_launcher_context(ContextId id) {
    std::lock_guard lock(launcher_services().lock);
    launcher_services().launcher = id;
}

void set_standing_context_builders(const StandingContextBuilders& builders) {
    std::lock_guard lock(launcher_services().lock);
    launcher_services().builders = builders;
}

const StandingContextBuilders& get_standing_context_builders() {
    std::lock_guard lock(launcher_services().lock);
    return launcher_services().builders;
}

} // namespace trelicui
