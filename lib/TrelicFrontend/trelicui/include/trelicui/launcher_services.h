#pragma once
// What the UI's frame and start-up need of the menus, filled in by the menus when they
// build their screens: the launcher's context and per-frame callback, and the builders
// of the standing contexts made at UI start. Empty until then: no launcher is shown.
#include <functional>

#include "trelicui/ui_handles.h"

namespace trelicui {

/// The launcher's context; the null handle until the menus set it.
ContextId get_launcher_context();
void set_launcher_context(ContextId id);

/// Called once a frame while the launcher is shown, with its context open.
using LauncherFrameCallback = std::function<void(Document* root)>;
void set_launcher_frame_callback(LauncherFrameCallback callback);
/// Opens the launcher's context, runs the callback (when set) with its root, closes it.
void launcher_frame_update();

/// The standing contexts the menus build at UI start; a null entry builds nothing.
struct StandingContextBuilders {
    void (*launcher)() = nullptr;
    void (*assign_players)() = nullptr;
    void (*config_modal)() = nullptr;
};
void set_standing_context_builders(const StandingContextBuilders& builders);
const StandingContextBuilders& get_standing_context_builders();

} // namespace trelicui
