// cheats.cfg: one line per cheat in table order, "<id>=1" or "<id>=0".
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include "qev/cheats/cheats.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"
#include "qev/settings/config_folder.h"

namespace qev::cheats {

std::filesystem::path cheats_path() {
    return get_config_dir() / "cheats.cfg";
}

void save_cheats() {
    save_cheats_to(cheats_path());
}

void load_cheats() {
    load_cheats_from(cheats_path());
}

void save_cheats_to(const std::filesystem::path& path) {
    // Losing the choice only means the cheats start off next time, so a failed
    // write is not worth a message.
    // MENDED: a FIFO at the name blocked the open until a reader came, for ever in
    // practice; what is not a regular file is left alone.
    if (platform::is_other_than_regular_file(path)) {
        return;
    }
    std::ofstream file(path, std::ios::out | std::ios::trunc);
    if (!file.is_open()) {
        return;
    }
    for (unsigned index = 0; index < cheat_count; ++index) {
        file << get_cheat(static_cast<int>(index))->id << '=' << (is_cheat_enabled(index) ? '1' : '0') << '\n';
    }
}

void load_cheats_from(const std::filesystem::path& path) {
    try {
        // A folder, device or file too large to be ours counts as one that cannot be opened.
        const platform::FileRead read = platform::read_regular_file(path, platform::settings_file_limit);
        if (!read.ok()) {
            return;
        }
        std::istringstream file(read.text());
        std::string line;
        while (std::getline(file, line)) {
            const size_t equals = line.find('=');
            if (equals == std::string::npos) {
                continue;
            }
            // Lenient on the value (any '1' after the '=' enables), exact on the key.
            const std::string key = line.substr(0, equals);
            const bool on = line.find('1', equals) != std::string::npos;
            for (unsigned index = 0; index < cheat_count; ++index) {
                if (key == get_cheat(static_cast<int>(index))->id) {
                    set_cheat_enabled(index, on);
                    break;
                }
            }
        }
    } catch (const std::exception&) {
        // An unreadable file leaves the cheats as they were.
    }
}

} // namespace qev::cheats
