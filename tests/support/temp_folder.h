#pragma once
// A fresh folder "<temp>/<prefix><pid>-<random>" for a test and the children it
// runs (see child_process.h), removed with the object by the process that made it:
// a forked child that leaves through exit() leaves it to its parent.
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace test {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix) : owner_(getpid()) {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                (prefix + std::to_string(owner_) + "-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        if (getpid() == owner_) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    pid_t owner_;
    std::filesystem::path path_;
};

} // namespace test
