#pragma once
// The settings UI's one-time set-up at start-up: the program's name and font, the
// launcher's content, the default bindings and controller hooks, the configuration
// tabs with the port's options and their change callbacks, and the first load.
namespace qev::frontend {

/// Once, on the start-up thread, before the runtime starts.
void install();

} // namespace qev::frontend
