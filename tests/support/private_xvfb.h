#pragma once
// A private X server for tests that run the port's whole program: an Xvfb on a
// free display number, started once per test binary and stopped when it ends, so
// no test depends on the developer's desktop.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace test {

class PrivateXvfb {
public:
    PrivateXvfb() {
        std::random_device random;
        for (int attempt = 0; attempt < 50 && pid_ == 0; ++attempt) {
            const int display = 100 + static_cast<int>(random() % 800);
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display)) ||
                std::filesystem::exists("/tmp/.X" + std::to_string(display) + "-lock")) {
                continue;
            }
            start(display);
        }
    }
    ~PrivateXvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    PrivateXvfb(const PrivateXvfb&) = delete;
    PrivateXvfb& operator=(const PrivateXvfb&) = delete;

    bool running() const { return pid_ > 0; }
    /// The DISPLAY value, e.g. ":123".
    const std::string& display() const { return display_; }

private:
    void start(int display) {
        const std::string name = ":" + std::to_string(display);
        std::vector<std::string> args = {"Xvfb", name, "-nolisten", "tcp", "-screen", "0", "1280x1024x24"};
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) {
            return;
        }
        const std::filesystem::path socket = "/tmp/.X11-unix/X" + std::to_string(display);
        for (int i = 0; i < 200; ++i) {
            if (std::filesystem::exists(socket)) {
                pid_ = pid;
                display_ = name;
                return;
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                return; // it gave up (display taken meanwhile)
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }

    pid_t pid_ = 0;
    std::string display_;
};

/// The test binary's one server, started on first use.
inline PrivateXvfb& shared_xvfb() {
    static PrivateXvfb server;
    return server;
}

} // namespace test
