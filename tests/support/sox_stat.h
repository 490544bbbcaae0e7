#pragma once
// sox as the oracle of the audio tests: its "stat" effect reports a channel's
// rough frequency and its peak and RMS levels.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "child_process.h"

namespace test {

inline bool sox_installed() {
    return run_command({"sox", "--version"}).exited_with(0);
}

/// Standard output, then standard error, of a shell command (the tests' own sox lines).
inline std::string command_output(const std::string& command) {
    const ChildResult result = run_command({"/bin/sh", "-c", command});
    return result.out + result.err;
}

/// A value of sox's stat output, e.g. "Maximum amplitude"; a failure when it is missing.
inline double sox_stat_value(const std::string& output, const std::string& name) {
    const std::regex pattern(name + ":\\s+(-?[0-9.]+)");
    std::smatch match;
    if (!std::regex_search(output, match, pattern)) {
        ADD_FAILURE() << "no \"" << name << "\" in sox output:\n" << output;
        return 0;
    }
    return std::stod(match[1].str());
}

} // namespace test
