// The stored ROM copies: their hash checks, the set of games whose copy passed,
// and the load of a copy into the ROM image at game start.
#include "trelic/game_registry.h"

#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

#include <xxhash.h>

#include "platform/file_replace.h"
#include "platform/log.h"
#include "rom_files.h"

namespace trelic {

namespace {

std::mutex valid_roms_mutex;
std::unordered_set<std::string> valid_roms;

// MENDED: an empty read (a missing file) is never a valid copy, whatever hash the game carries.
// The import never stores an empty image.
bool stored_image_matches(const std::vector<uint8_t>& image, uint64_t rom_hash) {
    return !image.empty() && check_rom_hash(image, rom_hash);
}

// MENDED: a copy that failed its check is deleted, and the game leaves the set of valid copies;
// a failed delete changes nothing for the caller, who imports the ROM again either way.
// Only a file (or a link to one) is the program's copy: a folder or a device standing
// at that name is somebody else's and stays. The user is told why the game's ROM has
// to be imported again.
void discard_stored_rom(const GameEntry& game, const platform::FileRead& file) {
    const std::filesystem::path path = stored_rom_file(game);
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored) && std::filesystem::remove(path, ignored)) {
        const std::string why =
            file.ok() ? "no longer matches the game's ROM hash" : "cannot be read (" + file.problem() + ")";
        platform::log_line(platform::LogChannel::warning,
                           "the stored ROM copy \"%s\" %s and was deleted; import the ROM again",
                           path.string().c_str(), why.c_str());
    }
    std::lock_guard lock(valid_roms_mutex);
    valid_roms.erase(game.game_id);
}

// The game's stored copy when it passes its check; nothing (and the copy discarded) otherwise.
std::optional<std::vector<uint8_t>> checked_stored_image(const GameEntry& game) {
    platform::FileRead file = read_rom_file(stored_rom_file(game));
    if (file.ok() && stored_image_matches(file.bytes, game.rom_hash)) {
        return std::move(file.bytes);
    }
    discard_stored_rom(game, file);
    return std::nullopt;
}

} // namespace

bool check_rom_hash(std::span<const uint8_t> bytes, uint64_t expected_hash) {
    return XXH3_64bits(bytes.data(), bytes.size()) == expected_hash;
}

bool check_stored_rom(const GameEntry& game) {
    return checked_stored_image(game).has_value();
}

void check_all_stored_roms() {
    for (const GameEntry& game : registered_games()) {
        // MENDED: a 16 MiB copy that an interrupted import left beside the stored one stayed there for ever.
        platform::remove_stale_temporaries(stored_rom_file(game));
        if (check_stored_rom(game)) {
            std::lock_guard lock(valid_roms_mutex);
            valid_roms.insert(game.game_id);
        }
    }
}

bool is_rom_valid(const std::string& game_id) {
    std::lock_guard lock(valid_roms_mutex);
    return valid_roms.contains(game_id);
}

bool load_stored_rom(const std::string& game_id) {
    const std::optional<GameEntry> game = find_game(game_id);
    if (!game) {
        return false;
    }
    std::optional<std::vector<uint8_t>> image = checked_stored_image(*game);
    if (!image) {
        return false;
    }
    set_rom_contents(std::move(*image));
    return true;
}

} // namespace trelic
