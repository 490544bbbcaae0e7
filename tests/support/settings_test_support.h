/*
 * Gives a settings test a directory of its own and moves whole files in and out of it as
 * byte-exact strings. TempFolder creates the directory and owns it until its scope ends; read_file
 * and write_file take a full path, such as one its operator/ builds, and keep no state between
 * calls.
 */
#pragma once
// Helpers of the settings-file tests: a fresh temporary folder per test, whole-file
// reads and writes, and environment variables restored when a test ends.
#include <unistd.h>

#include "scoped_env.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <system_error>

namespace settings_test {

namespace fs = std::filesystem;

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix) {
        std::random_device random;
        path_ = fs::temp_directory_path() /
                (prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // The error_code overload reports a failed removal here instead of throwing, since an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_file(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

using test::ScopedEnv;

} // namespace settings_test
