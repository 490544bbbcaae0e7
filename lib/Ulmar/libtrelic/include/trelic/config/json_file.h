#pragma once
// Reading and writing whole JSON files through the ".temp" + ".bak" protocol
// (trelic/backup_file.h); used for the input-profile file "controls.json".
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace trelicinput {

/// Parses one JSON value from the stream into `out` (text after it is not examined).
/// False when the stream is not good, holds more than a settings file may
/// (platform::settings_file_limit) or on any JSON error; `out` is then unchanged.
/// The stream is closed in every case.
bool read_json_stream(std::ifstream stream, nlohmann::json& out);

/// Whether a reader says in the log why it did not take a file: a file read twice in
/// one start is said by one of its readers.
enum class Refusals { said, unsaid };

/// Reads one JSON value from `path` as read_json_stream does, then from path + ".bak"
/// when that failed. With Refusals::said, a file that is there but not taken says why
/// in one line, ending in what stands in: the ".bak" when that was taken, else
/// "defaults" (a ".bak" that is there and not taken either says so too). A file that
/// is not there is not a refusal.
bool read_json_file_with_backup(const std::filesystem::path& path, nlohmann::json& out,
                                Refusals refusals = Refusals::said);

/// "<file name>: <problem>; using <stands_in>", for a document or a part of it that its
/// reader refused (the kind of value it is, entries that are not what they must be).
void report_refused_document(const std::filesystem::path& path, const std::string& problem,
                             const std::string& stands_in = "defaults");

/// Writes `document` (indent 4, sorted members, no final newline) to path + ".temp" and
/// promotes it, keeping the previous file as path + ".bak". False when anything failed;
/// a failed write leaves `path` and its ".bak" as they were.
bool write_json_file_with_backup(const std::filesystem::path& path, const nlohmann::json& document);
/// The same, and on failure `problem` says why (the system's reason, e.g. "No space left on device").
bool write_json_file_with_backup(const std::filesystem::path& path, const nlohmann::json& document,
                                 std::string& problem);

/// The line that says a settings file was not saved:
/// "Could not save <file name>: <problem>; the setting is not stored."
std::string not_saved_text(const std::string& file_name, const std::string& problem);

} // namespace trelicinput
