#pragma once
// The port's cheats: nine switches that force fixed values into the game's
// memory. The settings UI toggles them and saves the choice in cheats.cfg; the
// SI handler applies the enabled ones on every controller poll, so the game
// cannot undo them while they stay on.
#include <cstdint>
#include <filesystem>

namespace qev::cheats {

struct CheatInfo {
    const char* id;          // key in cheats.cfg
    const char* name;        // shown by the settings UI
    const char* description; // shown by the settings UI
};

/// Number of cheats; a cheat's index in the table is its number everywhere.
constexpr unsigned cheat_count = 9;

/// The table row of cheat `index` (0 to 8); null for any other index.
const CheatInfo* get_cheat(int index);

/// Switches a cheat on or off; indices above 8 are ignored. Takes effect at the next poll.
void set_cheat_enabled(unsigned index, bool on);

/// Whether a cheat is on; false for indices above 8.
bool is_cheat_enabled(unsigned index);

bool any_cheat_enabled();

/// Writes the values of every enabled cheat into guest memory. Switching a cheat
/// off restores nothing: the game's own code changes the values again, or not.
void apply_cheats(uint8_t* rdram);

/// "cheats.cfg" in the configuration folder.
std::filesystem::path cheats_path();

/// Writes every cheat's state to cheats.cfg; a file that cannot be written is not reported.
void save_cheats();

/// Sets the cheats named in cheats.cfg; a missing or unreadable file changes nothing.
void load_cheats();

/// save_cheats and load_cheats on any path.
void save_cheats_to(const std::filesystem::path& path);
void load_cheats_from(const std::filesystem::path& path);

} // namespace qev::cheats
