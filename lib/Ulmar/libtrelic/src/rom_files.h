#pragma once
// File access shared by the ROM import and the stored-ROM checks.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "trelic/game_registry.h"

namespace trelic {

/// The whole file, read in binary; empty when it is missing or cannot be read.
std::vector<uint8_t> read_whole_file(const std::filesystem::path& path);

/// The game's stored ROM copy inside the application folder.
std::filesystem::path stored_rom_file(const GameEntry& game);

} // namespace trelic
