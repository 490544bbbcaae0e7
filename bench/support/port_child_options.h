#pragma once
// How a whole-program benchmark starts the port: on lavapipe under the private X server, in a
// settings folder of its own (its home too), with no message boxes, sound device or watchdog,
// a file that asks it to quit and a quit of its own after `quit_after_ms` should that not come.
#include <chrono>
#include <filesystem>
#include <string>

#include "child_process.h"
#include "private_xvfb.h"
#include "vulkan_validation_log.h"

namespace bench_support {

inline test::ChildOptions port_child_options(const std::filesystem::path& folder, const std::string& quit_after_ms,
                                             std::chrono::milliseconds run_limit) {
    test::ChildOptions options;
    for (const auto& [name, value] : test::lavapipe_environment()) {
        options.set(name, value);
    }
    options.set("DISPLAY", test::shared_xvfb().display())
        .set("LOCALAPPDATA", folder.string())
        .set("HOME", folder.string())
        .set("QEV_NO_MESSAGE_BOX", "1")
        .set("QEV_TEST_QUIT_TRIGGER", (folder / "quit").string())
        .set("QEV_TEST_QUIT_AFTER_MS", quit_after_ms)
        .set("SDL_AUDIODRIVER", "dummy")
        .unset("QEV_WATCHDOG")
        .working_folder(folder)
        .time_limit(run_limit);
    return options;
}

} // namespace bench_support
