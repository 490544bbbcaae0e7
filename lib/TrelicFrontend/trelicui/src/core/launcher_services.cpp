#include "trelicui/launcher_services.h"

#include <mutex>

#include "trelicui/ui_context.h"

namespace trelicui {
namespace {

struct LauncherServices {
    std::mutex lock;
    ContextId launcher;
    LauncherFrameCallback frame_callback;
    StandingContextBuilders builders;
};

LauncherServices& launcher_services() {
    static LauncherServices values;
    return values;
}

} // namespace

ContextId get_launcher_context() {
    std::lock_guard lock(launcher_services().lock);
    return launcher_services().launcher;
}

void set_launcher_context(ContextId id) {
    std::lock_guard lock(launcher_services().lock);
    launcher_services().launcher = id;
}

void set_launcher_frame_callback(LauncherFrameCallback callback) {
    std::lock_guard lock(launcher_services().lock);
    launcher_services().frame_callback = std::move(callback);
}

void launcher_frame_update() {
    ContextId launcher;
    LauncherFrameCallback callback;
    {
        std::lock_guard lock(launcher_services().lock);
        launcher = launcher_services().launcher;
        callback = launcher_services().frame_callback;
    }
    if (launcher == null_context_id) return;
    launcher.open();
    if (callback) callback(launcher.get_document());
    launcher.close();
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
