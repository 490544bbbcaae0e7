#include "qev/app/command_line_game.h"

#include <string>
#include <string_view>

#include "platform/log.h"
#include "qev/app/rom_import.h"
#include "trelic/runtime_start.h"

namespace qev {

namespace {

// argv[1] unless it is an option: the ROM to import.
const char* rom_argument(int argc, char** argv) {
    return argc >= 2 && argv[1] != nullptr && argv[1][0] != '-' ? argv[1] : nullptr;
}

bool names_a_game(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i] != nullptr && std::string_view(argv[i]) == "--game") {
            return true;
        }
    }
    return false;
}

bool any_game_has_a_valid_rom() {
    for (const trelic::GameEntry& game : trelic::registered_games()) {
        if (trelic::is_rom_valid(game.game_id)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool prepare_command_line_game(int argc, char** argv, const trelic::GameEntry& game) {
    const char* rom = rom_argument(argc, argv);
    if (rom != nullptr && trelic::is_rom_valid(game.game_id)) {
        // MENDED: a ROM named while the stored copy is valid was passed over without a word; the user is told
        // which copy runs.
        const std::string stored = (trelic::get_config_path() / trelic::get_stored_rom_path(game)).string();
        platform::log_line(platform::LogChannel::app,
                           "\"%s\" is not imported: the stored ROM copy \"%s\" is valid and is used", rom,
                           stored.c_str());
    }
    const bool import_failed = import_rom_from_command_line(argc, argv, game.game_id) != trelic::ok;
    if (rom != nullptr && !import_failed) {
        // An import stores the copy; the runtime counts it valid once it is checked.
        trelic::check_all_stored_roms();
    }
    const bool game_named = names_a_game(argc, argv);

    // MENDED: a failed import, or "--game" without a valid ROM, went on to a window that waited for ever (and
    // kept a headless run from ending); what the command line asked for cannot be done, so the run ends once the
    // user is told why. Without either, the launcher shows and imports a ROM itself.
    if ((import_failed || game_named) && !any_game_has_a_valid_rom()) {
        if (game_named) {
            trelic::run_command_line(argc, argv);
        }
        return false;
    }
    return true;
}

} // namespace qev
