#include "pallix/errors.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace pallix {

namespace {
std::atomic<message_box_t*> registered_message_box{nullptr};
}

void set_error_callbacks(message_box_t* message_box) {
    registered_message_box.store(message_box);
}

void show_error(const char* message) {
    std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
    if (message_box_t* box = registered_message_box.load()) {
        box(message);
    }
}

void fatal_exit(const char* file, int line, const char* function, int status) {
    std::fprintf(stderr, "Exiting with exit status '%i'. Function %s, at file %s:%i\n", status, function, file, line);
    std::fflush(stderr);
    std::quick_exit(status);
}

} // namespace pallix
