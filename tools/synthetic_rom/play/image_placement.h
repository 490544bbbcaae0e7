#pragma once
// Where the player's copy of the synthetic image lies, and putting it there: written the
// first time, left alone once it is the image.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace synthetic_rom::play {

/// The image's file in the settings folder, when no path is named.
std::filesystem::path default_image_path(const std::filesystem::path& settings_folder);

struct Placement {
    bool done = false;
    /// Whether the file was written (not left alone).
    bool written = false;
    /// Why the image could not be placed.
    std::string failure;
};

/// Makes `path` hold `image`. A file that already holds it is left alone and a missing one
/// written (under a name of its own first, so that no cut-short image is ever left at
/// `path`). A file that holds anything else is the tool's own old image when
/// `replace_other` (the settings folder's copy of an earlier build), and is replaced; a
/// file the player named is never replaced.
Placement place_image(const std::filesystem::path& path, std::span<const uint8_t> image, bool replace_other);

} // namespace synthetic_rom::play
