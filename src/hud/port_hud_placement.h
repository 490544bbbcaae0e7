#pragma once
// The port's answers to the renderer's HUD questions: its classifier and anchoring.

namespace qev {

/// Installs the port's HUD placement in the renderer; call before any renderer thread runs.
void install_hud_placement();

} // namespace qev
