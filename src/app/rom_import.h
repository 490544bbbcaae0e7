#pragma once
// Import of a ROM named as the first command-line argument.
#include <string>

#include "trelic/game_registry.h"

namespace qev {

/// The user-facing text for a non-zero result of trelic::select_rom.
const char* rom_import_message(int result);
/// The same text, saying why the import failed where the result alone does not
/// (the system's reason, the folder, the sizes).
std::string rom_import_message(trelic::RomImportResult result, const trelic::RomImportDetail& detail);

/// When argc >= 2, `game_id` has no valid stored ROM and argv[1] does not begin
/// with '-', imports argv[1] for the game. A failure is shown (text, a blank line,
/// the path) and start-up goes on. Without a settings folder of the program's own
/// (the working directory stands in) nothing is imported, so no ROM copy lands in
/// the current folder: that is shown the same way, as not_stored. Returns the
/// import's result, or ok when no import was attempted.
trelic::RomImportResult import_rom_from_command_line(int argc, char** argv, const std::string& game_id);

} // namespace qev
