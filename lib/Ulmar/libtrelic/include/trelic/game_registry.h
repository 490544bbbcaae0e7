#pragma once
// The games the runtime can host, the application folder, ROM import and the
// ROM image that PI DMA reads.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "trelic/abi.h"
#include "trelic/version.h"

namespace trelic {

/// Makes, from the loaded ROM image, the image that hooked game functions are translated again from.
using make_code_image_t = std::function<std::vector<uint8_t>(std::span<const uint8_t> rom)>;
using game_callback_t = void(uint8_t* rdram, trelic_context* ctx);

struct GameEntry {
    uint64_t rom_hash = 0;
    /// Bytes of the supported image; 0 when not known. A shorter file of the game is truncated.
    uint64_t rom_size = 0;
    std::string internal_name;
    std::string display_name;
    std::string game_id;
    std::string mod_game_id;
    int32_t save_type = 0;
    /// The game's encoded thumbnail image, not copied: the bytes outlive every entry.
    std::span<const char> thumbnail;
    uint64_t launcher_data[2] = {0, 0};
    make_code_image_t make_code_image;
    /// Hooked game functions come from make_code_image's image (none without it), not from the ROM.
    bool code_image_required = false;
    uint64_t entrypoint_address = 0;
    trelic_func_t* entrypoint = nullptr;
    game_callback_t* thread_create_callback = nullptr;
    game_callback_t* on_init_callback = nullptr;
};

enum RomImportResult : int {
    ok = 0,
    unreadable = 1,
    not_a_rom = 2,
    wrong_game = 3,
    unsupported = 4,
    wrong_version = 5,
    unknown_game = 6,
    not_stored = 7, // the ROM is the game's, but its stored copy could not be written
    empty_file = 8,
    not_a_file = 9, // a folder, FIFO, socket or device
    too_large = 10, // larger than the largest cartridge
    truncated = 11, // the game's header, but shorter than the game's image
};

/// What the user is told beside a failed import's result.
struct RomImportDetail {
    std::string reason;            // unreadable, not_stored: the system's error text
    bool is_folder = false;        // not_a_file
    std::uintmax_t file_size = 0;  // truncated
    std::uintmax_t limit = 0;      // too_large: the largest size read; truncated: the game's image size
};

void register_game(const GameEntry& entry);
/// A copy of a registered game's entry; nothing for an unknown id.
std::optional<GameEntry> find_game(const std::string& game_id);
/// Copies of every registered game's entry.
std::vector<GameEntry> registered_games();
/// Forgets every registered game (mod game ids stay known). The program only adds;
/// a test that lists the games of one start begins from none.
void forget_registered_games();

void register_config_path(std::filesystem::path path);
std::filesystem::path get_config_path();

std::string get_stored_rom_path(const GameEntry& game);
RomImportResult select_rom(const std::filesystem::path& rom_path, const std::string& game_id);
/// As above, and says why a failed import failed.
RomImportResult select_rom(const std::filesystem::path& rom_path, const std::string& game_id,
                           RomImportDetail& detail);
bool check_rom_hash(std::span<const uint8_t> bytes, uint64_t expected_hash);
bool check_stored_rom(const GameEntry& game);
void check_all_stored_roms();
bool is_rom_valid(const std::string& game_id);
bool load_stored_rom(const std::string& game_id);

void set_rom_contents(std::vector<uint8_t>&& rom);
std::span<const uint8_t> get_rom();
bool is_rom_loaded();

void set_project_version(const Version& version);
Version get_project_version();

} // namespace trelic
