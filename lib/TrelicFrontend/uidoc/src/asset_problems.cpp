/*
 * Reports unusable asset files on stderr, once per path for the life of the process, and tells a
 * missing file from an unreadable one.
 */
#include "uidoc/asset_problems.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

namespace uidoc {

void report_asset_problem(const std::filesystem::path& file, std::string_view problem) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard lock(mutex);
    // Keyed by path text alone: a second, different problem with the same file stays silent.
    if (!reported.insert(file.string()).second) return;
    std::fprintf(stderr, "[uidoc] Cannot use \"%s\": %.*s\n", file.string().c_str(), static_cast<int>(problem.size()),
                 problem.data());
    std::fflush(stderr);
}

std::string file_problem(const std::filesystem::path& file) {
    std::error_code error;
    // With an error code, exists() returns false instead of throwing, so a failed check also reads
    // as "no such file".
    return std::filesystem::exists(file, error) ? "the file cannot be read" : "no such file";
}

} // namespace uidoc
