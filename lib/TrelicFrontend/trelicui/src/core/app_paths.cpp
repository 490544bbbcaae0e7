/*
 * Works out where the program keeps its own data and where its shipped assets lie. Data goes to
 * the working directory when a marker file is there, else to a per-program folder under the user's
 * local data; assets are found from the executable's folder.
 */
#include "trelicui/app_paths.h"

#include <SDL.h>

#include <stdexcept>
#include <system_error>

#include "platform/user_folders.h"
#include "trelicui/program_config.h"

namespace trelicui {

std::filesystem::path get_app_folder_path() {
    std::error_code error;
    const std::filesystem::path marker = "portable.txt";
    const bool portable = std::filesystem::exists(marker, error);
    // A missing marker is the normal case; other lookup errors throw rather than silently choosing
    // the other folder.
    if (error && error != std::errc::no_such_file_or_directory)
        throw std::filesystem::filesystem_error("exists", marker, error);
    if (portable) return std::filesystem::current_path();
    const auto folder = platform::local_app_data_folder();
    // Callers must check for this empty path, since joining a name to it gives a relative path.
    if (!folder) return {};
    return *folder / programconfig::get_program_id();
}

std::filesystem::path get_executable_path() {
    char* base = SDL_GetBasePath();
    if (base == nullptr || base[0] == '\0') {
        if (base) SDL_free(base);
        throw std::runtime_error(std::string("Cannot locate executable assets: ") + SDL_GetError());
    }
    // SDL returns UTF-8, and char8_t makes the path decode it as such.
    std::filesystem::path path(reinterpret_cast<const char8_t*>(base));
    SDL_free(base);
    return path;
}

std::filesystem::path get_asset_path(const std::string& name) {
    return get_executable_path() / std::filesystem::path("assets") / std::filesystem::path(name);
}

bool is_handheld_platform() { return false; }

} // namespace trelicui
