#include "rom_files.h"

#include "platform/file_read.h"

namespace trelic {

// MENDED: what is not a regular file, or is larger than the largest cartridge, is refused before any read.
platform::FileRead read_rom_file(const std::filesystem::path& path) {
    return platform::read_regular_file(path, largest_rom_size);
}

std::vector<uint8_t> read_whole_file(const std::filesystem::path& path) {
    platform::FileRead file = read_rom_file(path);
    if (!file.ok()) {
        return {};
    }
    return std::move(file.bytes);
}

std::filesystem::path stored_rom_file(const GameEntry& game) {
    return get_config_path() / get_stored_rom_path(game);
}

std::string get_stored_rom_path(const GameEntry& game) {
    return game.game_id + ".z64";
}

} // namespace trelic
