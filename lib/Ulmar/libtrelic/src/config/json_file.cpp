#include "trelic/config/json_file.h"

#include <cerrno>
#include <ios>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/file_read.h"
#include "trelic/config/file_reports.h"
#include "trelic/backup_file.h"

namespace trelicinput {

namespace {

std::string system_reason(int error_number) {
    // A failure that set no errno still gets a reason a person can act on.
    return error_number != 0 ? std::generic_category().message(error_number) : std::string("the write failed");
}

} // namespace

bool read_json_stream(std::ifstream stream, nlohmann::json& out) {
    if (!stream.good()) {
        stream.close();
        return false;
    }
    // No more than a settings file may hold is read: a huge file in a settings file's place
    // is refused after its first 16 MiB, not read whole and parsed.
    std::string text;
    char chunk[1 << 16];
    bool too_large = false;
    try {
        while (stream.read(chunk, sizeof chunk) || stream.gcount() > 0) {
            text.append(chunk, static_cast<size_t>(stream.gcount()));
            if (text.size() > platform::settings_file_limit) {
                too_large = true;
                break;
            }
        }
    } catch (const std::ios_base::failure&) {
        stream.close();
        return false;
    }
    const bool read_error = stream.bad();
    stream.close();
    if (read_error || too_large) {
        return false;
    }
    // Parsed aside so that a failed read leaves the caller's document as it was.
    nlohmann::json parsed;
    try {
        // operator>> stops after the first complete value and ignores what follows.
        std::istringstream in(text);
        in >> parsed;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    out = std::move(parsed);
    return true;
}

namespace {

// One copy's read: the document, or why it was not taken (empty when it is not there).
struct CopyRead {
    bool taken = false;
    bool there = true;
    std::string problem;
};

CopyRead read_copy(const std::filesystem::path& path, nlohmann::json& out) {
    const std::string name = path.filename().string();
    const platform::FileRead file = platform::read_regular_file(path, platform::settings_file_limit);
    if (file.status == platform::FileReadStatus::missing) {
        return {false, false, {}};
    }
    if (!file.ok()) {
        return {false, true, trelic::config::unreadable_text(name.c_str(), file)};
    }
    const std::string text = file.text();
    nlohmann::json parsed;
    try {
        // operator>> stops after the first complete value and ignores what follows.
        std::istringstream in(text);
        in >> parsed;
    } catch (const nlohmann::json::parse_error& error) {
        return {false, true, trelic::config::parse_error_text(name.c_str(), text, error)};
    } catch (const nlohmann::json::exception& error) {
        return {false, true, trelic::config::value_error_text(name.c_str(), error.what())};
    }
    out = std::move(parsed);
    return {true, true, {}};
}

std::filesystem::path backup_of(const std::filesystem::path& path) {
    std::filesystem::path backup = path;
    backup += ".bak";
    return backup;
}

} // namespace

bool read_json_file_with_backup(const std::filesystem::path& path, nlohmann::json& out, Refusals refusals) {
    const CopyRead main = read_copy(path, out);
    if (main.taken) {
        return true;
    }
    const std::filesystem::path backup = backup_of(path);
    const CopyRead kept = read_copy(backup, out);
    if (refusals == Refusals::said && main.there) {
        trelic::config::report_not_taken(main.problem, kept.taken ? backup.filename().string() : "defaults");
    }
    if (refusals == Refusals::said && kept.there && !kept.taken) {
        trelic::config::report_not_taken(kept.problem, "defaults");
    }
    return kept.taken;
}

void report_refused_document(const std::filesystem::path& path, const std::string& problem,
                             const std::string& stands_in) {
    trelic::config::report_not_taken(trelic::config::value_error_text(path.filename().string().c_str(), problem),
                                     stands_in);
}

bool write_json_file_with_backup(const std::filesystem::path& path, const nlohmann::json& document) {
    std::string ignored;
    return write_json_file_with_backup(path, document, ignored);
}

bool write_json_file_with_backup(const std::filesystem::path& path, const nlohmann::json& document,
                                 std::string& problem) {
    std::string text;
    try {
        text = document.dump(4);
    } catch (const nlohmann::json::exception&) {
        problem = "a text in it is not UTF-8"; // such text has no JSON form
        return false;
    }

    // The stream keeps no reason of its own: errno is read right after the call that failed.
    errno = 0;
    std::ofstream stream = trelic::open_output_file_with_backup(path, std::ios::binary);
    if (!stream.is_open()) {
        problem = errno != 0 ? system_reason(errno) : path.filename().string() + ".temp is not a regular file";
        return false;
    }
    stream << text;
    stream.flush();
    bool written = stream.good();
    if (!written) {
        problem = system_reason(errno);
    }
    errno = 0;
    stream.close();
    if (written && stream.fail()) {
        written = false;
        problem = system_reason(errno);
    }
    std::error_code finalize_problem;
    // MENDED: a ".temp" that could not replace the file (a folder standing at its name)
    // stayed behind; like a half-written one it is of no use, and the previous file
    // stays as it was.
    if (written && !trelic::finalize_output_file_with_backup(path, &finalize_problem)) {
        written = false;
        problem = finalize_problem.message();
    }
    if (!written) {
        std::filesystem::path temp_path = path;
        temp_path += ".temp";
        std::error_code error;
        std::filesystem::remove(temp_path, error);
        return false;
    }
    return true;
}

std::string not_saved_text(const std::string& file_name, const std::string& problem) {
    return "Could not save " + file_name + ": " + problem + "; the setting is not stored.";
}

} // namespace trelicinput
