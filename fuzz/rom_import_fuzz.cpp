// ROM import: a file the player picks goes through byte-order detection and
// normalisation, the hash and header-name checks (a file of the game shorter than its
// image being a truncated copy) and the stored copy; a stored copy
// of any contents goes through the start-up check and the load into the ROM image.
#include <xxhash.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "trelic/game_registry.h"

namespace {

constexpr const char* imported_game = "fuzz.rom.import";
constexpr const char* stored_game = "fuzz.rom.stored";
constexpr const char* internal_name = "Vantor Rally Grand T";

// The image that passes the hash check: the seed "big_endian.z64" of the corpus (the
// two other byte orders of it pass as well), so the stored-copy path runs too.
std::vector<uint8_t> accepted_image() {
    std::vector<uint8_t> image(0x400);
    for (size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    const uint8_t first_word[] = {0x80, 0x37, 0x12, 0x40};
    std::copy_n(first_word, 4, image.begin());
    const std::string name = internal_name;
    std::copy(name.begin(), name.end(), image.begin() + 0x20);
    return image;
}

void register_fuzz_game(const char* game_id, uint64_t rom_hash, uint64_t rom_size) {
    trelic::GameEntry entry;
    entry.rom_hash = rom_hash;
    entry.rom_size = rom_size;
    entry.internal_name = internal_name;
    entry.display_name = game_id;
    entry.game_id = game_id;
    trelic::register_game(entry);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    trelic::register_config_path(fuzz::scratch_folder());
    const std::vector<uint8_t> image = accepted_image();
    const uint64_t accepted_hash = XXH3_64bits(image.data(), image.size());
    register_fuzz_game(imported_game, accepted_hash, image.size());
    register_fuzz_game(stored_game, accepted_hash, image.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const std::filesystem::path picked = fuzz::scratch_folder() / "picked.rom";
    fuzz::write_file(picked, bytes);
    trelic::RomImportDetail detail;
    const trelic::RomImportResult result = trelic::select_rom(picked, imported_game, detail);
    // Only an empty file is empty, and only a file shorter than the game's image is truncated.
    FUZZ_CHECK((result == trelic::empty_file) == (size == 0));
    if (result == trelic::truncated) {
        FUZZ_CHECK(detail.file_size == size && size < detail.limit);
    }
    if (result == trelic::ok) {
        // The stored copy is the normalised image, so it must pass the start-up check.
        FUZZ_CHECK(trelic::load_stored_rom(imported_game));
        FUZZ_CHECK(trelic::get_rom().size() == (size + 3) / 4 * 4);
    }

    // The same bytes as a stored copy of another game: checked and loaded as found.
    const std::optional<trelic::GameEntry> game = trelic::find_game(stored_game);
    fuzz::write_file(fuzz::scratch_folder() / trelic::get_stored_rom_path(*game), bytes);
    const bool valid = trelic::check_stored_rom(*game);
    FUZZ_CHECK(valid == (size != 0 && XXH3_64bits(data, size) == game->rom_hash));
    fuzz::write_file(fuzz::scratch_folder() / trelic::get_stored_rom_path(*game), bytes);
    FUZZ_CHECK(trelic::load_stored_rom(stored_game) == valid);
    return 0;
}
