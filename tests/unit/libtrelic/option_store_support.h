#pragma once
// Shared pieces of the option-store tests: a unique temporary application folder that is
// registered as the runtime's configuration path, whole-file helpers, and a recorder of
// change callbacks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "trelic/config/config.h"
#include "trelic/game_registry.h"

namespace option_store_test {

namespace fs = std::filesystem;
using trelic::config::OptionChangeContext;
using trelic::config::OptionValue;

/// A fresh folder under the system's temp folder, made the application folder for the
/// test's lifetime and removed afterwards.
class TempAppFolder {
public:
    TempAppFolder() {
        std::random_device random;
        const uint64_t tag = (static_cast<uint64_t>(random()) << 32) ^ random();
        path_ = fs::temp_directory_path() /
                ("vantor-option-store-" + std::to_string(::getpid()) + "-" + std::to_string(tag));
        fs::create_directories(path_ / "mod_config");
        trelic::register_config_path(path_);
    }
    ~TempAppFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    TempAppFolder(const TempAppFolder&) = delete;
    TempAppFolder& operator=(const TempAppFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

/// The resolution choices the enum-option tests offer.
inline const std::vector<trelic::config::EnumOption> resolution_choices = {
    {0, "Original", "Original"},
    {1, "Original2x", "Original 2x"},
    {2, "Auto", "Auto"},
};

inline fs::path with_suffix(const fs::path& path, const char* suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

inline std::optional<std::string> read_text(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

inline void write_text(const fs::path& path, const std::string& text) {
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << text;
}

/// One change-callback call.
struct CallbackCall {
    std::string option;
    OptionValue new_value;
    OptionValue old_value;
    OptionChangeContext context;

    bool operator==(const CallbackCall&) const = default;
};

inline void PrintTo(const CallbackCall& call, std::ostream* out) {
    *out << "{" << call.option << ", " << ::testing::PrintToString(call.new_value) << ", "
         << ::testing::PrintToString(call.old_value) << ", context " << static_cast<int>(call.context) << "}";
}

/// Registers a callback on each named option that appends its calls to `calls`.
inline void record_callbacks(trelic::config::Config& config, const std::vector<std::string>& ids,
                             std::vector<CallbackCall>& calls) {
    for (const std::string& id : ids) {
        config.set_option_change_callback(id, [&calls, id](OptionValue new_value, OptionValue old_value,
                                                           OptionChangeContext context) {
            calls.push_back({id, std::move(new_value), std::move(old_value), context});
        });
    }
}

} // namespace option_store_test
