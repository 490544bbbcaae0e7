#pragma once
// sox as the oracle of the audio tests: its "stat" effect reports a channel's
// rough frequency and its peak and RMS levels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

namespace test {

inline bool sox_installed() {
    return std::system("sox --version > /dev/null 2>&1") == 0;
}

/// Standard output and error of a shell command (the tests' own sox lines).
inline std::string command_output(const std::string& command) {
    std::string output;
    if (std::FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        pclose(pipe);
    }
    return output;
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
