#include "trelic/game_registry.h"

#include <mutex>

namespace trelic {

namespace {
std::mutex application_folder_mutex;
std::filesystem::path application_folder;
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
