#pragma once
// The settings UI's side of the input library, wired by the port's start-up: where
// the configurations read the input profiles from, and what the input passes read
// of the UI (the general configuration's numbers, background input, the UI's capture
// and event queue, the cursor) and push into the game (the draw distance).
namespace qev::frontend {

/// The input library's controls.json loader, for the configurations' one load; before install.
void install_input_profiles_loader();

/// After install, which creates the general configuration that these read; main thread.
void install_input_ui_services();

} // namespace qev::frontend
