// Import of a ROM file chosen by the user: byte-order normalisation, identification
// by hash and header name, and the stored copy.
#include "trelic/game_registry.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

#include "platform/file_replace.h"
#include "rom_files.h"
#include "word_swap.h"

namespace trelic {

namespace {

enum class RomByteOrder { big_endian, byte_swapped, little_endian, unknown };

// The first word of every N64 image is 80 37 12 40 in the console's own order.
RomByteOrder detect_byte_order(const uint8_t* first_word) {
    const auto starts_with = [first_word](uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
        return first_word[0] == b0 && first_word[1] == b1 && first_word[2] == b2 && first_word[3] == b3;
    };
    if (starts_with(0x80, 0x37, 0x12, 0x40)) {
        return RomByteOrder::big_endian;
    }
    if (starts_with(0x37, 0x80, 0x40, 0x12)) {
        return RomByteOrder::byte_swapped;
    }
    if (starts_with(0x40, 0x12, 0x37, 0x80)) {
        return RomByteOrder::little_endian;
    }
    return RomByteOrder::unknown;
}

// `image` has a size that is a multiple of 4.
void convert_to_big_endian(std::vector<uint8_t>& image, RomByteOrder order) {
    if (order == RomByteOrder::byte_swapped) {
        for (size_t i = 0; i < image.size(); i += 2) {
            std::swap(image[i], image[i + 1]);
        }
    } else if (order == RomByteOrder::little_endian) {
        word_swap::swap_words(image.data(), image.data(), image.size() / 4);
    }
}

// A header cut short by the end of the file does not carry the name: only the
// bytes that exist are compared, and a missing byte counts as a difference.
bool header_name_matches(const std::vector<uint8_t>& image, const std::string& internal_name) {
    constexpr size_t name_offset = 0x20;
    if (image.size() < name_offset || image.size() - name_offset < internal_name.size()) {
        return false;
    }
    return std::memcmp(image.data() + name_offset, internal_name.data(), internal_name.size()) == 0;
}

// Written aside and moved into place, so a failed write (a full disk, a folder in
// the way) leaves no partial copy that a later start would have to check and delete.
bool write_stored_rom(const GameEntry& game, const std::vector<uint8_t>& image) {
    const std::filesystem::path target = stored_rom_file(game);
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
        return false; // nothing was created, so nothing to remove
    }
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    out.close();
    if (out.fail() || !platform::replace_file_write_through(temporary, target)) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    return true;
}

} // namespace

RomImportResult select_rom(const std::filesystem::path& rom_path, const std::string& game_id) {
    const std::optional<GameEntry> game = find_game(game_id);
    if (!game) {
        return unknown_game;
    }

    std::vector<uint8_t> image = read_whole_file(rom_path);
    if (image.empty()) {
        return unreadable;
    }
    image.resize((image.size() + 3) & ~size_t{3}, 0);

    const RomByteOrder order = detect_byte_order(image.data());
    if (order == RomByteOrder::unknown) {
        return not_a_rom;
    }
    convert_to_big_endian(image, order);

    if (check_rom_hash(image, game->rom_hash)) {
        return write_stored_rom(*game, image) ? ok : not_stored;
    }
    if (game->internal_name.empty() || header_name_matches(image, game->internal_name)) {
        return wrong_version;
    }
    return wrong_game;
}

} // namespace trelic
