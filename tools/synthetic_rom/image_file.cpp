/*
 * Compares a file with a byte span, cheapest test first: type, then size, then content.
 */
#include "synthetic_rom/image_file.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <vector>

namespace synthetic_rom {

bool file_holds(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::error_code error;
    // With `error` passed in, a missing path gives false instead of throwing.
    if (!std::filesystem::is_regular_file(path, error) || std::filesystem::file_size(path, error) != bytes.size()) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<char> held(bytes.size());
    in.read(held.data(), static_cast<std::streamsize>(held.size()));
    // The count comes first, so a read that stops short never counts as a match.
    return static_cast<size_t>(in.gcount()) == bytes.size() &&
           std::equal(bytes.begin(), bytes.end(), held.begin(),
                      [](uint8_t wanted, char read) { return wanted == static_cast<uint8_t>(read); });
}

} // namespace synthetic_rom
