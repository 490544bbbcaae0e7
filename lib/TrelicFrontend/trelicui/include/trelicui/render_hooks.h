#pragma once
// The UI library's drawing entry points as the renderer calls them.

namespace trelicui {

/// Stores the UI's init, draw and deinit hooks in the renderer's hook slots.
void register_render_hooks();

} // namespace trelicui
