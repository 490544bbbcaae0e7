/*
 * Spawns a second copy of the running executable with the command line the kernel kept, then asks
 * this process to quit whether or not the spawn worked.
 */
#include "qev/app/restart.h"

#include <spawn.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/log.h"
#include "trelic/runtime_start.h"

extern char** environ;

namespace qev {

namespace {

// The command line as the kernel keeps it: the arguments, each ended by a NUL.
std::vector<std::string> original_arguments() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::string> arguments;
    size_t begin = 0;
    // Empty arguments are kept: "a\0\0b\0" gives "a", "" and "b". The final NUL ends the loop and
    // adds no extra entry.
    while (begin < text.size()) {
        const size_t end = text.find('\0', begin);
        const size_t stop = end == std::string::npos ? text.size() : end;
        arguments.push_back(text.substr(begin, stop - begin));
        begin = stop + 1;
    }
    return arguments;
}

} // namespace

void restart() {
    std::vector<std::string> arguments = original_arguments();
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        // The pointers borrow the strings' own buffers, so arguments must stay unchanged until
        // posix_spawn returns.
        argv.push_back(argument.data());
    }
    // posix_spawn finds the end of argv by this null pointer.
    argv.push_back(nullptr);
    pid_t child = 0;
    const int error = posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        platform::log_line(platform::LogChannel::app, "restart: posix_spawn failed (%d)", error);
    }
    trelic::quit();
}

} // namespace qev
