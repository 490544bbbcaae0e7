/*
 * Sets up the Vulkan environment, creates the process's single Direct3D 12 device on first use and
 * hands out new validation messages from a log file. The environment has to be written before the
 * interface is created, since the Vulkan loader and the layer read it then. The log is shared by
 * the whole process, and reading it consumes what was read.
 */
#include "d3d12_test_device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "environment_value.h"

namespace pravik::test {

namespace d3d12_test_device {
namespace {

std::string validationLogPath() {
    // The process id keeps test processes that run at the same time from writing into each other's
    // log.
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("d3d12_validation_" + std::to_string(getpid()) + ".log")).string();
    return path;
}

// Errors and warnings fail a test; D3D12_TEST_REPORT_FLAGS widens the set when looking
// into a run.
std::string reportFlags() {
    const char* flags = ::test::environment_value("D3D12_TEST_REPORT_FLAGS");
    return flags != nullptr ? flags : "error,warn";
}

// Lavapipe alone, so that a real GPU never takes part, and the validation layer on, with
// its messages in a file of this process.
void prepareVulkanEnvironment() {
    for (const char* folder : {"/usr/share/vulkan/icd.d", "/etc/vulkan/icd.d", "/usr/local/share/vulkan/icd.d"}) {
        std::error_code error;
        // With the error_code argument a missing folder yields an empty loop instead of an
        // exception.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("lvp_icd", 0) == 0 && entry.path().extension() == ".json") {
                // The loader knows this setting under an older and a newer name, so both are set.
                // The break leaves only the inner loop, so a match in a later folder replaces an
                // earlier one.
                setenv("VK_ICD_FILENAMES", entry.path().c_str(), 1);
                setenv("VK_DRIVER_FILES", entry.path().c_str(), 1);
                break;
            }
        }
    }
    setenv("VK_INSTANCE_LAYERS", "VK_LAYER_KHRONOS_validation", 1);
    setenv("VK_LOADER_LAYERS_ENABLE", "VK_LAYER_KHRONOS_validation", 1);
    // This layer version takes its message settings from a settings file only.
    const std::filesystem::path settings =
        std::filesystem::temp_directory_path() / ("d3d12_vk_layer_settings_" + std::to_string(getpid()) + ".txt");
    // The temporary stream closes at the end of this statement, so the settings are fully on disk
    // before anything reads them.
    std::ofstream(settings) << "khronos_validation.debug_action = VK_DBG_LAYER_ACTION_LOG_MSG\n"
                            << "khronos_validation.report_flags = " << reportFlags() << "\n"
                            << "khronos_validation.log_filename = " << validationLogPath() << "\n";
    setenv("VK_LAYER_SETTINGS_PATH", settings.c_str(), 1);
    // The exit handler cannot capture, so it needs a static. Both this path and the log path are
    // constructed before the handler is registered, and so are still alive when it runs.
    static std::filesystem::path settingsFile = settings;
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove(settingsFile, error);
        std::filesystem::remove(validationLogPath(), error);
    });
    // A log left by an earlier process with the same id would otherwise be read as messages of
    // this one.
    std::filesystem::remove(validationLogPath());
}

} // namespace
} // namespace d3d12_test_device

D3D12TestDevice& d3d12TestDevice() {
    static D3D12TestDevice testDevice = [] {
        d3d12_test_device::prepareVulkanEnvironment();
        D3D12TestDevice made;
        ::testing::internal::CaptureStderr();
        made.renderInterface = CreateD3D12Interface();
        if (made.renderInterface != nullptr) {
            made.device = made.renderInterface->createDevice("");
        }
        made.creationOutput = ::testing::internal::GetCapturedStderr();
        return made;
    }();
    return testDevice;
}

std::string takeValidationMessages() {
    // The read position carries over between calls: if the first call returns 120 bytes, the next
    // one starts at byte 120 and returns only what was appended since.
    static std::streamoff consumed = 0;
    std::ifstream log(d3d12_test_device::validationLogPath());
    if (!log) {
        return {};
    }
    log.seekg(consumed);
    std::stringstream text;
    text << log.rdbuf();
    const std::string messages = text.str();
    consumed += static_cast<std::streamoff>(messages.size());
    return messages;
}

} // namespace pravik::test

namespace d3d12_test {

ID3D12Device* testDevice() {
    const pravik::test::D3D12TestDevice& made = pravik::test::d3d12TestDevice();
    // The pointer is lent without an added reference, so callers must not release it.
    return made.device != nullptr ? static_cast<const pravik::D3D12Device&>(*made.device).d3d : nullptr;
}

} // namespace d3d12_test
