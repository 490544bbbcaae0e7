// Import of a ROM file chosen by the user: byte-order normalisation, identification
// by hash and header name, and the stored copy.
#include "trelic/game_registry.h"

#include <algorithm>
#include <cerrno>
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

// MENDED: a header cut short by the end of the file does not carry the name; it was read past the end.
// Only the bytes that exist are compared, and a missing byte counts as a difference.
bool header_name_matches(const std::vector<uint8_t>& image, const std::string& internal_name) {
    constexpr size_t name_offset = 0x20;
    if (image.size() < name_offset || image.size() - name_offset < internal_name.size()) {
        return false;
    }
    return std::memcmp(image.data() + name_offset, internal_name.data(), internal_name.size()) == 0;
}

// Written aside and moved into place, so a failed write (a full disk, a folder in
// the way) leaves no partial copy that a later start would have to check and delete.
bool write_stored_rom(const GameEntry& game, const std::vector<uint8_t>& image, RomImportDetail& detail) {
    const std::filesystem::path target = stored_rom_file(game);
    // MENDED: written under "<copy>.tmp", a name every program shared: two programs importing at once wrote one file.
    const std::filesystem::path temporary = platform::temporary_path_for(target);
    errno = 0;
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
        detail.reason = std::strerror(errno);
        return false; // nothing was created, so nothing to remove
    }
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    out.close();
    if (out.fail() || !platform::replace_file_write_through(temporary, target)) {
        detail.reason = errno != 0 ? std::strerror(errno) : "write failed";
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    return true;
}

// Why a file was not read, as the import's result.
RomImportResult read_failure(const platform::FileRead& file, RomImportDetail& detail) {
    switch (file.status) {
    case platform::FileReadStatus::not_regular:
        detail.is_folder = file.is_folder;
        return not_a_file;
    case platform::FileReadStatus::too_large:
        detail.limit = file.limit;
        return too_large;
    case platform::FileReadStatus::read:
        return file.bytes.empty() ? empty_file : ok;
    case platform::FileReadStatus::missing:
    case platform::FileReadStatus::failed:
        break;
    }
    detail.reason = file.problem();
    return unreadable;
}

} // namespace

RomImportResult select_rom(const std::filesystem::path& rom_path, const std::string& game_id) {
    RomImportDetail ignored;
    return select_rom(rom_path, game_id, ignored);
}

RomImportResult select_rom(const std::filesystem::path& rom_path, const std::string& game_id,
                           RomImportDetail& detail) {
    const std::optional<GameEntry> game = find_game(game_id);
    if (!game) {
        return unknown_game;
    }

    platform::FileRead file = read_rom_file(rom_path);
    if (const RomImportResult failure = read_failure(file, detail); failure != ok) {
        return failure;
    }
    std::vector<uint8_t> image = std::move(file.bytes);
    const std::size_t file_size = image.size();
    image.resize((image.size() + 3) & ~size_t{3}, 0);

    const RomByteOrder order = detect_byte_order(image.data());
    if (order == RomByteOrder::unknown) {
        return not_a_rom;
    }
    convert_to_big_endian(image, order);

    if (check_rom_hash(image, game->rom_hash)) {
        return write_stored_rom(*game, image, detail) ? ok : not_stored;
    }
    if (game->internal_name.empty() || header_name_matches(image, game->internal_name)) {
        // The game's header on a file shorter than the game's image: a copy cut short,
        // which another copy mends, not another release.
        if (file_size < game->rom_size) {
            detail.file_size = file_size;
            detail.limit = game->rom_size;
            return truncated;
        }
        return wrong_version;
    }
    return wrong_game;
}

} // namespace trelic
