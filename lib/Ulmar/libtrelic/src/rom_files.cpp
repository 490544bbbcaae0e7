#include "rom_files.h"

#include <cstdio>
#include <memory>

#include <sys/stat.h>

namespace trelic {

std::vector<uint8_t> read_whole_file(const std::filesystem::path& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        return {};
    }
    constexpr size_t chunk_size = 1 << 20;
    std::vector<uint8_t> bytes;
    struct stat info {};
    if (fstat(fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode)) {
        // Room for the whole file plus the last short read, so the image is never copied while growing.
        bytes.reserve(static_cast<size_t>(info.st_size) + chunk_size);
    }
    // Read until the end rather than trusting the size: the file may change or not be a regular file.
    size_t used = 0;
    for (;;) {
        bytes.resize(used + chunk_size);
        const size_t got = std::fread(bytes.data() + used, 1, chunk_size, file.get());
        used += got;
        if (got < chunk_size) {
            break;
        }
    }
    if (std::ferror(file.get())) {
        return {};
    }
    bytes.resize(used);
    return bytes;
}

std::filesystem::path stored_rom_file(const GameEntry& game) {
    return get_config_path() / get_stored_rom_path(game);
}

std::string get_stored_rom_path(const GameEntry& game) {
    return game.game_id + ".z64";
}

} // namespace trelic
