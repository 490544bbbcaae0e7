#pragma once
// What the player is told when importing a ROM from the launcher fails.

namespace trelicui {

/// The header of the window's prompt that tells the message where no error box can show.
inline constexpr const char* rom_refused_header = "ROM Not Loaded";

/// The message for an import result, or null when the result is shown with none (success,
/// and values the launcher does not know).
const char* rom_import_message(int result);

} // namespace trelicui
