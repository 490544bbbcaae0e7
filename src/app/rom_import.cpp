#include "qev/app/rom_import.h"

#include <filesystem>

#include "qev/app/message_box.h"

namespace qev {

const char* rom_import_message(int result) {
    switch (result) {
    case trelic::unreadable:
        return "The selected file could not be opened.";
    case trelic::not_a_rom:
        return "That file doesn't look like a Nintendo 64 ROM.";
    case trelic::wrong_game:
        return "That isn't a Vantor Rally Grand Tour ROM.";
    case trelic::unsupported:
        return "That ROM is recognized but isn't supported yet.";
    case trelic::wrong_version:
        return "Wrong version - this port needs the USA release of Vantor Rally Grand Tour.";
    default:
        return "The ROM could not be loaded.";
    }
}

trelic::RomImportResult import_rom_from_command_line(int argc, char** argv, const std::string& game_id) {
    if (argc < 2 || argv[1] == nullptr || argv[1][0] == '-' || trelic::is_rom_valid(game_id)) {
        return trelic::ok;
    }
    // Paths are UTF-8 here: the argument is the path as it stands.
    const std::filesystem::path path(argv[1]);
    const trelic::RomImportResult result = trelic::select_rom(path, game_id);
    if (result != trelic::ok) {
        const std::string text = std::string(rom_import_message(result)) + "\n\n" + path.string();
        message_box(text.c_str());
    }
    return result;
}

} // namespace qev
