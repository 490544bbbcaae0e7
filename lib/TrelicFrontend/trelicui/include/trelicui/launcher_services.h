#pragma once
// What the UI's frame and start-up need of the menus: the launcher's context, set when
// the launcher is built, and the builders of the standing contexts made at UI start.
// The launcher's per-frame work is update_launcher (launcher_menu.h).
#include "trelicui/ui_handles.h"

namespace trelicui {

/// The launcher's context; the null handle until the menus set it.
ContextId get_launcher_context();
void set_launcher_context(ContextId id);

void init_launcher();
/// The assign-players modal's context (assign_players_modal.h).
void create_assign_players_modal();

/// The standing contexts the menus build at UI start; a null entry builds nothing. The
/// launcher comes first; it and the assign-players modal are the menus' own unless replaced.
struct StandingContextBuilders {
    void (*launcher)() = init_launcher;
    void (*assign_players)() = create_assign_players_modal;
    void (*config_modal)() = nullptr;
};
void set_standing_context_builders(const StandingContextBuilders& builders);
const StandingContextBuilders& get_standing_context_builders();

} // namespace trelicui
