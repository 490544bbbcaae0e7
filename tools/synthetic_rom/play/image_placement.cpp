/*
 * Puts the image at a path by writing a temporary neighbour and renaming it over the target. The
 * checks come first, so a path that already holds the image, or holds something that must stay, is
 * never written to. Failures come back as text in the Placement.
 */
#include "image_placement.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

#include "synthetic_rom/image_file.h"

namespace synthetic_rom::play {

std::filesystem::path default_image_path(const std::filesystem::path& settings_folder) {
    return settings_folder / "synthetic.z64";
}

Placement place_image(const std::filesystem::path& path, std::span<const uint8_t> image, bool replace_other) {
    if (file_holds(path, image)) {
        return {true, false, {}};
    }
    std::error_code error;
    // A path whose state cannot be read counts as taken.
    if (std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found &&
        !replace_other) {
        return {false, false,
                path.string() + " exists and is not the synthetic image; it is left alone (name another path)"};
    }
    std::filesystem::path part = path;
    // A name of this run's own: two first starts at once never write into one file.
    part += ".part-" + std::to_string(std::random_device{}());
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        // Closed before the test, so that an error in flushing the last buffered bytes is seen as
        // well.
        out.close();
        if (!out) {
            const std::string reason = std::strerror(errno);
            std::filesystem::remove(part, error);
            return {false, false, "cannot write " + part.string() + " (" + reason + ")"};
        }
    }
    // The temporary name only extends the path's last component, so both lie in one folder and the
    // rename needs no copy.
    std::filesystem::rename(part, path, error);
    if (error) {
        // Taken before the clean-up, which overwrites error with its own result.
        const std::string reason = error.message();
        std::filesystem::remove(part, error);
        return {false, false, "cannot write " + path.string() + " (" + reason + ")"};
    }
    return {true, true, {}};
}

} // namespace synthetic_rom::play
