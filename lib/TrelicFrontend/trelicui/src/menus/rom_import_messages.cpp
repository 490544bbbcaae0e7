#include "rom_import_messages.h"

#include "trelic/game_registry.h"

namespace trelicui {
namespace {

constexpr const char* failed_to_open = "Failed to open ROM file.";
constexpr const char* not_a_rom = "This is not a valid ROM file.";
constexpr const char* wrong_game = "This ROM is not the correct game.";
constexpr const char* unsupported = "This game isn't supported yet.";
constexpr const char* wrong_version =
    "This ROM is the correct game, but the wrong version.\nThis project requires the NTSC-U N64 version of the game.";
constexpr const char* unknown_error = "An unknown error has occurred.";

} // namespace

const char* rom_import_message(int result) {
    switch (result) {
    case trelic::unreadable: return failed_to_open;
    case trelic::not_a_rom: return not_a_rom;
    case trelic::wrong_game: return wrong_game;
    case trelic::unsupported: return unsupported;
    case trelic::wrong_version: return wrong_version;
    case trelic::unknown_game: return unknown_error;
    // MENDED: the runtime's import tells apart failures that the six messages class
    // together; each goes to the message its kind of failure belongs to, where the
    // launcher would otherwise have shown nothing for a failed import.
    case trelic::empty_file:
    case trelic::not_a_file: return failed_to_open;
    case trelic::too_large: return not_a_rom;
    case trelic::truncated: return wrong_version;
    case trelic::not_stored: return unknown_error;
    default: return nullptr;
    }
}

} // namespace trelicui
