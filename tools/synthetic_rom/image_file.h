#pragma once
// Whether a file already is the synthetic image, so that the steps that write it can run
// again without writing 16 MiB each time.
#include <cstdint>
#include <filesystem>
#include <span>

namespace synthetic_rom {

/// Whether the regular file at `path` holds exactly `bytes` (anything else, a FIFO
/// included, is never read).
bool file_holds(const std::filesystem::path& path, std::span<const uint8_t> bytes);

} // namespace synthetic_rom
