#include "platform/user_folders.h"

#include <cstdlib>
#include <system_error>

namespace platform {

namespace {

std::optional<std::filesystem::path> non_empty_variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

} // namespace

std::optional<std::filesystem::path> executable_path() {
    // The link target has no length limit of its own, so a long install path is
    // never mistaken for a truncated one.
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || path.empty()) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::filesystem::path> local_app_data_folder() {
    if (auto folder = non_empty_variable("LOCALAPPDATA")) {
        return folder;
    }
    if (auto folder = non_empty_variable("XDG_DATA_HOME"); folder && folder->is_absolute()) {
        return folder;
    }
    if (auto home = non_empty_variable("HOME")) {
        return *home / ".local" / "share";
    }
    return std::nullopt;
}

} // namespace platform
