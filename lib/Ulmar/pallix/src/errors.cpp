/*
 * Reports runtime errors to the log and, for show_error, also to a message box if the port
 * registered one; fatal_exit passes status and call site to platform::fatal.
 */
#include "pallix/errors.h"

#include <atomic>

#include "platform/log.h"

namespace pallix {

namespace {
std::atomic<message_box_t*> registered_message_box{nullptr};
}

void set_error_callbacks(message_box_t* message_box) {
    registered_message_box.store(message_box);
}

void show_error(const char* message) {
    platform::log_line(platform::LogChannel::runtime, "%s", message);
    // Loaded once, so the pointer tested is the pointer called.
    if (message_box_t* box = registered_message_box.load()) {
        box(message);
    }
}

void fatal_exit(const char* file, int line, const char* function, int status) {
    platform::fatal(status, platform::LogChannel::runtime, "Exiting with exit status '%i'. Function %s, at file %s:%i",
                    status, function, file, line);
}

} // namespace pallix
