/*
 * Takes a ROM path from the command line, hands it to the runtime's import and shows a message box
 * when that fails. The detailed message overload words the results that need a reason or a size
 * and passes the rest to the fixed-text overload. No failure ends the program here: the result
 * goes back to the caller.
 */
#include "qev/app/rom_import.h"

#include <filesystem>

#include "qev/app/message_box.h"
#include "qev/settings/config_folder.h"

namespace qev {

namespace {

std::string mebibytes(std::uintmax_t bytes) {
    // The shift divides by 1,048,576 and drops the remainder, so 67,108,864 bytes reads "64 MiB".
    return std::to_string(bytes >> 20) + " MiB";
}

constexpr const char* no_settings_folder_text =
    "The ROM was not imported: there is no settings folder to keep its copy in, and the copy is not put into the "
    "current folder. Set HOME (or LOCALAPPDATA) to a folder you can write to and name the ROM again.";

} // namespace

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
    case trelic::empty_file:
        return "The selected file is empty.";
    case trelic::not_a_file:
        return "The selected path is not a ROM file.";
    case trelic::too_large:
        return "The selected file is larger than any Nintendo 64 ROM.";
    case trelic::truncated:
        return "That Vantor Rally Grand Tour ROM is truncated: the file ends before the game does. Copy or dump "
               "it again.";
    // Also reached for not_stored, whose own text exists only in the detailed overload.
    default:
        return "The ROM could not be loaded.";
    }
}

std::string rom_import_message(trelic::RomImportResult result, const trelic::RomImportDetail& detail) {
    switch (result) {
    case trelic::unreadable:
        return "The selected file could not be opened (" + detail.reason + ").";
    case trelic::not_a_file:
        return detail.is_folder ? "The selected path is a folder, not a ROM file."
                                : "The selected path is not a regular file (a device or a pipe), not a ROM file.";
    case trelic::too_large:
        // Here detail.limit is the largest size a ROM may have; for a truncated ROM the same field
        // holds the full size of the game.
        return "The selected file is larger than " + mebibytes(detail.limit) +
               ", the largest Nintendo 64 ROM, so it is not one.";
    case trelic::truncated:
        return "That Vantor Rally Grand Tour ROM is truncated: the file has " + std::to_string(detail.file_size) +
               " bytes, the game " + std::to_string(detail.limit) + ". Copy or dump it again.";
    case trelic::not_stored:
        // An empty reason is replaced by "write failed", so the brackets are never left empty.
        return "The ROM is the right one, but its copy in the settings folder could not be written (" +
               (detail.reason.empty() ? std::string("write failed") : detail.reason) + ").";
    default:
        return rom_import_message(static_cast<int>(result));
    }
}

trelic::RomImportResult import_rom_from_command_line(int argc, char** argv, const std::string& game_id) {
    // The tests run left to right, so argv[1] is read only once argc shows that it exists, and its
    // first character only once the pointer is known not to be null. The stored ROM is checked
    // last, and when it is valid a path on the command line is ignored.
    if (argc < 2 || argv[1] == nullptr || argv[1][0] == '-' || trelic::is_rom_valid(game_id)) {
        return trelic::ok;
    }
    // Paths are UTF-8 here: the argument is the path as it stands.
    const std::filesystem::path path(argv[1]);
    // MENDED: without a settings folder the ROM's copy went into the current folder, unasked and unsaid.
    if (config_dir_is_a_stand_in()) {
        const std::string text = std::string(no_settings_folder_text) + "\n\n" + path.string();
        message_box(text.c_str());
        // Returning before select_rom means the named file has not been looked at, so even an
        // unreadable file gives not_stored here.
        return trelic::not_stored;
    }
    trelic::RomImportDetail detail;
    const trelic::RomImportResult result = trelic::select_rom(path, game_id, detail);
    if (result != trelic::ok) {
        // The detail filled in by select_rom supplies the reason and sizes for the text, so both
        // must come from the same call.
        const std::string text = rom_import_message(result, detail) + "\n\n" + path.string();
        message_box(text.c_str());
    }
    return result;
}

} // namespace qev
