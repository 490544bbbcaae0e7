/*
 * Parses, prints and stores version numbers of the form major.minor.patch with an optional suffix.
 * Parsing cuts the text at its first two dots and passes each number through one strict digit
 * parser. The project's version is shared by all threads, so it is set and read as a whole copy
 * under one mutex.
 */
#include "trelic/version.h"

#include <mutex>

#include "trelic/game_registry.h"

namespace trelic {

namespace {

constexpr uint32_t largest_version_number = 65535;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// One or more decimal digits and nothing else, at most 65535.
bool parse_version_number(std::string_view digits, int32_t& value) {
    if (digits.empty()) {
        return false;
    }
    uint32_t parsed = 0;
    for (char c : digits) {
        if (!is_digit(c)) {
            return false;
        }
        // The limit is tested after each digit, so the largest possible intermediate is 65535 * 10
        // + 9 = 655359 and a long digit string cannot wrap around.
        parsed = parsed * 10 + static_cast<uint32_t>(c - '0');
        if (parsed > largest_version_number) {
            return false;
        }
    }
    value = static_cast<int32_t>(parsed);
    return true;
}

// Never destroyed: the mod-config save thread writes it into option files at exit.
std::mutex& project_version_mutex = *new std::mutex;
Version& project_version = *new Version;

} // namespace

bool Version::from_string(std::string_view text, Version& out) {
    if (text.empty()) {
        return false;
    }
    const size_t first_dot = text.find('.');
    if (first_dot == std::string_view::npos || first_dot + 1 >= text.size()) {
        return false;
    }
    const size_t second_dot = text.find('.', first_dot + 1);
    if (second_dot == std::string_view::npos || second_dot + 1 >= text.size()) {
        return false;
    }

    // Filled in locally, so `out` keeps its old value when a later part fails.
    Version parsed;
    if (!parse_version_number(text.substr(0, first_dot), parsed.major) ||
        !parse_version_number(text.substr(first_dot + 1, second_dot - first_dot - 1), parsed.minor)) {
        return false;
    }

    // For "1.2.3-rc1" the dots are at 1 and 3, rest is "3-rc1", patch_length is 1 and the suffix
    // is "-rc1".
    const std::string_view rest = text.substr(second_dot + 1);
    size_t patch_length = 0;
    while (patch_length < rest.size() && is_digit(rest[patch_length])) {
        ++patch_length;
    }
    if (!parse_version_number(rest.substr(0, patch_length), parsed.patch)) {
        return false;
    }

    const std::string_view suffix = rest.substr(patch_length);
    if (!suffix.empty() && suffix.front() != '-' && suffix.front() != '+') {
        return false;
    }
    // The leading '-' or '+' stays in the suffix, so to_string can append it without a separator.
    parsed.suffix = suffix;
    out = std::move(parsed);
    return true;
}

std::string Version::to_string() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch) + suffix;
}

void set_project_version(const Version& version) {
    std::lock_guard lock(project_version_mutex);
    project_version = version;
}

Version get_project_version() {
    std::lock_guard lock(project_version_mutex);
    return project_version;
}

} // namespace trelic
