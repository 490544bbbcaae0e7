#pragma once
// File access shared by the ROM import and the stored-ROM checks.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/file_read.h"
#include "trelic/game_registry.h"

namespace trelic {

/// The largest cartridge there is: 64 MiB.
inline constexpr std::size_t largest_rom_size = std::size_t{64} << 20;

/// The whole file, read in binary; empty when it is missing or cannot be read, and
/// also, without reading it, when it is not a regular file (a folder, a FIFO, a
/// device such as /dev/zero) or is larger than the largest cartridge.
std::vector<uint8_t> read_whole_file(const std::filesystem::path& path);

/// The same read, with why it failed.
platform::FileRead read_rom_file(const std::filesystem::path& path);

/// The game's stored ROM copy inside the application folder.
std::filesystem::path stored_rom_file(const GameEntry& game);

} // namespace trelic
