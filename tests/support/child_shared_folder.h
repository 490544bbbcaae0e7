#pragma once
// A temp folder that a test's death-test children share with it: the parent
// creates it and exports its path through an environment variable; a child
// (re-running the fixture) adopts it from there. Only the parent removes it.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace test {

class ChildSharedFolder {
public:
    explicit ChildSharedFolder(const char* variable) : variable_(variable) {}
    ~ChildSharedFolder() {
        if (owner_) {
            unsetenv(variable_);
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    ChildSharedFolder(const ChildSharedFolder&) = delete;
    ChildSharedFolder& operator=(const ChildSharedFolder&) = delete;

    /// True in a child: the parent's folder is taken over, not owned.
    bool adopt_inherited() {
        if (const char* inherited = std::getenv(variable_)) {
            path_ = inherited;
            return true;
        }
        return false;
    }

    /// In the parent: a fresh folder "<prefix><pid>-<random>", exported to children.
    void create(const std::string& prefix) {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                (prefix + std::to_string(getpid()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
        setenv(variable_, path_.c_str(), 1);
        owner_ = true;
    }

    const std::filesystem::path& path() const { return path_; }
    /// True in the parent, which made the folder.
    bool owner() const { return owner_; }

private:
    const char* variable_;
    std::filesystem::path path_;
    bool owner_ = false;
};

} // namespace test
