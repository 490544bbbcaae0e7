#pragma once
// Lavapipe with the Khronos validation layer for a process that makes its own Vulkan
// instance (the renderer application, the whole program): set in the environment
// before the instance is created, the layer writes every message to a log file,
// which the test then reads: any line in it is a failure. Meant for a child process.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace test {

/// The environment that leaves lavapipe as the only Vulkan driver, so a real GPU
/// never takes part.
inline std::vector<std::pair<std::string, std::string>> lavapipe_environment() {
    std::vector<std::pair<std::string, std::string>> environment;
    for (const char* folder : {"/usr/share/vulkan/icd.d", "/etc/vulkan/icd.d", "/usr/local/share/vulkan/icd.d"}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("lvp_icd", 0) == 0 && entry.path().extension() == ".json") {
                environment.emplace_back("VK_ICD_FILENAMES", entry.path().string());
                environment.emplace_back("VK_DRIVER_FILES", entry.path().string());
            }
        }
    }
    return environment;
}

/// The environment for lavapipe alone with the validation layer on, its errors and
/// warnings logged to `log`; writes the layer's settings file beside the log.
inline std::vector<std::pair<std::string, std::string>> vulkan_validation_environment(
    const std::filesystem::path& log) {
    std::vector<std::pair<std::string, std::string>> environment = lavapipe_environment();
    environment.emplace_back("VK_INSTANCE_LAYERS", "VK_LAYER_KHRONOS_validation");
    environment.emplace_back("VK_LOADER_LAYERS_ENABLE", "VK_LAYER_KHRONOS_validation");
    // This layer version takes its message settings from a settings file only.
    const std::filesystem::path settings = log.parent_path() / (log.filename().string() + ".settings.txt");
    std::ofstream(settings) << "khronos_validation.debug_action = VK_DBG_LAYER_ACTION_LOG_MSG\n"
                            << "khronos_validation.report_flags = error,warn\n"
                            << "khronos_validation.log_filename = " << log.string() << "\n";
    environment.emplace_back("VK_LAYER_SETTINGS_PATH", settings.string());
    std::filesystem::remove(log);
    return environment;
}

/// The same, set in this process's environment.
inline void enable_vulkan_validation_log(const std::filesystem::path& log) {
    for (const auto& [name, value] : vulkan_validation_environment(log)) {
        setenv(name.c_str(), value.c_str(), 1);
    }
}

/// Whether this process has the validation layer's library loaded: without it a
/// quiet log proves nothing.
inline bool vulkan_validation_layer_loaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("libVkLayer_khronos_validation") != std::string::npos) {
            return true;
        }
    }
    return false;
}

/// What the layer logged; empty when it logged nothing (or made no file).
inline std::string read_vulkan_validation_log(const std::filesystem::path& log) {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace test
