#pragma once
// The player of a run started without --game: at the launcher, a virtual controller's
// A button presses the start entry, and the scripted file dialog answers each press
// with the next file: six bad ones, each of which must bring its message, then the
// synthetic image; once the entry reads "Start Game", one more press starts the game.
// Every press waits on something the run shows (the launcher drawn, the dialog asked,
// the message printed, the entry relabelled), never on a fixed time. What it saw goes
// to the run's trace.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace boot_e2e {

/// The texts the launcher shows for the import's results 1 to 6.
inline constexpr const char* rom_messages[] = {
    "Failed to open ROM file.",
    "This is not a valid ROM file.",
    "This ROM is not the correct game.",
    "This game isn't supported yet.",
    "This ROM is the correct game, but the wrong version.\nThis project requires the NTSC-U N64 version of the game.",
    "An unknown error has occurred.",
};

/// One bad file of the script and the message (1 to 6) it brings.
struct BadRom {
    const char* kind;
    int message;
};

/// In the order the dialog gives them. No file brings message 4: the import never
/// reports a game as recognised but unsupported.
inline constexpr BadRom bad_roms[] = {
    {"a folder", 1},
    {"a text file", 2},
    {"another game's image", 3},
    {"the game's image cut in half", 5},
    {"another version of the game", 5},
    {"the game's image while its stored copy cannot be written", 6},
};

inline constexpr const char* start_game_text = "Start Game";

/// Makes the bad files from the good image in `folder`, queues them and then the good
/// image in a scripted file dialog installed for the process, and starts the player's
/// thread. Once, before the program runs; `game_id` is the game the launcher shows.
void start_launcher_play(const std::filesystem::path& folder, const std::vector<uint8_t>& image,
                         const std::filesystem::path& good_rom, const std::string& game_id);

/// Waits for the player's last step and puts the process's output streams back; before the trace is written.
void finish_launcher_play();

} // namespace boot_e2e
