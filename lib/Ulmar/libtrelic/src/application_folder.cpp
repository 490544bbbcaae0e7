#include "trelic/game_registry.h"

#include <mutex>

namespace trelic {

namespace {
// Never destroyed: the mod-config save thread still names files under the folder while
// static objects are destroyed at exit.
std::mutex& application_folder_mutex = *new std::mutex;
std::filesystem::path& application_folder = *new std::filesystem::path;
} // namespace

void register_config_path(std::filesystem::path path) {
    std::lock_guard lock(application_folder_mutex);
    application_folder = std::move(path);
}

std::filesystem::path get_config_path() {
    std::lock_guard lock(application_folder_mutex);
    return application_folder;
}

} // namespace trelic
