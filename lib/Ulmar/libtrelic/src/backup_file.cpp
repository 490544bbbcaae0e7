#include "trelic/backup_file.h"

#include <cstdint>
#include <system_error>

#include "platform/file_read.h"

namespace trelic {

namespace {

// Suffixes go on the path's text: "x.bin" + ".bak" = "x.bin.bak".
std::filesystem::path with_suffix(const std::filesystem::path& path, const char* suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

} // namespace

std::ifstream open_regular_input(const std::filesystem::path& path, std::ios_base::openmode mode) {
    // A folder would "open" on this platform and then fail every read, a FIFO would
    // block the open until a writer comes, a device may never end: each counts as a
    // file that cannot be opened.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return std::ifstream();
    }
    return std::ifstream(path, mode | std::ios_base::in);
}

std::ifstream open_input_file_with_backup(const std::filesystem::path& path, std::ios_base::openmode mode) {
    std::ifstream stream = open_regular_input(path, mode);
    if (!stream.is_open()) {
        stream = open_regular_input(with_suffix(path, ".bak"), mode);
    }
    return stream;
}

std::ifstream open_input_backup_file(const std::filesystem::path& path, std::ios_base::openmode mode) {
    return open_regular_input(with_suffix(path, ".bak"), mode);
}

std::ofstream open_output_file_with_backup(const std::filesystem::path& path, std::ios_base::openmode mode) {
    // MENDED: whatever stood at the ".temp" name was opened: a FIFO blocked the writer
    // for ever, a link had its target overwritten. Only a plain file left over by an
    // earlier write is reused; anything else fails the write and stays as it is.
    const std::filesystem::path temporary = with_suffix(path, ".temp");
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(temporary, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return std::ofstream();
    }
    return std::ofstream(temporary, mode | std::ios_base::out);
}

bool finalize_output_file_with_backup(const std::filesystem::path& path, std::error_code* problem) {
    std::error_code error;
    const auto failed = [&](std::error_code reason) {
        if (problem != nullptr) *problem = reason;
        return false;
    };
    if (std::filesystem::exists(path, error)) {
        // MENDED: the backup copied whatever stood at the name, so a huge (sparse) file
        // in place of a settings file was copied in full and could fill the disk. A file
        // beyond what the readers take is neither backed up nor replaced: the write fails
        // and the file stays as it was.
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (error) {
            return failed(error);
        }
        if (size > platform::settings_file_limit) {
            return failed(std::make_error_code(std::errc::file_too_large));
        }
        // MENDED: a link at the ".bak" name had the file it points at overwritten with the
        // copy; the link goes instead, and the copy takes its name.
        const std::filesystem::path backup = with_suffix(path, ".bak");
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(backup, error))) {
            std::filesystem::remove(backup, error);
        }
        // Copy rather than move: the previous file stays in place until the new one replaces it.
        std::filesystem::copy_file(path, backup, std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            return failed(error);
        }
    }
    // A rename replaces the file in one step, so a failure or a crash never leaves a
    // half-written file behind; it also removes the ".temp" name.
    std::filesystem::rename(with_suffix(path, ".temp"), path, error);
    if (error) {
        return failed(error);
    }
    return true;
}

} // namespace trelic
