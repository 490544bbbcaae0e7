#pragma once
// A private X server for tests that run the port's whole program: an Xvfb on a
// free display number, started once per test binary and stopped when it ends, so
// no test depends on the developer's desktop.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "child_process.h"

namespace test {

class PrivateXvfb {
public:
    PrivateXvfb() {
        std::random_device random;
        for (int attempt = 0; attempt < 50 && !running(); ++attempt) {
            const int display = 100 + static_cast<int>(random() % 800);
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display)) ||
                std::filesystem::exists("/tmp/.X" + std::to_string(display) + "-lock")) {
                continue;
            }
            start(display);
        }
    }
    PrivateXvfb(const PrivateXvfb&) = delete;
    PrivateXvfb& operator=(const PrivateXvfb&) = delete;

    bool running() const { return !display_.empty(); }
    /// The DISPLAY value, e.g. ":123".
    const std::string& display() const { return display_; }
    /// Ends the server (SIGTERM) and waits for it: its clients lose their connection.
    void stop() { server_.stop(); }

private:
    void start(int display) {
        const std::string name = ":" + std::to_string(display);
        if (!server_.start({"Xvfb", name, "-nolisten", "tcp", "-screen", "0", "1280x1024x24"})) {
            return;
        }
        const std::filesystem::path socket = "/tmp/.X11-unix/X" + std::to_string(display);
        for (int i = 0; i < 200; ++i) {
            // Another test binary may have taken the same number a moment before: its
            // socket then appears while ours gives up, so the display is ours only when
            // the lock names our server.
            if (std::filesystem::exists(socket) && lock_owner(display) == server_.pid()) {
                display_ = name;
                return;
            }
            if (!server_.running()) {
                return; // it gave up (display taken meanwhile)
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        server_.stop();
    }

    /// The process id the display's lock file names, 0 when there is none.
    static pid_t lock_owner(int display) {
        std::ifstream lock("/tmp/.X" + std::to_string(display) + "-lock");
        long pid = 0;
        return lock >> pid ? static_cast<pid_t>(pid) : 0;
    }

    BackgroundCommand server_;
    std::string display_;
};

/// The test binary's one server, started on first use.
inline PrivateXvfb& shared_xvfb() {
    static PrivateXvfb server;
    return server;
}

} // namespace test
